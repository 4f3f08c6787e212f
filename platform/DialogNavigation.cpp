/*
 * Turns keys and clicks into focus moves and commands. It works from a copy of the template's
 * order, kinds, styles and text pointers, made at construction, and from the live window's
 * enabled, checked, focus and text state. The template's texts must therefore outlive this object.
 * KeyDown is the entry point: the handler sees a key first, then TakesKey decides whether standard
 * handling runs. After that, Tab goes through TabStopAfter, arrows through Arrow's walk of a
 * group, letters through MnemonicControl, and Space and Enter through Click or OnCommand. A group
 * is a run of entries that starts at one with kStyleGroup; entry 0 always starts a group.
 */
#include "platform/DialogNavigation.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "platform/Cp932.h"

namespace platform {

DialogNavigation::DialogNavigation(const DialogTemplate& dialogTemplate)
{
    m_entries.reserve(dialogTemplate.controlCount);
    for (std::size_t i = 0; i < dialogTemplate.controlCount; ++i) {
        const ControlTemplate& control = dialogTemplate.controls[i];
        // A null template text becomes "" so that TextOf can always return a string_view.
        m_entries.push_back({control.id, control.kind, control.style, control.text != nullptr ? control.text : ""});
    }
}

bool DialogNavigation::IsFocusable(ControlKind kind)
{
    return kind == ControlKind::Edit || kind == ControlKind::PushButton || kind == ControlKind::RadioButton;
}

char DialogNavigation::MnemonicOf(std::string_view text)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (cp932::IsLeadByte(byte)) {
            ++i;  // a double-byte character never holds an '&'
            continue;
        }
        if (byte != '&' || i + 1 >= text.size()) {
            continue;
        }
        const auto next = static_cast<unsigned char>(text[i + 1]);
        // "&&" is a literal ampersand. Both bytes are consumed so that the second '&' cannot start
        // a mnemonic.
        if (next == '&') {
            ++i;
            continue;
        }
        // Only the first real '&' counts: "&a" gives 'A' and "&1" gives '1'. Punctuation or a
        // non-ASCII byte after it returns 0 instead of searching further.
        return std::isalnum(next) != 0 && next < 0x80 ? static_cast<char>(std::toupper(next)) : 0;
    }
    return 0;
}

int DialogNavigation::IndexOf(int id) const
{
    // Linear search that returns the first entry with the id, or -1 when none has it.
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].id == id) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

ControlKind DialogNavigation::KindOf(int id) const
{
    const int index = IndexOf(id);
    // Unknown ids report Static, so the switches in Click, Mnemonic and KeyDown do nothing for
    // them.
    return index >= 0 ? m_entries[index].kind : ControlKind::Static;
}

bool DialogNavigation::HasMnemonicText(int id) const
{
    const int index = IndexOf(id);
    if (index < 0) {
        return false;
    }
    const Entry& entry = m_entries[index];
    switch (entry.kind) {
    case ControlKind::Static:
        // Statics show mnemonics unless they carry kStyleNoPrefix. Edits, pictures and progress
        // bars never do.
        return (entry.style & kStyleNoPrefix) == 0;
    case ControlKind::GroupBox:
    case ControlKind::PushButton:
    case ControlKind::RadioButton:
        return true;
    default:
        return false;
    }
}

bool DialogNavigation::Usable(const DialogWindow& window, const Entry& entry) const
{
    // Usable ignores kStyleTabStop. TabStopAfter checks that flag separately, while Arrow does
    // not, so arrows also reach controls that are not tab stops.
    return IsFocusable(entry.kind) && window.IsControlEnabled(entry.id);
}

std::vector<int> DialogNavigation::RadioGroupOf(int id) const
{
    std::vector<int> group;
    const int index = IndexOf(id);
    if (index < 0) {
        return group;
    }
    // The group starts at the nearest entry at or before this one that has kStyleGroup, or at
    // index 0. It ends before the next kStyleGroup entry. For example, with group flags at indices
    // 0 and 3, a radio at index 2 belongs to the span 0 to 2.
    int first = index;
    while (first > 0 && (m_entries[first].style & kStyleGroup) == 0) {
        --first;
    }
    for (int i = first; i < static_cast<int>(m_entries.size()); ++i) {
        if (i > first && (m_entries[i].style & kStyleGroup) != 0) {
            break;
        }
        // Non-radio entries inside the span are skipped but do not end the group.
        if (m_entries[i].kind == ControlKind::RadioButton) {
            group.push_back(m_entries[i].id);
        }
    }
    return group;
}

int DialogNavigation::NextTabStop(const DialogWindow& window, bool backward) const
{
    const int focus = window.GetFocus();
    // A focus of 0 means none. A focus id with no entry also yields -1 through IndexOf.
    return TabStopAfter(window, focus != 0 ? IndexOf(focus) : -1, backward);
}

