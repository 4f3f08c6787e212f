// The window system a process gets when its tests or tools install none: the
// choice set at start makes it on first use, once; before that, whether the
// run speaks on the console is asked of the choice without making anything.
#include <memory>
#include <stdexcept>

#include <gtest/gtest.h>

#include "platform/WindowSystem.h"
#include "platform/choice/WindowSystemChoice.h"
#include "platform/memory/MemoryWindowSystem.h"

namespace {

int g_made = 0;
int g_asked = 0;

std::unique_ptr<platform::WindowSystem> MakeCounted()
{
    ++g_made;
    return std::make_unique<platform::MemoryWindowSystem>(platform::AnswersFile());
}

bool SpeaksCounted()
{
    ++g_asked;
    return true;
}

// No window system installed, and the choice the test sets; the process's
// own choice and window system come back afterwards.
class CurrentWindowSystemTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_previous = platform::InstallWindowSystem(nullptr);
        g_made = 0;
        g_asked = 0;
    }
    void TearDown() override
    {
        platform::ChooseWindowSystemFromEnvironment();
        platform::InstallWindowSystem(std::move(m_previous));
    }

private:
    std::unique_ptr<platform::WindowSystem> m_previous;
};

TEST_F(CurrentWindowSystemTest, TheChoiceMakesTheWindowSystemOnFirstUseOnly)
{
    platform::SetWindowSystemChoice({MakeCounted, SpeaksCounted});
    EXPECT_TRUE(platform::ConsoleSpeaks());
    EXPECT_EQ(g_made, 0) << "finding out whether the run speaks made a window system";
    platform::WindowSystem& first = platform::CurrentWindowSystem();
    EXPECT_EQ(&platform::CurrentWindowSystem(), &first);
    EXPECT_EQ(g_made, 1);
    // Once made, the window system answers for itself (a quiet one here).
    EXPECT_FALSE(platform::ConsoleSpeaks());
    EXPECT_EQ(g_asked, 1);
}

TEST_F(CurrentWindowSystemTest, WithoutAChoiceNothingIsMadeAndNothingSpeaks)
{
    platform::SetWindowSystemChoice({});
    EXPECT_FALSE(platform::ConsoleSpeaks());
    EXPECT_THROW(platform::CurrentWindowSystem(), std::logic_error);
    // An installed window system needs no choice.
    platform::InstallWindowSystem(std::make_unique<platform::MemoryWindowSystem>(platform::AnswersFile()));
    EXPECT_NO_THROW(platform::CurrentWindowSystem());
}

}  // namespace
