/*
 * Drives a modeless progress dialog with two bars. The overall bar has 1000 steps and a caption
 * that shows the percentage. The activity bar cycles through positions 0 to 10 while work goes on.
 * Create must succeed before anything is drawn; until then every method leaves the window alone,
 * although the tick counter still advances. ProgressAdvance sweeps the activity bar once for each
 * overall step. ProgressTick and ProgressTicks move the activity bar by one step or by many, and
 * bring the window to the front each time the counter wraps to 0.
 */
#include "app/ProgressWindow.h"

#include <cstdio>

#include "resources/DialogTemplates.h"

namespace {

constexpr int kOverallBar = 1019;
constexpr int kActivityBar = 1024;

}  // namespace

ProgressWindow::~ProgressWindow() = default;

bool ProgressWindow::Create()
{
    m_pWindow = platform::CurrentWindowSystem().CreateModeless(ProgressWindowTemplate(), this);
    return m_pWindow != nullptr;
}

void ProgressWindow::Show()
{
    if (m_pWindow) {
        m_pWindow->Show(true);
        Repaint();
    }
}

void ProgressWindow::Close()
{
    if (m_pWindow) {
        m_pWindow->EndDialog(1);
    }
}

void ProgressWindow::Repaint()
{
    if (m_pWindow) {
        m_pWindow->Update();
    }
}

void ProgressWindow::ProgressReset()
{
    if (!m_pWindow) {
        return;
    }
    m_pWindow->ProgressSetRange(kOverallBar, 0, 1000);
    m_pWindow->ProgressSetStep(kOverallBar, 1);
    m_pWindow->ProgressSetPos(kOverallBar, 0);
}

void ProgressWindow::ProgressAdvance(std::int16_t from, std::int16_t to)
{
    if (!m_pWindow) {
        return;
    }
    for (int value = from; value <= to; ++value) {
        // With the 0 to 1000 range, every tenth step is one percent; for example, value 250 sets
        // the caption to 25 %.
        if (value % 10 == 0) {
            char caption[64];
            std::snprintf(caption, sizeof caption, "集計中 %d％", value / 10);
            m_pWindow->SetCaption(caption);
        }
        m_pWindow->ProgressStepIt(kOverallBar);
        ProgressSweep();
        Repaint();
    }
}

void ProgressWindow::ResetActivity(int position, std::int32_t counter)
{
    m_nActivityCounter = counter;
    if (!m_pWindow) {
        return;
    }
    m_pWindow->ProgressSetRange(kActivityBar, 0, 10);
    m_pWindow->ProgressSetStep(kActivityBar, 1);
    m_pWindow->ProgressSetPos(kActivityBar, position);
}

void ProgressWindow::ProgressSweep()
{
    if (!m_pWindow) {
        return;
    }
    m_pWindow->ProgressSetRange(kActivityBar, 0, 10);
    m_pWindow->ProgressSetStep(kActivityBar, 1);
    m_pWindow->ProgressSetPos(kActivityBar, 0);
    // Eleven steps from 0 run the bar through 1 to 10 and past its maximum back to its start, so
    // each sweep ends where it began.
    for (int i = 0; i < 11; ++i) {
        m_pWindow->ProgressStepIt(kActivityBar);
        m_pWindow->BringToTop();
        m_pWindow->SetForeground();
        Repaint();
    }
}

void ProgressWindow::ProgressTick()
{
    // The counter cycles through 0 to 10, one value per bar position, and wraps to 0 after 10.
    // Resetting the bar at 0 keeps the bar and the counter in step.
    m_nActivityCounter = m_nActivityCounter == 10 ? 0 : m_nActivityCounter + 1;
    if (!m_pWindow) {
        return;
    }
    if (m_nActivityCounter == 0) {
        m_pWindow->ProgressSetPos(kActivityBar, 0);
    }
    m_pWindow->ProgressStepIt(kActivityBar);
    if (m_nActivityCounter == 0) {
        m_pWindow->BringToTop();
        m_pWindow->SetForeground();
    }
    Repaint();
}

void ProgressWindow::ProgressTicks(std::int64_t count)
{
    if (count <= 0) {
        return;
    }
    // A single tick, or a run without a window, takes the exact per-tick path; without a window
    // only the counter moves.
    if (count == 1 || !m_pWindow) {
        for (std::int64_t i = 0; i < count; ++i) {
            ProgressTick();
        }
        return;
    }
    // The activity bar runs 0 to 10 in steps of 1 (the range the last sweep
    // set) and starts again from 0 past 10. Eleven ticks bring the counter
    // back and pass through 0 once, which sets the bar to 0, so after eleven
    // ticks the bar's state depends on the counter alone: a long run of
    // ticks is shortened to at most 21 with the same end state.
    const std::int64_t steps = count >= 22 ? 11 + count % 11 : count;
    // Example: for count 30, steps is 11 + 30 % 11 = 19. The position read here is replayed
    // against the counter, so one SetPos gives the same end state as the full run of ticks.
    int position = m_pWindow->ProgressGetPos(kActivityBar);
    bool passedZero = false;
    for (std::int64_t i = 0; i < steps; ++i) {
        m_nActivityCounter = m_nActivityCounter == 10 ? 0 : m_nActivityCounter + 1;
        if (m_nActivityCounter == 0) {
            position = 0;
            passedZero = true;
        }
        position = position + 1 > 10 ? 0 : position + 1;
    }
    m_pWindow->ProgressSetPos(kActivityBar, position);
    if (passedZero) {
        m_pWindow->BringToTop();
        m_pWindow->SetForeground();
    }
    Repaint();
}

void ProgressWindow::OnInitDialog(platform::DialogWindow&) {}

bool ProgressWindow::OnKeyDown(platform::DialogWindow&, const platform::KeyEvent&)
{
    return true;  // the window does not react to input
}

void ProgressWindow::OnCommand(platform::DialogWindow&, int) {}
