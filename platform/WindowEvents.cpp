/*
 * Maps Win32 message box style bits to buttons, a default reply and transcript names, and builds
 * the transcript events that window systems append for message boxes, dialog opens and closes, and
 * save-file dialogs. Each Record function fills a TranscriptEvent field by field and hands it to
 * AppendTranscript, so the code here fixes the order of the fields in each event. Optional fields
 * such as the owner are added only when present.
 */
#include "platform/WindowEvents.h"

#include "platform/DialogSummary.h"
#include "platform/Transcript.h"

namespace platform {

std::vector<MessageBoxButton> MessageBoxButtons(win32::UINT style)
{
    // The low four bits are the MB_ button set; any other value, MB_OK included, gives a single OK
    // button.
    switch (style & 0x0F) {
    case 0x01:
        return {{win32::IDOK, "ok"}, {win32::IDCANCEL, "cancel"}};
    case 0x03:
        return {{win32::IDYES, "yes"}, {win32::IDNO, "no"}, {win32::IDCANCEL, "cancel"}};
    case 0x04:
        return {{win32::IDYES, "yes"}, {win32::IDNO, "no"}};
    default:
        return {{win32::IDOK, "ok"}};
    }
}

int MessageBoxDefaultReply(win32::UINT style)
{
    const std::vector<MessageBoxButton> buttons = MessageBoxButtons(style);
    // Bits 8 to 11 pick the default button by position: style 0x0103 gives the yes/no/cancel set
    // and index 1, so IDNO; style 0x0300 with the OK set gives index 3, past its one button, so
    // IDOK.
    const std::size_t index = (style & 0x0F00) >> 8;
    return buttons[index < buttons.size() ? index : 0].reply;
}

const char* MessageBoxButtonsName(win32::UINT style)
{
    switch (style & 0x0F) {
    case 0x01:
        return "okcancel";
    case 0x03:
        return "yesnocancel";
    case 0x04:
        return "yesno";
    default:
        return "ok";
    }
}

const char* MessageBoxIconName(win32::UINT style)
{
    // Bits 4 to 7 pick the icon; an unlisted value is written as none.
    switch (style & 0xF0) {
    case 0x10:
        return "error";
    case 0x20:
        return "question";
    case 0x30:
        return "warning";
    case 0x40:
        return "information";
    default:
        return "none";
    }
}

const char* MessageBoxReplyName(int reply)
{
    // IDOK and any reply not listed are both written as ok.
    switch (reply) {
    case win32::IDYES:
        return "yes";
    case win32::IDNO:
        return "no";
    case win32::IDCANCEL:
        return "cancel";
    default:
        return "ok";
    }
}

void RecordMessageBox(const DialogWindow* owner, std::string_view caption, std::string_view text,
                      win32::UINT style, int reply)
{
    TranscriptEvent event("messagebox");
    event.Text("caption", caption)
        .Text("text", text)
        .Utf8("icon", MessageBoxIconName(style))
        .Utf8("buttons", MessageBoxButtonsName(style));
    // A message box without an owner dialog has no owner field at all, rather than an empty one.
    if (owner != nullptr) {
        event.Number("owner", owner->TemplateId());
    }
    event.Utf8("answer", MessageBoxReplyName(reply));
    AppendTranscript(event);
}

void RecordDialogOpen(const DialogTemplate& dialogTemplate, bool modeless)
{
    TranscriptEvent event("dialog-open");
    // A null title is written as empty text; the modeless field appears only for modeless dialogs,
    // so a modal open carries just id and title.
    event.Number("id", dialogTemplate.id).Text("title", dialogTemplate.title != nullptr ? dialogTemplate.title : "");
    if (modeless) {
        event.Number("modeless", 1);
    }
    AppendTranscript(event);
}

void RecordDialogClose(int templateId, int result)
{
    AppendTranscript(TranscriptEvent("dialog-close").Number("id", templateId).Number("result", result));
}

void RecordDialogClose(const DialogTemplate& dialogTemplate, const DialogWindow& window, int result)
{
    AppendTranscript(TranscriptEvent("dialog-close")
                         .Number("id", dialogTemplate.id)
                         .Number("result", result)
                         .Utf8("state", DescribeDialogState(dialogTemplate, window)));
}

void RecordSaveFile(const DialogWindow* owner, const SaveFileRequest& request,
                    const std::optional<std::string>& chosen)
{
    TranscriptEvent event("savefile");
    event.Text("title", request.title)
        .Text("fileName", request.fileName)
        .Text("initialFolder", request.initialFolder)
        .Text("defaultExtension", request.defaultExtension)
        .Text("filter", request.filter)
        .Number("flags", request.flags);
    if (owner != nullptr) {
        event.Number("owner", owner->TemplateId());
    }
    // A chosen path is written as the answer in place of the word cancel.
    if (chosen) {
        event.Text("answer", *chosen);
    } else {
        event.Utf8("answer", "cancel");
    }
    AppendTranscript(event);
}

}  // namespace platform
