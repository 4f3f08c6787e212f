// A message box as Win32's MessageBoxA shows it: caption, icon, and the
// buttons of its style in Windows' order with the texts of Japanese Windows
// ("はい(&Y)", "いいえ(&N)", "OK", "キャンセル"; Y and N answer), the default
// button from the style. Escape and the close box answer OK or Cancel where
// the box has one; a Yes/No box has neither. The box is centred on its owner
// when the owner is on the screen, else on the window the user works in,
// else on the screen.
#pragma once

#include <string_view>
#include <vector>

#include <QMessageBox>

#include "platform/Win32.h"

namespace platform::qt {

class QtMessageBox : public QMessageBox {
public:
    QtMessageBox(QWidget* owner, std::string_view text, std::string_view caption, win32::UINT style);

    // The reply (IDOK, IDCANCEL, IDYES, IDNO) of the button the user chose;
    // the default button's when none was clicked.
    int Reply() const;
    int DefaultReply() const { return m_buttons[m_nDefault].reply; }
    // The button of a reply, or null when the box has none.
    QPushButton* ButtonOf(int reply) const;
    bool Offers(int reply) const { return ButtonOf(reply) != nullptr; }

private:
    struct Button {
        int reply;
        QPushButton* button;
    };
    std::vector<Button> m_buttons;
    std::size_t m_nDefault = 0;
};

}  // namespace platform::qt
