// The marks of one run in the transcript, and on the terminal when the run
// speaks there: its start, the company data it works on and its end with the
// result code the process exits with.
#pragma once

#include <string_view>

#include "platform/Transcript.h"

namespace platform {

// The first line of a run: the program, the local time, the process, the
// ledger (LEDGER_DB), the user (LEDGER_USER, when set) and the launch
// string (code page 932). Runs appended to one transcript are told apart by it.
void RecordRunStart(std::string_view program, std::string_view launchString);

// The company data the run works on, once it is known (texts code page 932).
void RecordRunData(std::string_view dataId, std::string_view companyName);

// The last line of a run: the result code the process exits with and its
// meaning; also said on the terminal when the window system speaks there.
void RecordRunEnd(int result);
// The transcript line RecordRunEnd appends, for a run that ends where only
// prepared lines can be written (a termination signal).
TranscriptEvent RunEndEvent(int result);

}  // namespace platform
