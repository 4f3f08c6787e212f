/*
 * Runs dialogs without drawing them, feeding each modal dialog the answers file's actions one at a
 * time until its handler ends it. RunModal builds a MemoryDialogWindow and lets the handler
 * initialise it. It then loops: Next takes an action, CountAction counts it against kMaxActions,
 * and Perform dispatches it to typing, clicking or a key through the dialog's navigation rules.
 * MessageBox and GetSaveFileName only Peek and consume a line just when it is the kind they
 * expect, so an out-of-place answer or save line stays for a dialog loop, which notes and skips
 * it.
 */
#include "platform/memory/MemoryWindowSystem.h"

#include <cstdlib>
#include <vector>

#include "platform/Console.h"
#include "platform/Cp932.h"
#include "platform/DialogSummary.h"
#include "platform/Transcript.h"
#include "platform/WindowEvents.h"

namespace platform {

namespace {

// An unset or empty TAXBRIDGE_ANSWERS gives an empty AnswersFile. A set path that cannot be read
// lets Load's AnswersFileError leave the constructor.
AnswersFile AnswersFromEnvironment()
{
    const char* path = std::getenv("TAXBRIDGE_ANSWERS");
    if (path == nullptr || *path == '\0') {
        return AnswersFile();
    }
    return AnswersFile::Load(path);
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

constexpr std::string_view kDigits = "0123456789";

// "０".."９" in code page 932: 82 4F to 82 58.
bool IsFullWidthDigit(std::string_view character)
{
    // Expects a character already split by lead byte, so a single byte never matches.
    return character.size() == 2 && static_cast<unsigned char>(character[0]) == 0x82 &&
           static_cast<unsigned char>(character[1]) >= 0x4F && static_cast<unsigned char>(character[1]) <= 0x58;
}

}  // namespace

// Only this constructor speaks; the other leaves m_bSpeaks at its false default until
// SetSpeaksOnConsole.
MemoryWindowSystem::MemoryWindowSystem() : m_answers(AnswersFromEnvironment()), m_bSpeaks(true) {}

MemoryWindowSystem::MemoryWindowSystem(AnswersFile answers) : m_answers(std::move(answers)) {}

MemoryWindowSystem::~MemoryWindowSystem() = default;

void MemoryWindowSystem::CountAction()
{
    // Every consumer counts, including each empty Next in RunModal, so the Escape and Cancel
    // fallbacks count too; the 10001st action throws.
    if (++m_nActions > kMaxActions) {
        throw AnswersFileError("answers file " + m_answers.Name() + ": more than " + std::to_string(kMaxActions) +
                               " actions in one run; the run is stopped");
    }
}

void MemoryWindowSystem::Say(std::string_view headline, std::string_view detailUtf8) const
{
    if (m_bSpeaks) {
        SayOnConsole(ConsoleLines(headline, detailUtf8));
    }
}

void MemoryWindowSystem::Note(const AnswerAction* action, const std::string& text) const
{
    TranscriptEvent event("note");
    // With an action, the note carries the file, line and source line, and the console message
    // quotes them; with none, only the text is kept.
    if (action != nullptr) {
        event.Utf8("file", m_answers.Name()).Number("line", action->line).Utf8("action", action->source);
        Say(m_answers.Name() + " line " + std::to_string(action->line) + " \"" + action->source + "\": " + text);
    } else {
        Say(text);
    }
    event.Utf8("text", text);
    AppendTranscript(event);
}

int MemoryWindowSystem::MessageBox(DialogWindow* owner, std::string_view text, std::string_view caption,
                                   win32::UINT style)
{
    const std::vector<MessageBoxButton> buttons = MessageBoxButtons(style);
    int reply = MessageBoxDefaultReply(style);

    std::string answeredBy = "its default: the answers file gives no answer";
    const AnswerAction* next = m_answers.Peek();
    // Only an answer line is consumed here; any other line stays in place for whatever reads next.
    if (next != nullptr && next->kind == AnswerAction::Kind::Answer) {
        m_answers.Next();
        CountAction();
        bool offered = false;
        for (const MessageBoxButton& button : buttons) {
            offered = offered || button.reply == next->reply;
        }
        // An answer naming a button the box lacks is still consumed and counted, but the default
        // reply is used and a note says so.
        if (offered) {
            reply = next->reply;
            answeredBy = m_answers.Name() + " line " + std::to_string(next->line);
        } else {
            answeredBy = "its default";
            Note(next, std::string("the message box has no button \"") + MessageBoxReplyName(next->reply) +
                           "\": its default was taken");
        }
    }

    Say(std::string("message box \"") + cp932::ToUtf8Lossy(caption) + "\" [" + MessageBoxIconName(style) + ", " +
            MessageBoxButtonsName(style) + "], answered " + MessageBoxReplyName(reply) + " (" + answeredBy + "):",
        cp932::ToUtf8Lossy(text));
    RecordMessageBox(owner, caption, text, style, reply);
    return reply;
}

int MemoryWindowSystem::RunModal(const DialogTemplate& dialogTemplate, DialogHandler& handler, win32::HWND)
{
    MemoryDialogWindow window(dialogTemplate, true);
    const std::string title = cp932::ToUtf8Lossy(dialogTemplate.title != nullptr ? dialogTemplate.title : "");
    Say("dialog \"" + title + "\" opened");
    RecordDialogOpen(dialogTemplate, false);
    handler.OnInitDialog(window);
    // The first-tab-stop focus is applied only when OnInitDialog neither ended the dialog nor set
    // a focus.
    if (!window.Ended() && window.GetFocus() == 0) {
        // The dialog manager focuses the first tab stop when the handler set no focus.
        window.Navigation().FocusFirst(window);
    }
    if (m_observer) {
        m_observer(window, nullptr);
    }

    bool escapeSent = false;
    // If OnInitDialog already ended the dialog, the loop never runs and no action is consumed.
    while (!window.Ended()) {
        const AnswerAction* action = m_answers.Next();
        CountAction();
        if (action == nullptr) {
            // The first empty Next sends Escape through the navigation rules. If the dialog still
            // waits, the second empty Next ends it with kCommandCancel, so a dialog ignoring
            // Escape closes after two counted turns.
            if (!escapeSent) {
                escapeSent = true;
                Note(nullptr, "the answers are used up: Escape");
                window.Navigation().KeyDown(window, handler, KeyEvent{Key::Escape});
            } else {
                Note(nullptr, "Escape did not close the dialog: closed with Cancel");
                window.EndDialog(kCommandCancel);
            }
            continue;
        }
        Perform(window, handler, *action);
        // The observer sees every performed action, including the one that ended the dialog, but
        // not the Escape and Cancel fallbacks.
        if (m_observer) {
            m_observer(window, action);
        }
    }

    Say("dialog \"" + title + "\" closed by " + DescribeDialogResult(dialogTemplate, window.Result()) + ", with:",
        DescribeDialogState(dialogTemplate, window));
    RecordDialogClose(dialogTemplate, window, window.Result());
    return window.Result();
}

std::unique_ptr<DialogWindow> MemoryWindowSystem::CreateModeless(const DialogTemplate& dialogTemplate,
                                                                 DialogHandler* handler)
{
    // Consumes no answers and says nothing on the console; the caller owns the window.
    auto window = std::make_unique<MemoryDialogWindow>(dialogTemplate, false);
    RecordDialogOpen(dialogTemplate, true);
    if (handler != nullptr) {
        handler->OnInitDialog(*window);
    }
    return window;
}

std::optional<std::string> MemoryWindowSystem::GetSaveFileName(DialogWindow* owner, const SaveFileRequest& request)
{
    std::optional<std::string> chosen;
    std::string answeredBy = "the answers file gives no save line";
    const AnswerAction* next = m_answers.Peek();
    // "save cancel" is consumed and yields no path, like a missing save line, but the report names
    // the line that cancelled.
    if (next != nullptr && next->kind == AnswerAction::Kind::Save) {
        m_answers.Next();
        CountAction();
        answeredBy = m_answers.Name() + " line " + std::to_string(next->line);
        if (!next->cancel) {
            chosen = next->text;
        }
    }
    Say("save-file dialog \"" + cp932::ToUtf8Lossy(request.title) + "\": " +
        (chosen ? cp932::ToUtf8Lossy(*chosen) : std::string("cancelled")) + " (" + answeredBy + ")");

    RecordSaveFile(owner, request, chosen);
    return chosen;
}

MemoryControl* MemoryWindowSystem::Target(MemoryDialogWindow& window, const AnswerAction& action)
{
    MemoryControl* control = window.Find(action.id);
    if (control == nullptr) {
        Note(&action, "the dialog has no control " + std::to_string(action.id) + ": not performed");
        return nullptr;
    }
    if (!control->enabled) {
        Note(&action, "control " + std::to_string(action.id) + " is disabled: not performed");
        return nullptr;
    }
    return control;
}

void MemoryWindowSystem::Perform(MemoryDialogWindow& window, DialogHandler& handler, const AnswerAction& action)
{
    switch (action.kind) {
    case AnswerAction::Kind::Set: {
        MemoryControl* control = Target(window, action);
        if (control == nullptr) {
            return;
        }
        // A set line on a non-edit is noted and skipped. The edit takes the focus before typing,
        // as a click into it would.
        if (control->kind != ControlKind::Edit) {
            Note(&action, "control " + std::to_string(action.id) + " is no edit: not performed");
            return;
        }
        window.SetFocus(control->id);
        Type(window, *control, action);
        return;
    }
    case AnswerAction::Kind::Click: {
        if (MemoryControl* control = Target(window, action)) {
            Click(window, handler, *control, action);
        }
        return;
    }
    case AnswerAction::Kind::Key:
        // With "on ID" the control must exist, be enabled and be focusable; without it, the key
        // goes to whichever control has the focus.
        if (action.hasTarget) {
            MemoryControl* control = Target(window, action);
            if (control == nullptr) {
                return;
            }
            if (!DialogNavigation::IsFocusable(control->kind)) {
                Note(&action, "control " + std::to_string(action.id) + " cannot take the focus: not performed");
                return;
            }
            window.SetFocus(control->id);
        }
        window.Navigation().KeyDown(window, handler, action.key);
        return;
    // An answer or save line reaching here was not taken by a message box or save-file dialog, so
    // it is dropped with a note.
    case AnswerAction::Kind::Answer:
        Note(&action, "no message box is open: skipped");
        return;
    case AnswerAction::Kind::Save:
        Note(&action, "no save-file dialog is open: skipped");
        return;
    }
}

void MemoryWindowSystem::Type(MemoryDialogWindow&, MemoryControl& edit, const AnswerAction& action)
{
    // Typing after selecting the whole text: each character is checked as
    // the edit control checks a key press; a refused one only beeps.
    const std::string& text = action.text;
    std::string typed;
    std::string refused;
    bool full = false;
    for (std::size_t i = 0; i < text.size();) {
        // A lead byte in the last position is taken as a single byte.
        const bool doubleByte = cp932::IsLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size();
        std::size_t length = doubleByte ? 2 : 1;
        std::string_view character(text.data() + i, length);
        i += length;
        if ((edit.style & kStyleNumber) != 0 && IsFullWidthDigit(character)) {
            // Digits typed full width (an input method's default) are digits.
            character = kDigits.substr(static_cast<unsigned char>(character[1]) - 0x4F, 1);
            length = 1;
        }
        // In a number edit, anything other than one ASCII digit is collected as refused, and
        // typing goes on with the next character.
        if ((edit.style & kStyleNumber) != 0 && !(length == 1 && IsDigit(character[0]))) {
            refused += character;
            continue;
        }
        // The limit counts bytes. With limitText 3 and "ab" typed, a double-byte character would
        // make 4 bytes, so typing stops and the rest is dropped.
        if (edit.limitText > 0 && typed.size() + length > static_cast<std::size_t>(edit.limitText)) {
            full = true;
            break;
        }
        typed += character;
    }
    // The old text is replaced even when nothing was accepted, which leaves the edit empty and
    // clears the selection.
    edit.text = typed;
    edit.allSelected = false;
    if (!refused.empty()) {
        Note(&action, "control " + std::to_string(edit.id) + " takes digits only: \"" +
                          cp932::ToUtf8Lossy(refused) + "\" refused");
    }
    if (full) {
        Note(&action, "control " + std::to_string(edit.id) + " holds at most " + std::to_string(edit.limitText) +
                          " bytes: the rest was refused");
    }
}

void MemoryWindowSystem::Click(MemoryDialogWindow& window, DialogHandler& handler, MemoryControl& control,
                               const AnswerAction& action)
{
    // The navigation rules decide whether the control takes a click and run the handler's
    // response; a refused click is only noted.
    if (!window.Navigation().Click(window, handler, control.id)) {
        Note(&action, "control " + std::to_string(control.id) + " cannot be clicked: not performed");
    }
}

}  // namespace platform
