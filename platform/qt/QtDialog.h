// The Qt dialog widget behind a QtDialogWindow: routes keys, the close box
// and Qt's own rejection to the window, which hands them to the dialog logic.
#pragma once

#include <QDialog>

namespace platform::qt {

class QtDialogWindow;

class QtDialog : public QDialog {
public:
    QtDialog(QtDialogWindow& owner, Qt::WindowFlags flags);

    // Key presses on the control reach the window before the control sees them.
    void WatchKeys(QWidget* control);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    QtDialogWindow& m_owner;
};

}  // namespace platform::qt
