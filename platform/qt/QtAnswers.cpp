/*
 * Replays an answers file as real input on a QtDialogWindow. Next hands out actions and counts
 * them. Perform checks that the addressed control exists, is enabled and suits the action, then
 * types, clicks or presses keys through the user-input helpers. An action that cannot be carried
 * out leaves a "note" event in the transcript instead of failing. The count stops a run that goes
 * past kMaxActions with AnswersFileError.
 */
#include "platform/qt/QtAnswers.h"

#include <cstdlib>

#include <QLineEdit>

#include "platform/Cp932.h"
#include "platform/Transcript.h"
#include "platform/qt/Cp932Validator.h"
#include "platform/qt/QtDialog.h"
#include "platform/qt/QtDialogWindow.h"
#include "platform/qt/QtText.h"
#include "platform/qt/QtUserInput.h"

namespace platform::qt {

namespace {

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

}  // namespace

QtAnswers::QtAnswers(std::optional<AnswersFile> answers, int delayMilliseconds)
    : m_answers(std::move(answers)), m_nDelay(delayMilliseconds < 0 ? 0 : delayMilliseconds)
{
}

QtAnswers QtAnswers::FromEnvironment()
{
    const char* path = std::getenv("TAXBRIDGE_ANSWERS");
    const char* delay = std::getenv("TAXBRIDGE_ANSWERS_DELAY");
    // atoi yields 0 for text that is no number, so a malformed delay means no delay.
    const int milliseconds = delay != nullptr ? std::atoi(delay) : 0;
    if (path == nullptr || *path == '\0') {
        return QtAnswers(std::nullopt, milliseconds);
    }
    return QtAnswers(AnswersFile::Load(path), milliseconds);
}

const AnswerAction* QtAnswers::Peek() const
{
    return m_answers ? m_answers->Peek() : nullptr;
}

const AnswerAction* QtAnswers::Next()
{
    const AnswerAction* action = m_answers ? m_answers->Next() : nullptr;
    // Counted even when the file is used up or absent, so repeated calls past the end still reach
    // the cap.
    Count();
    return action;
}

void QtAnswers::Count()
{
    // The increment comes first: exactly kMaxActions actions pass, and the next one throws.
    if (++m_nActions > kMaxActions) {
        throw AnswersFileError("answers file " + (m_answers ? m_answers->Name() : std::string()) + ": more than " +
                               std::to_string(kMaxActions) + " actions in one run; the run is stopped");
    }
}

void QtAnswers::Note(const AnswerAction* action, const std::string& text) const
{
    TranscriptEvent event("note");
    // Without an action or a file the note carries only its text.
    if (action != nullptr && m_answers) {
        event.Utf8("file", m_answers->Name()).Number("line", action->line).Utf8("action", action->source);
    }
    event.Utf8("text", text);
    AppendTranscript(event);
}

bool QtAnswers::Addressable(QtDialogWindow& window, const AnswerAction& action) const
{
    // Existence is checked first, so an unknown id is reported as unknown rather than as disabled.
    if (window.Widget(action.id) == nullptr) {
        Note(&action, "the dialog has no control " + std::to_string(action.id) + ": not performed");
        return false;
    }
    if (!window.IsControlEnabled(action.id)) {
        Note(&action, "control " + std::to_string(action.id) + " is disabled: not performed");
        return false;
    }
    return true;
}

void QtAnswers::Perform(QtDialogWindow& window, const AnswerAction& action)
{
    switch (action.kind) {
    case AnswerAction::Kind::Set:
        if (Addressable(window, action)) {
            if (window.KindOf(action.id) != ControlKind::Edit) {
                Note(&action, "control " + std::to_string(action.id) + " is no edit: not performed");
                return;
            }
            Type(window, action);
        }
        return;
    case AnswerAction::Kind::Click:
        if (Addressable(window, action)) {
            Click(window, action);
        }
        return;
    case AnswerAction::Kind::Key: {
        // A key with a target first moves the focus there, and only focusable kinds qualify.
        // Without a target, the key goes to whatever has the focus.
        if (action.hasTarget) {
            if (!Addressable(window, action)) {
                return;
            }
            if (!DialogNavigation::IsFocusable(window.KindOf(action.id))) {
                Note(&action, "control " + std::to_string(action.id) + " cannot take the focus: not performed");
                return;
            }
            window.SetFocus(action.id);
        }
        const int focus = window.GetFocus();
        // GetFocus gives 0 when none of the dialog's controls has the focus; the key then goes to
        // the dialog itself.
        PressKey(focus != 0 ? window.Widget(focus) : window.Dialog(), action.key);
        return;
    }
    case AnswerAction::Kind::Answer:
        // Message box and save lines belong to other windows; met while a dialog is up, they are
        // only noted.
        Note(&action, "no message box is open: skipped");
        return;
    case AnswerAction::Kind::Save:
        Note(&action, "no save-file dialog is open: skipped");
        return;
    }
}

void QtAnswers::Type(QtDialogWindow& window, const AnswerAction& action)
{
    QWidget* edit = window.Widget(action.id);
    const Cp932Validator* validator = window.Validator(action.id);
    // Without a validator the edit is treated as free text with no limit.
    const bool digitsOnly = validator != nullptr && validator->DigitsOnly();
    const int limit = validator != nullptr ? validator->Limit() : 0;

    // The user clicks into the edit, selects its text, deletes it and types;
    // the edit refuses what it does not take, key by key.
    ClickWidget(edit);
    ClearByKeys(edit);
    const std::string& text = action.text;
    std::string refused;
    std::size_t typedBytes = 0;
    bool full = false;
    for (std::size_t i = 0; i < text.size() && !full;) {
        // The action's text is in CP932 bytes. A lead byte with a byte after it makes one two-byte
        // character; a lead byte at the very end is taken alone.
        const bool doubleByte = cp932::IsLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size();
        const std::size_t length = doubleByte ? 2 : 1;
        const std::string character = text.substr(i, length);
        i += length;
        // This check only predicts what the edit will refuse, so the note can name it. The
        // character is still typed below, and the edit's validator does the refusing. Refused
        // characters add nothing to typedBytes.
        if (digitsOnly && !(length == 1 && IsDigit(character[0]))) {
            refused += character;
        } else if (limit > 0 && typedBytes + length > static_cast<std::size_t>(limit)) {
            full = true;
        } else {
            typedBytes += length;
        }
        // Each character goes as its own typing event, converted to Unicode.
        TypeText(edit, FromCp932(character));
    }
    if (!refused.empty()) {
        // The refused bytes are CP932 and the transcript is UTF-8, hence the lossy conversion.
        Note(&action, "control " + std::to_string(action.id) + " takes digits only: \"" +
                          cp932::ToUtf8Lossy(refused) + "\" refused");
    }
    if (full) {
        Note(&action, "control " + std::to_string(action.id) + " holds at most " + std::to_string(limit) +
                          " bytes: the rest was refused");
    }
}

void QtAnswers::Click(QtDialogWindow& window, const AnswerAction& action)
{
    switch (window.KindOf(action.id)) {
    case ControlKind::PushButton:
    case ControlKind::RadioButton:
    case ControlKind::Edit:  // clicking into an edit only focuses it
        ClickWidget(window.Widget(action.id));
        return;
    default:
        // Other kinds, such as statics, group boxes and progress bars, take no click here.
        Note(&action, "control " + std::to_string(action.id) + " cannot be clicked: not performed");
        return;
    }
}

}  // namespace platform::qt
