// The in-memory window system: no windows are drawn; the user's actions come
// from the answers file (AnswersFile.h) and everything shown to the user is
// appended to the transcript. Used for unattended runs and tests.
//
// Modal dialogs consume actions until their handler ends them. A dialog that
// waits when the file is used up gets Escape (and is closed with
// kCommandCancel if Escape does not end it), so a run never hangs. A message
// box takes the next line when it is an `answer`, else its default button
// (OK, or Yes for Yes/No); a save-file dialog takes the next line when it is a
// `save`, else it is cancelled. Actions on unknown or disabled controls, and
// `answer`/`save` lines met while a dialog waits for input, are not performed
// and are noted in the transcript. More than kMaxActions actions in one run
// raise AnswersFileError.
//
// The window system made for a run (from the environment) also tells the
// terminal what it shows, on standard error: each message box with the
// answer and where it came from, each dialog opened and closed with the
// state it ended with, and each answers-file line it could not perform.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/WindowSystem.h"
#include "platform/memory/AnswersFile.h"
#include "platform/memory/MemoryDialogWindow.h"

namespace platform {

class MemoryWindowSystem : public WindowSystem {
public:
    static constexpr int kMaxActions = 10000;

    // Reads the file named by TAXBRIDGE_ANSWERS (none when unset or empty);
    // throws AnswersFileError when it cannot be read or understood. Speaks
    // on the terminal.
    MemoryWindowSystem();
    // Answers from the given file; silent on the terminal unless told.
    explicit MemoryWindowSystem(AnswersFile answers);
    ~MemoryWindowSystem() override;

    int MessageBox(DialogWindow* owner, std::string_view text, std::string_view caption,
                   win32::UINT style) override;
    int RunModal(const DialogTemplate& dialogTemplate, DialogHandler& handler, win32::HWND parent) override;
    std::unique_ptr<DialogWindow> CreateModeless(const DialogTemplate& dialogTemplate,
                                                 DialogHandler* handler) override;
    std::optional<std::string> GetSaveFileName(DialogWindow* owner, const SaveFileRequest& request) override;
    void BeginWaitCursor() override { ++m_nWaitCursor; }
    void EndWaitCursor() override
    {
        if (m_nWaitCursor > 0) {
            --m_nWaitCursor;
        }
    }
    int WaitCursorDepth() const { return m_nWaitCursor; }
    bool SpeaksOnConsole() const override { return m_bSpeaks; }
    void SetSpeaksOnConsole(bool speaks) { m_bSpeaks = speaks; }

    // Called after a modal dialog's initialisation (action null) and after
    // each action it received while still open; lets tests inspect controls.
    using ActionObserver = std::function<void(const MemoryDialogWindow& window, const AnswerAction* action)>;
    void SetActionObserver(ActionObserver observer) { m_observer = std::move(observer); }

private:
    void Perform(MemoryDialogWindow& window, DialogHandler& handler, const AnswerAction& action);
    void Type(MemoryDialogWindow& window, MemoryControl& edit, const AnswerAction& action);
    void Click(MemoryDialogWindow& window, DialogHandler& handler, MemoryControl& control, const AnswerAction& action);
    // A control an action may address: known and enabled; else noted, null.
    MemoryControl* Target(MemoryDialogWindow& window, const AnswerAction& action);
    void Note(const AnswerAction* action, const std::string& text) const;
    void Say(std::string_view headline, std::string_view detailUtf8 = {}) const;
    void CountAction();

    AnswersFile m_answers;
    int m_nActions = 0;
    int m_nWaitCursor = 0;
    bool m_bSpeaks = false;
    ActionObserver m_observer;
};

}  // namespace platform
