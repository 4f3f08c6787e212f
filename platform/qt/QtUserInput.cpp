/*
 * Drives widgets through QTest, so events take Qt's normal delivery path. Clicks go to a chosen
 * point, KeyEvents are mapped to Qt key codes with modifiers, text is sent one key event per
 * character, and an edit is cleared by select-all then Delete.
 */
#include "platform/qt/QtUserInput.h"

#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>

namespace platform::qt {

void ClickWidget(QWidget* widget)
{
    QPoint point = widget->rect().center();
    // For a radio button, the click point is the middle of the indicator rectangle that its style
    // reports, not the middle of the whole widget.
    if (auto* radio = qobject_cast<QRadioButton*>(widget)) {
        QStyleOptionButton option;
        option.initFrom(radio);
        point = radio->style()->subElementRect(QStyle::SE_RadioButtonIndicator, &option, radio).center();
    }
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, point);
}

void PressKey(QWidget* widget, const KeyEvent& key)
{
    Qt::KeyboardModifiers modifiers;
    if (key.shift) {
        modifiers |= Qt::ShiftModifier;
    }
    if (key.ctrl) {
        modifiers |= Qt::ControlModifier;
    }
    if (key.alt) {
        modifiers |= Qt::AltModifier;
    }
    Qt::Key code = Qt::Key_unknown;
    switch (key.key) {
    case Key::Enter:
        code = Qt::Key_Return;
        break;
    case Key::F12:
        code = Qt::Key_F12;
        break;
    case Key::Escape:
        code = Qt::Key_Escape;
        break;
    case Key::Tab:
        // Shift+Tab is sent as Backtab, with the Shift modifier still set from above.
        code = key.shift ? Qt::Key_Backtab : Qt::Key_Tab;
        break;
    case Key::Space:
        code = Qt::Key_Space;
        break;
    case Key::Left:
        code = Qt::Key_Left;
        break;
    case Key::Right:
        code = Qt::Key_Right;
        break;
    case Key::Up:
        code = Qt::Key_Up;
        break;
    case Key::Down:
        code = Qt::Key_Down;
        break;
    case Key::Character:
        code = static_cast<Qt::Key>(key.character);  // Qt's codes of A-Z and 0-9 are their ASCII codes
        break;
    // Keys without a Qt mapping send nothing.
    case Key::Other:
        return;
    }
    QTest::keyClick(widget, code, modifiers);
}

void TypeText(QWidget* widget, const QString& text)
{
    for (const QChar c : text) {
        // QTest::keyClicks handles Latin-1 only; send each character's text.
        const auto code = static_cast<Qt::Key>(c.toUpper().unicode());
        QTest::sendKeyEvent(QTest::Click, widget, code, QString(c), Qt::NoModifier);
    }
}

void ClearByKeys(QWidget* edit)
{
    // Ctrl+A selects everything and Delete removes the selection. An empty edit stays empty.
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Delete);
}

}  // namespace platform::qt