int DialogNavigation::TabStopAfter(const DialogWindow& window, int start, bool backward) const
{
    const int count = static_cast<int>(m_entries.size());
    if (count == 0) {
        return 0;
    }
    // Computed before start is replaced, so that a focused radio's own group is passed over as a
    // whole. With no focus, ownGroup stays empty.
    const std::vector<int> ownGroup = start >= 0 && m_entries[start].kind == ControlKind::RadioButton
                                          ? RadioGroupOf(m_entries[start].id)
                                          : std::vector<int>();
    if (start < 0) {
        // With no focus, the first step lands on index 0 going forward ((count-1)+1 mod count) and
        // on count-1 going backward.
        start = backward ? 0 : count - 1;
    }
    for (int step = 1; step <= count; ++step) {
        // The double modulo keeps backward steps non-negative: for count 5, start 0 and step 1
        // backward, (-1 % 5 + 5) % 5 = 4. The last step reaches start itself, so a lone tab stop
        // returns its own id.
        const int index = ((start + (backward ? -step : step)) % count + count) % count;
        const Entry& entry = m_entries[index];
        if ((entry.style & kStyleTabStop) == 0 || !Usable(window, entry)) {
            continue;
        }
        if (entry.kind == ControlKind::RadioButton) {
            if (std::find(ownGroup.begin(), ownGroup.end(), entry.id) != ownGroup.end()) {
                continue;
            }
            // Entering a radio group lands on its first member that is checked and enabled, even
            // if that member is not a tab stop. Otherwise it lands on the tab-stop radio that was
            // reached.
            for (int member : RadioGroupOf(entry.id)) {
                if (window.GetCheck(member) && window.IsControlEnabled(member)) {
                    return member;
                }
            }
        }
        return entry.id;
    }
    return 0;
}

int DialogNavigation::LabelTarget(const DialogWindow& window, int labelIndex) const
{
    // The search starts at the label's own index, so the label itself (a static) is skipped, as
    // are disabled controls and controls without kStyleTabStop.
    return TabStopAfter(window, labelIndex, false);
}

std::string_view DialogNavigation::TextOf(const DialogWindow& window, std::size_t index, std::string& buffer) const
{
    const Entry& entry = m_entries[index];
    // Entries with id -1 cannot be queried from the window. The result may view buffer, so it
    // stays valid only until buffer next changes.
    if (entry.id == -1) {
        return entry.text;  // statics nobody addresses keep their template text
    }
    buffer = window.GetText(entry.id);
    return buffer;
}

int DialogNavigation::MnemonicControl(const DialogWindow& window, char character) const
{
    const int count = static_cast<int>(m_entries.size());
    // Upper-cased to match MnemonicOf. A NUL character matches nothing, so the search is skipped.
    const char wanted = static_cast<char>(std::toupper(static_cast<unsigned char>(character)));
    if (wanted == 0) {
        return 0;
    }
    const int focus = window.GetFocus();
    // The search starts after the focused control, so pressing the same letter again cycles
    // through controls that share it. With no focus, the first step is index 0.
    const int start = focus != 0 ? IndexOf(focus) : -1;
    std::string buffer;
    for (int step = 1; step <= count; ++step) {
        const int index = ((start + step) % count + count) % count;
        const Entry& entry = m_entries[index];
        if (entry.id != -1 && !HasMnemonicText(entry.id)) {
            continue;
        }
        // HasMnemonicText looks up by id and would find the first -1 entry, so each unaddressed
        // entry is judged by its own kind and style instead. Only group boxes and prefix-showing
        // statics pass.
        if (entry.id == -1 && entry.kind != ControlKind::GroupBox &&
            (entry.kind != ControlKind::Static || (entry.style & kStyleNoPrefix) != 0)) {
            continue;
        }
        if (MnemonicOf(TextOf(window, static_cast<std::size_t>(index), buffer)) != wanted) {
            continue;
        }
        // A matching label forwards to the tab stop after it. If there is none, the search goes on
        // to the next match rather than failing.
        if (entry.kind == ControlKind::Static || entry.kind == ControlKind::GroupBox) {
            if (const int target = LabelTarget(window, index); target != 0) {
                return target;
            }
            continue;
        }
        // Only buttons and radios get here. A disabled one is passed over and the search
        // continues.
        if (window.IsControlEnabled(entry.id)) {
            return entry.id;
        }
    }
    return 0;
}

void DialogNavigation::FocusFirst(DialogWindow& window) const
{
    // FocusFirst is for a dialog with no focus, where NextTabStop starts before index 0 and
    // returns the first usable tab stop.
    if (const int first = NextTabStop(window, false); first != 0) {
        window.SetFocus(first);
    }
}

void DialogNavigation::MoveFocus(DialogWindow& window, int id) const
{
    // The dialog manager selects the whole text of an edit it moves to.
    window.SetFocus(id);
    // The focus is set before the text is selected.
    if (KindOf(id) == ControlKind::Edit) {
        window.SelectAll(id);
    }
}

