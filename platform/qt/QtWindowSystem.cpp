/*
 * Implements WindowSystem on Qt widgets. When the answers are automated, each entry point builds
 * its widget and arms a single-shot timer on it before entering the modal loop, so answers are
 * played from inside that loop. After the loop, the outcome is recorded in the transcript. Modal
 * dialogs advance through a chain of timers, one action per tick, sharing a ModalRun that lives on
 * RunModal's stack. m_answers is one cursor used in order by message boxes, dialogs and save
 * dialogs, so the order of Peek and Next calls decides which window gets which line.
 */
#include "platform/qt/QtWindowSystem.h"

#include <QApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "platform/DriveMap.h"
#include "platform/WindowEvents.h"
#include "platform/qt/QtApplication.h"
#include "platform/qt/QtDialog.h"
#include "platform/qt/QtDialogWindow.h"
#include "platform/qt/QtMessageBox.h"
#include "platform/qt/QtSaveFileDialog.h"
#include "platform/qt/QtText.h"
#include "platform/qt/QtUserInput.h"

namespace platform::qt {

namespace {

QWidget* WidgetOf(DialogWindow* owner)
{
    // Only a QtDialogWindow owner has a widget. A null or other owner gives the box or dialog no
    // parent.
    auto* window = dynamic_cast<QtDialogWindow*>(owner);
    return window != nullptr ? window->Dialog() : nullptr;
}

std::string Utf8Of(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    return std::string(utf8.constData(), static_cast<std::size_t>(utf8.size()));
}

}  // namespace

// escapeSent makes the first tick without answers press Escape, and a later tick force Cancel.
struct QtWindowSystem::ModalRun {
    QtDialogWindow& window;
    bool escapeSent = false;
};

QtWindowSystem::QtWindowSystem() : QtWindowSystem(QtAnswers::FromEnvironment()) {}

QtWindowSystem::QtWindowSystem(QtAnswers answers) : m_answers(std::move(answers))
{
    EnsureQtApplication();
    // Hiding the last dialog must not end the event loops of the next ones.
    QApplication::setQuitOnLastWindowClosed(false);
}

QtWindowSystem::~QtWindowSystem() = default;

int QtWindowSystem::MessageBox(DialogWindow* owner, std::string_view text, std::string_view caption,
                               win32::UINT style)
{
    QtMessageBox box(WidgetOf(owner), text, caption, style);
    if (m_answers.Automated()) {
        // A line is consumed only when it is an answer. A line of any other kind stays for the
        // next window, and the box takes its default.
        int wanted = box.DefaultReply();
        const AnswerAction* next = m_answers.Peek();
        if (next != nullptr && next->kind == AnswerAction::Kind::Answer) {
            m_answers.Next();
            if (box.Offers(next->reply)) {
                wanted = next->reply;
            } else {
                m_answers.Note(next, std::string("the message box has no button \"") +
                                         MessageBoxReplyName(next->reply) + "\": its default was taken");
            }
        }
        // The timer fires once exec() has started the box's loop. If the input click leaves the
        // box open, button->click() closes it so that exec() returns.
        QTimer::singleShot(m_answers.Delay(), &box, [&box, wanted] {
            QPushButton* button = box.ButtonOf(wanted);
            ClickWidget(button);
            if (box.isVisible()) {
                button->click();
            }
        });
    }
    box.exec();
    const int reply = box.Reply();

    RecordMessageBox(owner, caption, text, style, reply);
    return reply;
}

int QtWindowSystem::RunModal(const DialogTemplate& dialogTemplate, DialogHandler& handler, win32::HWND)
{
    RecordDialogOpen(dialogTemplate, false);
    QtDialogWindow window(dialogTemplate, true, &handler);
    // The handler may end the dialog during initialisation, and then no focus is set and no step
    // is scheduled.
    window.Guard([&] { handler.OnInitDialog(window); });
    if (!window.Ended() && window.GetFocus() == 0) {
        // The dialog manager focuses the first tab stop when the handler set no focus.
        window.Navigation().FocusFirst(window);
    }
    if (m_observer) {
        m_observer(window, nullptr);
    }
    ModalRun run{window};
    if (m_answers.Automated() && !window.Ended()) {
        ScheduleStep(run);
    }
    window.Exec();
    window.RethrowIfFailed();

    RecordDialogClose(dialogTemplate, window, window.Result());
    return window.Result();
}

void QtWindowSystem::ScheduleStep(ModalRun& run)
{
    // With the dialog as the timer's context, a pending step is dropped if the dialog is destroyed
    // first.
    QTimer::singleShot(m_answers.Delay(), run.window.Dialog(), [this, &run] { Step(run); });
}

void QtWindowSystem::Step(ModalRun& run)
{
    QtDialogWindow& window = run.window;
    if (window.Ended()) {
        return;
    }
    window.Guard([&] {
        const AnswerAction* action = m_answers.Next();
        if (action == nullptr) {
            // Running out of answers costs at most two more ticks: Escape goes to the focused
            // control (or the dialog), then Cancel if the dialog is still open.
            if (!run.escapeSent) {
                run.escapeSent = true;
                m_answers.Note(nullptr, "the answers are used up: Escape");
                const int focus = window.GetFocus();
                PressKey(focus != 0 ? window.Widget(focus) : window.Dialog(), KeyEvent{Key::Escape});
            } else {
                m_answers.Note(nullptr, "Escape did not close the dialog: closed with Cancel");
                window.EndDialog(kCommandCancel);
            }
            return;
        }
        m_answers.Perform(window, *action);
        if (m_observer) {
            m_observer(window, action);
        }
    });
    // The chain continues only while the dialog is open, so a dialog ended by the action gets no
    // further steps.
    if (!window.Ended()) {
        ScheduleStep(run);
    }
}

std::unique_ptr<DialogWindow> QtWindowSystem::CreateModeless(const DialogTemplate& dialogTemplate,
                                                             DialogHandler* handler)
{
    auto window = std::make_unique<QtDialogWindow>(dialogTemplate, false, handler);
    RecordDialogOpen(dialogTemplate, true);
    if (handler != nullptr) {
        // Initialisation runs before Show, and the window is shown only when the template has the
        // visible style.
        window->Guard([&] { handler->OnInitDialog(*window); });
    }
    if ((dialogTemplate.style & kDialogVisible) != 0) {
        window->Show(true);
    }
    return window;
}

void QtWindowSystem::FillSaveDialog(QtSaveFileDialog& dialog, const AnswerAction& action)
{
    QPushButton* cancel = dialog.CancelButton();
    if (action.cancel) {
        ClickWidget(cancel);
        return;
    }
    // These checks give a note that says why a path is rejected before anything is typed.
    // Otherwise only the dialog's refusal text would be left.
    const auto host = HostPathOf(action.text);
    if (!host) {
        m_answers.Note(&action, "the path has no host form under the drive map: the dialog was cancelled");
        ClickWidget(cancel);
        return;
    }
    const QFileInfo file(QString::fromStdString(*host));
    if (!file.dir().exists()) {
        m_answers.Note(&action, "the folder " + Utf8Of(file.absolutePath()) +
                                    " does not exist: the dialog was cancelled");
        ClickWidget(cancel);
        return;
    }
    // The user types the Windows path into the name box and presses Save.
    QLineEdit* name = dialog.FileNameEdit();
    // Without the completer, no popup can take the keys being typed.
    name->setCompleter(nullptr);  // no completion popup over the keys typed
    ClearByKeys(name);
    TypeText(name, FromCp932(action.text));
    ClickWidget(dialog.AcceptButton());
    // A dialog still visible after Save has refused the path. Quiet mode keeps the reason in
    // Refusal().
    if (dialog.isVisible()) {
        m_answers.Note(&action, "the save-file dialog refused the path (" + Utf8Of(dialog.Refusal()) +
                                    "): the dialog was cancelled");
        ClickWidget(cancel);
    }
}

std::optional<std::string> QtWindowSystem::GetSaveFileName(DialogWindow* owner, const SaveFileRequest& request)
{
    QtSaveFileDialog dialog(WidgetOf(owner), request);
    std::optional<AnswerAction> answer;
    if (m_answers.Automated()) {
        // Quiet mode keeps a refusal from opening a message box, which the timer-driven run would
        // not answer.
        dialog.SetQuiet(true);
        const AnswerAction* next = m_answers.Peek();
        // Only a save line is taken. Otherwise the dialog is cancelled and the line stays for what
        // comes next.
        if (next != nullptr && next->kind == AnswerAction::Kind::Save) {
            answer = *next;
            m_answers.Next();
        }
        QTimer::singleShot(m_answers.Delay(), &dialog, [this, &dialog, &answer] {
            if (answer) {
                FillSaveDialog(dialog, *answer);
            } else {
                ClickWidget(dialog.CancelButton());
            }
            // reject() makes sure exec() returns even if the clicks left the dialog open.
            if (dialog.isVisible()) {
                dialog.reject();
            }
        });
    }
    dialog.exec();

    std::optional<std::string> chosen;
    if (const auto host = dialog.ChosenHostPath()) {
        const std::string hostUtf8 = Utf8Of(*host);
        // The path as the answers file wrote it, when that is the file chosen.
        if (answer && !answer->cancel && HostPathOf(answer->text) == hostUtf8) {
            chosen = answer->text;
        } else {
            chosen = WindowsPathOf(hostUtf8);
        }
    }

    RecordSaveFile(owner, request, chosen);
    return chosen;
}

void QtWindowSystem::BeginWaitCursor()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ++m_nWaitCursor;
}

void QtWindowSystem::EndWaitCursor()
{
    // The counter pairs each restore with an earlier set, so an unmatched EndWaitCursor changes
    // nothing.
    if (m_nWaitCursor > 0) {
        QApplication::restoreOverrideCursor();
        --m_nWaitCursor;
    }
}

}  // namespace platform::qt
