// A dialog of the memory window system: the template's controls as plain
// state (text, enabled, checked, focus, selection, progress positions) that
// the answers file acts on and tests inspect.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/DialogNavigation.h"
#include "platform/DialogTemplate.h"
#include "platform/WindowSystem.h"

namespace platform {

struct MemoryControl {
    int id = 0;
    ControlKind kind = ControlKind::Static;
    std::uint32_t style = 0;
    std::string text;        // code page 932
    bool enabled = true;
    bool checked = false;
    int limitText = 0;       // edits: bytes of code page 932, 0 for none
    bool allSelected = false;
    std::string toolTip;
    int lower = 0, upper = 100, step = 10, pos = 0;  // progress bars (Windows' defaults)
};

class MemoryDialogWindow : public DialogWindow {
public:
    MemoryDialogWindow(const DialogTemplate& dialogTemplate, bool modal);
    ~MemoryDialogWindow() override;

    int TemplateId() const override { return m_nTemplateId; }
    void SetText(int id, std::string_view text) override;
    std::string GetText(int id) const override;
    void EnableControl(int id, bool enable) override;
    bool IsControlEnabled(int id) const override;
    void SetCheck(int id, bool checked) override;
    bool GetCheck(int id) const override;
    // A disabled control cannot take the focus (as in Windows).
    void SetFocus(int id) override;
    int GetFocus() const override { return m_nFocus; }
    void SelectAll(int id) override;
    void SetLimitText(int id, int limit) override;
    void SetToolTip(int id, std::string_view text) override;
    void SetCaption(std::string_view text) override;
    std::string GetCaption() const override { return m_strCaption; }
    void EndDialog(int result) override;

    void Show(bool show) override { m_bVisible = show; }
    bool IsVisible() const override { return m_bVisible; }
    void Update() override { ++m_nRepaints; }
    void BringToTop() override {}
    void SetForeground() override {}

    void ProgressSetRange(int id, int lower, int upper) override;
    void ProgressSetStep(int id, int step) override;
    void ProgressSetPos(int id, int pos) override;
    void ProgressStepIt(int id) override;
    int ProgressGetPos(int id) const override;

    // Inspection and the window system's own use.
    const MemoryControl* Find(int id) const;
    MemoryControl* Find(int id);
    const std::vector<MemoryControl>& Controls() const { return m_controls; }
    bool IsAllSelected(int id) const;
    std::string ToolTip(int id) const;
    bool Ended() const { return m_bEnded; }
    int Result() const { return m_nResult; }
    long Repaints() const { return m_nRepaints; }
    // The dialog manager's rules for this dialog's template.
    const DialogNavigation& Navigation() const { return m_navigation; }

private:
    int m_nTemplateId;
    bool m_bModal;
    std::string m_strCaption;
    DialogNavigation m_navigation;
    std::vector<MemoryControl> m_controls;
    int m_nFocus = 0;
    bool m_bVisible = false;
    bool m_bEnded = false;
    int m_nResult = 0;
    long m_nRepaints = 0;
};

}  // namespace platform
