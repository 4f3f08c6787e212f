#include "platform/qt/QtMessageBox.h"

#include <QApplication>
#include <QPushButton>

#include "platform/qt/QtText.h"

namespace platform::qt {

namespace {

struct ButtonSpec {
    int reply;
    const char16_t* text;
};

std::vector<ButtonSpec> ButtonsOf(win32::UINT style)
{
    switch (style & 0x0F) {
    case 0x01:
        return {{win32::IDOK, u"OK"}, {win32::IDCANCEL, u"キャンセル"}};
    case 0x03:
        return {{win32::IDYES, u"はい(&Y)"}, {win32::IDNO, u"いいえ(&N)"}, {win32::IDCANCEL, u"キャンセル"}};
    case 0x04:
        return {{win32::IDYES, u"はい(&Y)"}, {win32::IDNO, u"いいえ(&N)"}};
    default:
        return {{win32::IDOK, u"OK"}};
    }
}

QMessageBox::Icon IconOf(win32::UINT style)
{
    switch (style & 0xF0) {
    case 0x10:
        return QMessageBox::Critical;
    case 0x20:
        return QMessageBox::Question;
    case 0x30:
        return QMessageBox::Warning;
    case 0x40:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

// Where a box is centred: on its owner when the user sees it, else on the
// window the user is working in, else (no parent) on the screen.
QWidget* PlacementParent(QWidget* owner)
{
    if (owner != nullptr && owner->isVisible()) {
        return owner;
    }
    QWidget* active = QApplication::activeWindow();
    if (active != nullptr && active->isVisible()) {
        return active;
    }
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && window->isWindow() && qobject_cast<QDialog*>(window) != nullptr) {
            return window;
        }
    }
    return nullptr;
}

}  // namespace

QtMessageBox::QtMessageBox(QWidget* owner, std::string_view text, std::string_view caption, win32::UINT style)
    : QMessageBox(PlacementParent(owner))
{
    setWindowTitle(FromCp932(caption));
    setTextFormat(Qt::PlainText);
    setText(FromCp932(text));
    setIcon(IconOf(style));
    // Action roles keep the buttons in the order they are added, Windows' order.
    for (const ButtonSpec& spec : ButtonsOf(style)) {
        QPushButton* button = addButton(QString::fromUtf16(spec.text), QMessageBox::ActionRole);
        m_buttons.push_back({spec.reply, button});
    }
    const std::size_t wanted = (style & 0x0F00) >> 8;
    m_nDefault = wanted < m_buttons.size() ? wanted : 0;
    setDefaultButton(m_buttons[m_nDefault].button);
    if (QPushButton* cancel = ButtonOf(win32::IDCANCEL)) {
        setEscapeButton(cancel);
    } else if (m_buttons.size() == 1) {
        setEscapeButton(m_buttons.front().button);
    } else {
        // As on Windows, a box that cannot be escaped has no close box.
        setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    }
}

QPushButton* QtMessageBox::ButtonOf(int reply) const
{
    for (const Button& button : m_buttons) {
        if (button.reply == reply) {
            return button.button;
        }
    }
    return nullptr;
}

int QtMessageBox::Reply() const
{
    const QAbstractButton* clicked = clickedButton();
    for (const Button& button : m_buttons) {
        if (button.button == clicked) {
            return button.reply;
        }
    }
    return DefaultReply();
}

}  // namespace platform::qt
