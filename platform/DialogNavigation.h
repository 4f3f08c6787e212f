// The dialog manager's keyboard and mouse rules, one piece for every window
// system: the tab order, radio groups, which controls take the focus,
// mnemonics, arrow keys, and the standard handling of Enter, Escape and
// Space. It reads the template (order, kinds, styles, texts) and asks the
// window for what changes while the dialog runs (enabled, checked, focus,
// texts); it acts only through DialogWindow and DialogHandler, so a window
// system that calls it behaves as every other one does.
#pragma once

#include <string_view>
#include <vector>

#include "platform/DialogTemplate.h"
#include "platform/WindowSystem.h"

namespace platform {

class DialogNavigation {
public:
    explicit DialogNavigation(const DialogTemplate& dialogTemplate);

    // Whether a kind of control can hold the focus.
    static bool IsFocusable(ControlKind kind);
    // The character after the '&' of a text, upper case ("&&" is a plain
    // '&'); 0 when the text has none.
    static char MnemonicOf(std::string_view text);

    // The kind of a control, Static for an unknown id.
    ControlKind KindOf(int id) const;
    // Whether a control's '&' marks a mnemonic: buttons, group boxes and
    // statics, except statics that show data (kStyleNoPrefix).
    bool HasMnemonicText(int id) const;

    // The control Tab (backward: Shift+Tab) moves the focus to, or 0. A radio
    // group is left as a whole and entered at its checked button.
    int NextTabStop(const DialogWindow& window, bool backward) const;
    // Ids of the radio buttons in the group of a radio button.
    std::vector<int> RadioGroupOf(int id) const;
    // The control a static or group box (by its place in the template)
    // hands the focus to: the tab stop that Tab would reach from it, so
    // disabled controls are passed; 0 when none.
    int LabelTarget(const DialogWindow& window, int labelIndex) const;
    // The control whose mnemonic is the character, searched from the one
    // after the focus on (pressing it again moves on); 0 when none.
    int MnemonicControl(const DialogWindow& window, char character) const;

    // The focus a dialog gets when its handler set none: the first tab stop.
    void FocusFirst(DialogWindow& window) const;
    // The user clicks a control: a push button sends its command; a radio
    // button is checked, the others of its group unchecked, then its command
    // is sent; an edit only takes the focus. False for controls that cannot
    // be clicked (nothing happens).
    bool Click(DialogWindow& window, DialogHandler& handler, int id) const;
    // A key goes down on the focused control: the handler first, then the
    // standard handling.
    void KeyDown(DialogWindow& window, DialogHandler& handler, const KeyEvent& key) const;
    // Whether the standard handling uses a key on the focused control, so a
    // window system keeps it from the control (an edit keeps its arrows and
    // its letters, unless Alt is held).
    bool TakesKey(const DialogWindow& window, const KeyEvent& key) const;

private:
    struct Entry {
        int id;
        ControlKind kind;
        std::uint32_t style;
        const char* text;
    };

    int IndexOf(int id) const;
    // The tab stop after (or before) the control at an index; -1: none focused.
    int TabStopAfter(const DialogWindow& window, int start, bool backward) const;
    // The text a mnemonic is read from: what the control shows now.
    std::string_view TextOf(const DialogWindow& window, std::size_t index, std::string& buffer) const;
    void MoveFocus(DialogWindow& window, int id) const;
    void Mnemonic(DialogWindow& window, DialogHandler& handler, char character) const;
    void Arrow(DialogWindow& window, DialogHandler& handler, bool backward) const;
    bool Usable(const DialogWindow& window, const Entry& entry) const;

    std::vector<Entry> m_entries;
};

}  // namespace platform
