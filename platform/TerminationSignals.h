// SIGTERM, SIGHUP and SIGINT end the run as failed, wherever it is (also
// inside a message box or a long engine call). The handler does only what is
// safe inside a signal handler, all of it prepared beforehand: it removes the
// temporary file being written, sends the launching window the prepared
// notification (result 2 while the run goes on) and appends its transcript
// lines, then ends the process with that result as exit code.
//
// The exit notification is sent exactly once, by the run or by the handler:
// the run claims it with BeginExitNotification before sending its own.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Win32.h"

namespace platform {

// What the handler tells the launcher: the calls of an exit notification
// (foreground, enable, the posted message with the result, enable again) to
// window, when it is not 0, and the transcript lines (JSON, without line
// ends) to append; the result is also the exit code.
struct FailureNotice {
    win32::HWND window = 0;
    win32::UINT message = 0;
    std::int32_t wParam = 0;
    std::int32_t result = 2;
    std::vector<std::string> transcriptLines;
};

// Installs the handlers of the three signals.
void InstallTerminationHandlers();
// Replaces what the handler sends and appends.
void PrepareFailureNotice(const FailureNotice& notice);

// The run is about to send its exit notification: true when it may; false
// when it was sent already. When a handler is ending the process on
// another thread, this waits for that end.
bool BeginExitNotification();
// The notification went out; a signal from now on ends the process with
// exitCode, the result that was posted.
void EndExitNotification(int exitCode);

// The temporary file being written (host path), removed by the handler; one
// at a time. Clear it once the file is renamed or removed.
void SetTemporaryFile(const std::string& hostPath);
void ClearTemporaryFile();

}  // namespace platform
