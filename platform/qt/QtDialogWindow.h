// A dialog of the Qt window system: real widgets built from a dialog
// template, laid out in dialog units of the template's font, and driven by
// the component's dialog logic through the DialogWindow interface.
//
// Keys and clicks go through the dialog manager's rules (DialogNavigation.h),
// the ones the memory window system follows: the keys those rules use
// (Enter, F12, Escape, Tab, mnemonics, arrows and Space where they apply)
// never reach Qt's own handling, so a mnemonic acts at once, before the next
// key. The close box sends kCommandCancel when the template has a system
// menu. Repaints asked for by Update are coalesced to at most
// kFramesPerSecond frames.
#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QElapsedTimer>

#include "platform/DialogNavigation.h"
#include "platform/DialogTemplate.h"
#include "platform/WindowSystem.h"

class QButtonGroup;
class QLineEdit;
class QWidget;

namespace platform::qt {

class Cp932Validator;
class QtDialog;
class QtProgressBar;

class QtDialogWindow : public DialogWindow {
public:
    static constexpr int kFramesPerSecond = 30;

    // handler may be null (a picture of the dialog, nothing reacts).
    QtDialogWindow(const DialogTemplate& dialogTemplate, bool modal, DialogHandler* handler);
    ~QtDialogWindow() override;
    QtDialogWindow(const QtDialogWindow&) = delete;
    QtDialogWindow& operator=(const QtDialogWindow&) = delete;

    int TemplateId() const override { return m_nTemplateId; }
    void SetText(int id, std::string_view text) override;
    std::string GetText(int id) const override;
    void EnableControl(int id, bool enable) override;
    bool IsControlEnabled(int id) const override;
    void SetCheck(int id, bool checked) override;
    bool GetCheck(int id) const override;
    // A disabled control, or one that cannot hold the focus, is not focused.
    void SetFocus(int id) override;
    int GetFocus() const override;
    void SelectAll(int id) override;
    void SetLimitText(int id, int limit) override;
    void SetToolTip(int id, std::string_view text) override;
    void SetCaption(std::string_view text) override;
    std::string GetCaption() const override { return m_strCaption; }
    void EndDialog(int result) override;

    void Show(bool show) override;
    bool IsVisible() const override;
    void Update() override;
    void BringToTop() override { m_bWantTop = true; }
    void SetForeground() override { m_bWantTop = true; }

    void ProgressSetRange(int id, int lower, int upper) override;
    void ProgressSetStep(int id, int step) override;
    void ProgressSetPos(int id, int pos) override;
    void ProgressStepIt(int id) override;
    int ProgressGetPos(int id) const override;

    // The window system's own use, and tests.
    QtDialog* Dialog() const { return m_pDialog.get(); }
    QWidget* Widget(int id) const;
    ControlKind KindOf(int id) const;
    // Id of a control widget, 0 when the widget is none of them.
    int IdOf(const QWidget* widget) const;
    QtProgressBar* ProgressBar(int id) const;
    Cp932Validator* Validator(int id) const;
    bool IsAllSelected(int id) const;
    std::string ToolTip(int id) const;
    // Runs the modal loop until the dialog ends (at once when it has ended).
    void Exec();
    bool Ended() const { return m_bEnded; }
    int Result() const { return m_nResult; }
    // Frames actually painted for Update.
    long Frames() const { return m_nFrames; }
    // The dialog manager's rules for this dialog's template.
    const DialogNavigation& Navigation() const { return m_navigation; }

    // Events from the widgets (QtDialog and the controls).
    void KeyDown(const KeyEvent& key);
    // Whether the dialog takes a key from the focused control (KeyDown then
    // handles it), so that neither the control nor Qt's shortcuts see it.
    bool TakesKey(const KeyEvent& key) const;
    bool OfferKey(const KeyEvent& key);
    void CloseBox();
    void Command(int id);

    // An error raised by the dialog logic inside an event: kept, the modal
    // loop is ended, and RunModal raises it again outside the loop.
    void Guard(const std::function<void()>& action);
    void RethrowIfFailed();
    // Lets a nested loop that failed end this one too.
    void Fail(std::exception_ptr error);

private:
    struct Control {
        int id = 0;
        ControlKind kind = ControlKind::Static;
        std::uint32_t style = 0;
        QWidget* widget = nullptr;   // owned by the dialog
        std::string text;            // code page 932, as last set
        std::string toolTip;
    };

    void CreateControls(const DialogTemplate& dialogTemplate);
    void SetMnemonicTargets();
    void Clicked(int id);
    const Control* Find(int id) const;
    Control* Find(int id);
    // Shows a text in one control and keeps it as the control's text.
    void ShowText(Control& control, std::string_view text);
    int IndexOf(int id) const;
    void Frame();

    int m_nTemplateId;
    bool m_bModal;
    bool m_bSysMenu;
    DialogHandler* m_pHandler;
    std::string m_strCaption;
    DialogNavigation m_navigation;
    std::unique_ptr<QtDialog> m_pDialog;
    std::vector<Control> m_controls;
    std::vector<QButtonGroup*> m_radioGroups;  // owned by the dialog
    bool m_bEnded = false;
    bool m_bInExec = false;
    int m_nResult = 0;
    bool m_bWantTop = false;
    long m_nFrames = 0;
    QElapsedTimer m_lastFrame;
    std::exception_ptr m_error;
};

}  // namespace platform::qt
