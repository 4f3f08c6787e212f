#include "platform/qt/QtDialog.h"

#include <QCloseEvent>
#include <QKeyEvent>

#include "platform/qt/QtDialogWindow.h"

namespace platform::qt {

namespace {

KeyEvent ToKeyEvent(const QKeyEvent& event)
{
    KeyEvent key;
    const int code = event.key();
    switch (code) {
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
    case Qt::Key_Space:
        key.key = Key::Space;
        break;
    case Qt::Key_Left:
        key.key = Key::Left;
        break;
    case Qt::Key_Right:
        key.key = Key::Right;
        break;
    case Qt::Key_Up:
        key.key = Key::Up;
        break;
    case Qt::Key_Down:
        key.key = Key::Down;
        break;
    default:
        if ((code >= Qt::Key_A && code <= Qt::Key_Z) || (code >= Qt::Key_0 && code <= Qt::Key_9)) {
            key.key = Key::Character;
            key.character = static_cast<char>(code);
        } else {
            key.key = Key::Other;
        }
        break;
    }
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    key.shift = modifiers.testFlag(Qt::ShiftModifier) || code == Qt::Key_Backtab;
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
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::ShortcutOverride) {
        return QDialog::eventFilter(watched, event);
    }
    const KeyEvent key = ToKeyEvent(*static_cast<QKeyEvent*>(event));
    if (type == QEvent::ShortcutOverride) {
        // A key the dialog takes is no shortcut for Qt: accepting the
        // override keeps Qt's mnemonics (which click later, animated) from
        // acting, and the key press then comes here.
        if (m_owner.TakesKey(key)) {
            event->accept();
            return true;
        }
        return QDialog::eventFilter(watched, event);
    }
    if (m_owner.TakesKey(key)) {
        // The dialog logic first, then the dialog manager's standard
        // handling; the control never sees the key.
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
