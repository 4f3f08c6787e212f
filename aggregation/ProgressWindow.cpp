#include "aggregation/ProgressWindow.h"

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
    for (int i = 0; i < 11; ++i) {
        m_pWindow->ProgressStepIt(kActivityBar);
        m_pWindow->BringToTop();
        m_pWindow->SetForeground();
        Repaint();
    }
}

void ProgressWindow::ProgressTick()
{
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
    if (count == 1 || !m_pWindow) {
        for (std::int64_t i = 0; i < count; ++i) {
            ProgressTick();
        }
        return;
    }
    // The activity bar runs 0 to 10 in steps of 1 (the range the last sweep
    // set) and starts again from 0 past 10; the counter runs 0 to 10 too,
    // and each time it comes back to 0 the bar is set to 0 before its step.
    // So the end state of a run of ticks is known without taking them one
    // by one: until the counter first comes back to 0 the bar just steps,
    // and from then on its position is 1 plus the ticks since the counter
    // last came back to 0.
    constexpr std::int64_t kCycle = 11;
    const std::int64_t counter = m_nActivityCounter;
    if (counter < 0 || counter >= kCycle) {
        for (std::int64_t i = 0; i < count; ++i) {
            ProgressTick();
        }
        return;
    }
    const std::int64_t ticksToZero = kCycle - counter;  // ticks until the counter reads 0
    m_nActivityCounter = static_cast<std::int32_t>((counter + count) % kCycle);
    const bool passedZero = count >= ticksToZero;
    int position = 0;
    if (passedZero) {
        position = static_cast<int>((1 + (count - ticksToZero) % kCycle) % kCycle);
    } else {
        position = static_cast<int>((m_pWindow->ProgressGetPos(kActivityBar) + count) % kCycle);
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
