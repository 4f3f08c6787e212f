#include "platform/qt/QtDialog.h"

#include <QCloseEvent>
#include <QKeyEvent>

#include "platform/qt/QtDialogWindow.h"

namespace platform::qt {

namespace {

KeyEvent ToKeyEvent(const QKeyEvent& event)
{
    KeyEvent key;
    switch (event.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        key.key = Key::Enter;
        break;
    case Qt::Key_F12:
        key.key = Key::F12;
        break;
    case Qt::Key_Escape:
        key.key = Key::Escape;
        break;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        key.key = Key::Tab;
        break;
    default:
        key.key = Key::Other;
        break;
    }
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    key.shift = modifiers.testFlag(Qt::ShiftModifier) || event.key() == Qt::Key_Backtab;
    key.ctrl = modifiers.testFlag(Qt::ControlModifier);
    key.alt = modifiers.testFlag(Qt::AltModifier);
    return key;
}

}  // namespace

QtDialog::QtDialog(QtDialogWindow& owner, Qt::WindowFlags flags) : QDialog(nullptr, flags), m_owner(owner)
{
    installEventFilter(this);
}

void QtDialog::WatchKeys(QWidget* control)
{
    control->installEventFilter(this);
}

bool QtDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress) {
        return QDialog::eventFilter(watched, event);
    }
    const KeyEvent key = ToKeyEvent(*static_cast<QKeyEvent*>(event));
    if (key.key != Key::Other) {
        // Enter, F12, Escape and Tab: the dialog logic first, then the
        // standard dialog handling; the control never sees them.
        m_owner.KeyDown(key);
        return true;
    }
    if (watched == this) {
        // Other keys that reach the window itself (none of its controls
        // took them) are offered to the dialog logic alone.
        return m_owner.OfferKey(key);
    }
    return false;
}

void QtDialog::closeEvent(QCloseEvent* event)
{
    // The close box is the cancel command; the dialog logic ends the dialog.
    event->ignore();
    m_owner.CloseBox();
}

void QtDialog::reject()
{
    m_owner.CloseBox();
}

}  // namespace platform::qt
