// The progress window's bars: the overall bar and caption moved by the
// driver, the activity bar moved by the aggregation's ticks.
#include <gtest/gtest.h>

#include <memory>

#include "aggregation/ProgressWindow.h"
#include "platform/memory/MemoryWindowSystem.h"
#include "tests/support/TestSupport.h"

namespace {

// Control IDs of the two progress bars, as read through the window system.
constexpr int kOverallBar = 1019;
constexpr int kActivityBar = 1024;

// Each test runs on an in-memory window system, and the previous window system is put back
// afterwards. The two ScopedEnv members hold TAXBRIDGE_ANSWERS and TAXBRIDGE_TRANSCRIPT at nullptr
// for as long as the fixture lives.
class ProgressWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_previous = platform::InstallWindowSystem(std::make_unique<platform::MemoryWindowSystem>());
    }
    // InstallWindowSystem gives back the memory system it replaces, which is dropped here.
    void TearDown() override { platform::InstallWindowSystem(std::move(m_previous)); }

    testsupport::ScopedEnv m_answers{"TAXBRIDGE_ANSWERS", nullptr};
    testsupport::ScopedEnv m_transcript{"TAXBRIDGE_TRANSCRIPT", nullptr};
    std::unique_ptr<platform::WindowSystem> m_previous;
};

TEST_F(ProgressWindowTest, AdvanceEndsWithTheWholePercentInTheCaption)
{
    ProgressWindow window;
    ASSERT_TRUE(window.Create());
    window.ProgressReset();
    // After the reset, advancing from 0 to 250 leaves the bar at 251 and the caption at 25％, since
    // 250 is a quarter of 1000.
    window.ProgressAdvance(0, 250);
    EXPECT_EQ(window.Window()->ProgressGetPos(kOverallBar), 251);
    EXPECT_EQ(window.Window()->GetCaption(), "集計中 25％");
    window.ProgressAdvance(250, 500);
    window.ProgressAdvance(500, 750);
    window.ProgressAdvance(750, 1000);
    // Three more steps of 250 reach 1000 and a caption of 100％.
    EXPECT_EQ(window.Window()->GetCaption(), "集計中 100％");
}

TEST_F(ProgressWindowTest, TheEleventhTickStartsTheActivityBarAgain)
{
    ProgressWindow window;
    ASSERT_TRUE(window.Create());
    // The sweep starts the activity bar and its counter at 0.
    window.ProgressSweep();
    for (int i = 1; i <= 10; ++i) {
        window.ProgressTick();
        EXPECT_EQ(window.ActivityCounter(), i);
    }
    // The eleventh tick resets the counter to 0 and the bar to 0, then steps the bar once, so the
    // position is 1 and not 11.
    window.ProgressTick();
    EXPECT_EQ(window.ActivityCounter(), 0);
    EXPECT_EQ(window.Window()->ProgressGetPos(kActivityBar), 1) << "set to 0, then stepped once";
}

// Exposes the reset of the activity bar, so that runs of ticks can start
// from a position and a counter that disagree.
struct ResettableProgress : ProgressWindow {
    using ProgressWindow::ResetActivity;
};

// ProgressTicks(count) must end in the same counter and bar position as count single ticks. This
// is checked from many starting points: right after a sweep, or after ResetActivity with a
// position and a counter, followed by 0 to 14 ticks.
TEST_F(ProgressWindowTest, ManyTicksAtOnceEndAsTheSingleTicksWould)
{
    struct Start {
        int position;  // -1: after a sweep
        int counter;
    };
    const Start starts[] = {{-1, 0}, {10, 10}, {0, 5}, {7, 2}, {3, 9}};
    for (const Start start : starts) {
        for (const int before : {0, 3, 10, 14}) {
            // Counts near 11, 22 and 33 sit on the wrap of the activity counter. 1000003 checks a
            // large batch.
            for (const std::int64_t count : {0, 1, 2, 9, 10, 11, 12, 21, 22, 23, 50, 1000, 1000003}) {
                SCOPED_TRACE(std::to_string(start.position) + "/" + std::to_string(start.counter) + ", " +
                             std::to_string(before) + " ticks before, then " + std::to_string(count));
                ResettableProgress single;
                ResettableProgress batched;
                ASSERT_TRUE(single.Create());
                ASSERT_TRUE(batched.Create());
                // Both windows are prepared in exactly the same way, so only the final ticks
                // differ between them.
                for (ResettableProgress* window : {&single, &batched}) {
                    window->ProgressSweep();
                    if (start.position >= 0) {
                        window->ResetActivity(start.position, start.counter);
                    }
                    for (int i = 0; i < before; ++i) {
                        window->ProgressTick();
                    }
                }
                // For the largest count the single window really takes 1000003 calls.
                for (std::int64_t i = 0; i < count; ++i) {
                    single.ProgressTick();
                }
                batched.ProgressTicks(count);
                EXPECT_EQ(batched.ActivityCounter(), single.ActivityCounter());
                EXPECT_EQ(batched.Window()->ProgressGetPos(kActivityBar),
                          single.Window()->ProgressGetPos(kActivityBar));
            }
        }
    }
}

}  // namespace
