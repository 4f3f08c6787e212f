// An error that escapes the steps of the run ends it as failed; memory
// running out is also told to the user, who would otherwise see the run
// vanish without a word.
#include <gtest/gtest.h>

#include <memory>
#include <new>
#include <stdexcept>

#include "app/TaxLinkApp.h"
#include "platform/WindowSystem.h"
#include "platform/memory/MemoryWindowSystem.h"
#include "tests/support/TestSupport.h"

using testsupport::U8;

namespace {

// The run of the application object, with its steps raising an error.
class FailingRun : public TaxLinkApp {
public:
    FailingRun(std::function<void()> raise) : TaxLinkApp(EditionStd(), ""), m_raise(std::move(raise)) {}

protected:
    win32::BOOL RunSteps() override
    {
        m_raise();
        return win32::TRUE;
    }

private:
    std::function<void()> m_raise;
};

TEST(RunFailure, AnEscapingErrorFailsTheRunAndMemoryExhaustionIsTold)
{
    const std::string outOfMemory =
        U8(u8"メモリが不足しているため、消費税情報の出力を続けられませんでした。\n\n"
           u8"他のアプリケーションを終了してから、もう一度実行してください。\nアプリケーションを終了します。");
    const struct {
        const char* name;
        std::function<void()> raise;
        std::vector<std::string> messages;
    } cases[] = {
        {"memory exhausted", [] { throw std::bad_alloc(); }, {outOfMemory}},
        {"an array too large to allocate", [] { throw std::bad_array_new_length(); }, {outOfMemory}},
        {"another error", [] { throw std::runtime_error("answers file: line 3"); }, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::ScratchDir dir;
        testsupport::ScopedEnv transcript("TAXBRIDGE_TRANSCRIPT", dir / "transcript.jsonl");
        testsupport::ScopedEnv answers("TAXBRIDGE_ANSWERS", nullptr);
        auto previous = platform::InstallWindowSystem(std::make_unique<platform::MemoryWindowSystem>());
        FailingRun app(c.raise);
        EXPECT_EQ(app.InitInstance(), win32::FALSE);
        EXPECT_EQ(app.m_nResult, TaxLinkApp::kFailed);
        std::vector<std::string> shown;
        if (testsupport::FileExists(dir / "transcript.jsonl")) {
            for (auto& entry : testsupport::ReadTranscript(dir / "transcript.jsonl")) {
                if (entry["event"] == "messagebox") {
                    shown.push_back(entry["text"]);
                    EXPECT_EQ(entry["caption"], U8(u8"消費税"));
                    EXPECT_EQ(entry["icon"], "warning");
                }
            }
        }
        EXPECT_EQ(shown, c.messages);
        platform::InstallWindowSystem(std::move(previous));
    }
}

}  // namespace
