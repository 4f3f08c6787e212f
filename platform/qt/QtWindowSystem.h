// The Qt window system: the component's dialogs, message boxes, save-file
// dialog, progress window and wait cursor as real Qt widgets. The dialog
// logic stays in the component; this class builds the windows, runs their
// loops, writes the transcript as the memory window system does, and plays
// the answers file on the real widgets when one is given (QtAnswers.h).
//
// With an answers file: a modal dialog takes one action per turn of its
// loop; when the file is used up it gets Escape, and if Escape does not end
// it, it is closed with kCommandCancel. A message box takes the next line
// when it is an `answer` (its default button otherwise), clicked on the real
// button; a save-file dialog takes the next line when it is a `save`, typed
// into the real dialog (cancelled otherwise).
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/WindowSystem.h"
#include "platform/qt/QtAnswers.h"

namespace platform::qt {

class QtDialogWindow;

class QtWindowSystem : public WindowSystem {
public:
    // Reads the answers from the environment (throws AnswersFileError).
    QtWindowSystem();
    explicit QtWindowSystem(QtAnswers answers);
    ~QtWindowSystem() override;

    int MessageBox(DialogWindow* owner, std::string_view text, std::string_view caption,
                   win32::UINT style) override;
    int RunModal(const DialogTemplate& dialogTemplate, DialogHandler& handler, win32::HWND parent) override;
    std::unique_ptr<DialogWindow> CreateModeless(const DialogTemplate& dialogTemplate,
                                                 DialogHandler* handler) override;
    std::optional<std::string> GetSaveFileName(DialogWindow* owner, const SaveFileRequest& request) override;
    void BeginWaitCursor() override;
    void EndWaitCursor() override;
    int WaitCursorDepth() const { return m_nWaitCursor; }

    // Called once a modal dialog is set up and about to run (action null),
    // and after each action of the answers file while it runs.
    using ActionObserver = std::function<void(QtDialogWindow& window, const AnswerAction* action)>;
    void SetActionObserver(ActionObserver observer) { m_observer = std::move(observer); }

private:
    struct ModalRun;
    void ScheduleStep(ModalRun& run);
    void Step(ModalRun& run);
    void FillSaveDialog(class QtSaveFileDialog& dialog, const AnswerAction& action);

    QtAnswers m_answers;
    int m_nWaitCursor = 0;
    ActionObserver m_observer;
};

}  // namespace platform::qt
