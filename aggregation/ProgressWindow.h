// The progress window "集計中": an overall bar advanced by the run driver
// between the aggregation steps and an activity bar moved while a step works.
// The journal aggregation's working state joins this object in its own files.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/WindowSystem.h"

class ProgressWindow : public platform::DialogHandler {
public:
    ProgressWindow() = default;
    ~ProgressWindow() override;

    // Creates the window from its template, without a parent, hidden.
    bool Create();
    // The window, owner of the driver's message boxes; null before Create.
    platform::DialogWindow* Window() const { return m_pWindow.get(); }
    void Show();
    // Ends the dialog with 1, which hides it.
    void Close();

    // Overall bar: range 0 to 1000, step 1, position 0.
    void ProgressReset();
    // Steps the overall bar once for every value from..to, both included,
    // showing the whole percent in the caption.
    void ProgressAdvance(std::int16_t from, std::int16_t to);
    // Runs the activity bar once through its range 0 to 10.
    void ProgressSweep();
    // Moves the activity bar by one step for one unit of work.
    void ProgressTick();
    // The same as count calls of ProgressTick, with one repaint: the bar ends
    // where the single steps would have left it.
    void ProgressTicks(std::int64_t count);

    std::int32_t ActivityCounter() const { return m_nActivityCounter; }

    void OnInitDialog(platform::DialogWindow& window) override;
    bool OnKeyDown(platform::DialogWindow& window, const platform::KeyEvent& key) override;
    void OnCommand(platform::DialogWindow& window, int id) override;

protected:
    // Sets the activity bar's range 0..10, step 1, the position and the counter.
    void ResetActivity(int position, std::int32_t counter);

private:
    void Repaint();

    std::unique_ptr<platform::DialogWindow> m_pWindow;
    std::int32_t m_nActivityCounter = 0;
};
