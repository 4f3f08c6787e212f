// What every window system shares about message boxes and about the
// transcript lines it appends for them, for dialogs and for save-file
// dialogs, so that the memory and the Qt window systems record a run alike.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/DialogTemplate.h"
#include "platform/Win32.h"
#include "platform/WindowSystem.h"

namespace platform {

struct MessageBoxButton {
    int reply;         // IDOK, IDCANCEL, IDYES, IDNO
    const char* name;  // "ok", "cancel", "yes", "no"
};

// The buttons of a message box style (MB_*), the leftmost first.
std::vector<MessageBoxButton> MessageBoxButtons(win32::UINT style);
// The reply of the style's default button (MB_DEFBUTTONn; the first when out of range).
int MessageBoxDefaultReply(win32::UINT style);
// Transcript names: "ok", "okcancel", "yesno", "yesnocancel"; "error",
// "question", "warning", "information", "none"; "yes", "no", "cancel", "ok".
const char* MessageBoxButtonsName(win32::UINT style);
const char* MessageBoxIconName(win32::UINT style);
const char* MessageBoxReplyName(int reply);

// Transcript lines of the window systems.
void RecordMessageBox(const DialogWindow* owner, std::string_view caption, std::string_view text,
                      win32::UINT style, int reply);
void RecordDialogOpen(const DialogTemplate& dialogTemplate, bool modeless);
void RecordDialogClose(int templateId, int result);
// A modal dialog closed: also the state it ended with (DialogSummary.h).
void RecordDialogClose(const DialogTemplate& dialogTemplate, const DialogWindow& window, int result);
void RecordSaveFile(const DialogWindow* owner, const SaveFileRequest& request,
                    const std::optional<std::string>& chosen);

}  // namespace platform
