/*
 * Keeps a dialog's controls as plain values copied from its template and answers each DialogWindow
 * call by reading or changing those values. Every per-control call finds the control by id with a
 * linear search through Find. An unknown id makes setters do nothing and getters return empty
 * text, false or 0. Ending a modal dialog only records its result for the loop that runs it, while
 * ending a modeless one hides it and records the close at once. Progress positions are kept inside
 * the range the bar was last given.
 */
#include "platform/memory/MemoryDialogWindow.h"

#include <algorithm>

#include "platform/WindowEvents.h"

namespace platform {

// A modal dialog starts visible, and a modeless one only when its template carries kDialogVisible.
// A null title or control text becomes an empty string.
MemoryDialogWindow::MemoryDialogWindow(const DialogTemplate& dialogTemplate, bool modal)
    : m_nTemplateId(dialogTemplate.id),
      m_bModal(modal),
      m_strCaption(dialogTemplate.title != nullptr ? dialogTemplate.title : ""),
      m_navigation(dialogTemplate),
      m_bVisible(modal || (dialogTemplate.style & kDialogVisible) != 0)
{
    m_controls.reserve(dialogTemplate.controlCount);
    for (std::size_t i = 0; i < dialogTemplate.controlCount; ++i) {
        const ControlTemplate& source = dialogTemplate.controls[i];
        MemoryControl control;
        control.id = source.id;
        control.kind = source.kind;
        control.style = source.style;
        control.text = source.text != nullptr ? source.text : "";
        control.limitText = source.limitText;
        m_controls.push_back(control);
    }
}

MemoryDialogWindow::~MemoryDialogWindow() = default;

const MemoryControl* MemoryDialogWindow::Find(int id) const
{
    const auto it = std::find_if(m_controls.begin(), m_controls.end(),
                                 [id](const MemoryControl& control) { return control.id == id; });
    return it != m_controls.end() ? &*it : nullptr;
}

MemoryControl* MemoryDialogWindow::Find(int id)
{
    // The non-const overload reuses the const search; the cast only removes the const that this
    // overload added, since the object itself is not const here.
    return const_cast<MemoryControl*>(static_cast<const MemoryDialogWindow*>(this)->Find(id));
}

void MemoryDialogWindow::SetText(int id, std::string_view text)
{
    if (MemoryControl* control = Find(id)) {
        // Text set by the program ignores the edit's limit, as in Windows.
        control->text = std::string(text);
        // Replacing the text drops an earlier SelectAll, so IsAllSelected reports false until the
        // next SelectAll.
        control->allSelected = false;
    }
}

std::string MemoryDialogWindow::GetText(int id) const
{
    const MemoryControl* control = Find(id);
    return control != nullptr ? control->text : std::string();
}

void MemoryDialogWindow::EnableControl(int id, bool enable)
{
    if (MemoryControl* control = Find(id)) {
        control->enabled = enable;
    }
}

bool MemoryDialogWindow::IsControlEnabled(int id) const
{
    const MemoryControl* control = Find(id);
    return control != nullptr && control->enabled;
}

void MemoryDialogWindow::SetCheck(int id, bool checked)
{
    if (MemoryControl* control = Find(id)) {
        control->checked = checked;
    }
}

bool MemoryDialogWindow::GetCheck(int id) const
{
    const MemoryControl* control = Find(id);
    return control != nullptr && control->checked;
}

void MemoryDialogWindow::SetFocus(int id)
{
    const MemoryControl* control = Find(id);
    // A request for an unknown, disabled or non-focusable control leaves the focus where it was;
    // GetFocus returns 0 until some control has been focused.
    if (control != nullptr && control->enabled && DialogNavigation::IsFocusable(control->kind)) {
        m_nFocus = id;
    }
}

void MemoryDialogWindow::SelectAll(int id)
{
    // Only edits record a whole-text selection; other kinds ignore the call.
    if (MemoryControl* control = Find(id); control != nullptr && control->kind == ControlKind::Edit) {
        control->allSelected = true;
    }
}

bool MemoryDialogWindow::IsAllSelected(int id) const
{
    const MemoryControl* control = Find(id);
    return control != nullptr && control->allSelected;
}

void MemoryDialogWindow::SetLimitText(int id, int limit)
{
    if (MemoryControl* control = Find(id)) {
        control->limitText = limit;
    }
}

void MemoryDialogWindow::SetToolTip(int id, std::string_view text)
{
    if (MemoryControl* control = Find(id)) {
        control->toolTip = std::string(text);
    }
}

std::string MemoryDialogWindow::ToolTip(int id) const
{
    const MemoryControl* control = Find(id);
    return control != nullptr ? control->toolTip : std::string();
}

void MemoryDialogWindow::SetCaption(std::string_view text)
{
    m_strCaption = std::string(text);
}

void MemoryDialogWindow::EndDialog(int result)
{
    if (m_bModal) {
        // Only the first EndDialog of a modal dialog counts, and later calls keep the first
        // result; RunModal's loop reads it once Ended turns true.
        if (!m_bEnded) {
            m_bEnded = true;
            m_nResult = result;
        }
        return;
    }
    // A modeless dialog is hidden.
    m_bVisible = false;
    // Each call on a modeless dialog records a close, even when it is already hidden.
    RecordDialogClose(m_nTemplateId, result);
}

void MemoryDialogWindow::ProgressSetRange(int id, int lower, int upper)
{
    if (MemoryControl* control = Find(id)) {
        control->lower = lower;
        control->upper = upper;
        // The current position is pulled into the new range, and an inverted range collapses to
        // lower. For example, pos 50 with SetRange(0, 20) becomes 20; SetRange(30, 10) clamps to
        // [30, 30] and gives 30.
        control->pos = std::clamp(control->pos, lower, std::max(lower, upper));
    }
}

void MemoryDialogWindow::ProgressSetStep(int id, int step)
{
    if (MemoryControl* control = Find(id)) {
        control->step = step;
    }
}

void MemoryDialogWindow::ProgressSetPos(int id, int pos)
{
    if (MemoryControl* control = Find(id)) {
        // With the default range 0..100, SetPos(150) gives 100 and SetPos(-5) gives 0.
        control->pos = std::clamp(pos, control->lower, std::max(control->lower, control->upper));
    }
}

void MemoryDialogWindow::ProgressStepIt(int id)
{
    if (MemoryControl* control = Find(id)) {
        // Past the maximum the bar starts again from its minimum.
        const long next = static_cast<long>(control->pos) + control->step;
        // With the defaults (step 10, range 0..100), position 90 steps to 100 and stays, while 100
        // steps to 110, past upper, and becomes 0. A negative step that falls below lower also
        // restarts at lower.
        control->pos = next > control->upper || next < control->lower ? control->lower : static_cast<int>(next);
    }
}

int MemoryDialogWindow::ProgressGetPos(int id) const
{
    const MemoryControl* control = Find(id);
    return control != nullptr ? control->pos : 0;
}

}  // namespace platform