bool DialogNavigation::Click(DialogWindow& window, DialogHandler& handler, int id) const
{
    switch (KindOf(id)) {
    case ControlKind::PushButton:
        window.SetFocus(id);
        handler.OnCommand(window, id);
        return true;
    // The focus moves first and the group's checks are updated before OnCommand, so the handler
    // sees the new checked state.
    case ControlKind::RadioButton:
        window.SetFocus(id);
        for (int member : RadioGroupOf(id)) {
            window.SetCheck(member, member == id);
        }
        handler.OnCommand(window, id);
        return true;
    case ControlKind::Edit:
        window.SetFocus(id);
        return true;
    default:
        return false;
    }
}

void DialogNavigation::Mnemonic(DialogWindow& window, DialogHandler& handler, char character) const
{
    // MnemonicControl returns 0 when nothing matches. An id with no entry maps to Static and falls
    // to the default case.
    const int id = MnemonicControl(window, character);
    switch (KindOf(id)) {
    case ControlKind::PushButton:
        // A button's mnemonic clicks it where it is; the focus stays.
        handler.OnCommand(window, id);
        return;
    case ControlKind::RadioButton:
        Click(window, handler, id);
        return;
    case ControlKind::Edit:
        MoveFocus(window, id);
        return;
    default:
        return;
    }
}

void DialogNavigation::Arrow(DialogWindow& window, DialogHandler& handler, bool backward) const
{
    // The arrows move through the group of the focused control, round.
    const int focus = window.GetFocus();
    const int index = IndexOf(focus);
    if (index < 0) {
        return;
    }
    // The group is the span [first, end) around the focused entry.
    int first = index;
    while (first > 0 && (m_entries[first].style & kStyleGroup) == 0) {
        --first;
    }
    int end = first + 1;
    while (end < static_cast<int>(m_entries.size()) && (m_entries[end].style & kStyleGroup) == 0) {
        ++end;
    }
    const int count = end - first;
    // Steps run from 1 to count-1, so the focused control is never revisited and a group of one
    // does nothing. For example, with the group at indices 3 to 6 and focus at 5 moving forward,
    // step 1 reaches 6 and step 2 wraps to 3.
    for (int step = 1; step < count; ++step) {
        const int at = first + (((index - first) + (backward ? -step : step)) % count + count) % count;
        const Entry& entry = m_entries[at];
        if (!Usable(window, entry)) {
            continue;
        }
        if (entry.kind == ControlKind::RadioButton) {
            Click(window, handler, entry.id);  // an automatic radio button is chosen as it gets the focus
        } else {
            MoveFocus(window, entry.id);
        }
        return;
    }
}

bool DialogNavigation::TakesKey(const DialogWindow& window, const KeyEvent& key) const
{
    // No focus reads as Static, so Space and arrows still get dialog handling.
    const ControlKind focused = KindOf(window.GetFocus());
    switch (key.key) {
    case Key::Enter:
    case Key::F12:
    case Key::Escape:
    case Key::Tab:
        return true;
    case Key::Space:
        // Space on an edit stays with the edit.
        return focused == ControlKind::PushButton || focused == ControlKind::RadioButton;
    case Key::Left:
    case Key::Right:
    case Key::Up:
    case Key::Down:
        // Arrows with Alt or Ctrl, and every arrow on an edit, are left to the control.
        return focused != ControlKind::Edit && !key.alt && !key.ctrl;
    case Key::Character:
        if (key.ctrl) {
            return false;
        }
        // Alt+letter is always the dialog's; a plain letter only where the
        // focused control does not take characters and a mnemonic matches.
        return key.alt || (focused != ControlKind::Edit && !key.shift && MnemonicControl(window, key.character) != 0);
    default:
        return false;
    }
}

void DialogNavigation::KeyDown(DialogWindow& window, DialogHandler& handler, const KeyEvent& key) const
{
    // A handler that returns true consumes the key entirely; no standard handling follows.
    if (handler.OnKeyDown(window, key)) {
        return;
    }
    if (!TakesKey(window, key)) {
        return;
    }
    const int focus = window.GetFocus();
    switch (key.key) {
    case Key::Tab:
        if (const int next = NextTabStop(window, key.shift); next != 0) {
            MoveFocus(window, next);
        }
        return;
    case Key::Enter:
        // Enter on an enabled, focused push button sends that button's command. Anywhere else,
        // including on an edit or a disabled button, it sends kCommandOk.
        if (focus != 0 && KindOf(focus) == ControlKind::PushButton && window.IsControlEnabled(focus)) {
            handler.OnCommand(window, focus);
        } else {
            handler.OnCommand(window, kCommandOk);
        }
        return;
    case Key::Escape:
        handler.OnCommand(window, kCommandCancel);
        return;
    case Key::Space:
        // With no focus, or on a control that cannot be clicked, Click returns false and nothing
        // happens.
        Click(window, handler, focus);
        return;
    case Key::Left:
    case Key::Up:
        Arrow(window, handler, true);
        return;
    case Key::Right:
    case Key::Down:
        Arrow(window, handler, false);
        return;
    case Key::Character:
        Mnemonic(window, handler, key.character);
        return;
    default:
        return;
    }
}

}  // namespace platform
