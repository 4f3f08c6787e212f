// Runs for a current user the engine cannot name: the run ends as failed
// with a message that names the user or where the user came from, never
// with the refusal of exempt data that an empty selection would read as.
#include <gtest/gtest.h>

#include "tests/faults/FaultRun.h"

using namespace faults;
using testsupport::U8;

namespace {

TEST(CurrentUserFaults, AUserTheEngineCannotNameStopsTheRunSayingWhy)
{
    struct Case {
        const char* name;
        std::string user;     // LEDGER_USER, UTF-8
        std::string message;  // UTF-8, part of the message
    };
    const Case cases[] = {
        {"over 64 bytes", std::string(65, 'U'), "LEDGER_USER"},
        {"without a Shift_JIS form", U8(u8"利用者\U0001F600"), "LEDGER_USER"},
        {"without a sys_user row", "NOBODY", "NOBODY"},
    };
    const std::string exempt = U8(u8"免税");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ComponentRun run;
        run.SetAnswers("set 1008 " + run.Windows("report.xml") + "\nkey F12\n");
        RunOptions options;
        options.env = {{"LEDGER_USER", c.user}};
        const auto result = RunComponent(run, "TaxBridgeStd", {}, options);
        EXPECT_EQ(result.exitCode, 2) << result.output;
        const std::vector<std::string> messages = run.MessageTexts();
        ASSERT_EQ(messages.size(), 1u) << testing::PrintToString(messages);
        EXPECT_TRUE(Contains(messages.front(), c.message)) << messages.front();
        EXPECT_FALSE(Contains(messages.front(), exempt)) << messages.front();
        EXPECT_FALSE(testsupport::FileExists(run.Host("report.xml")));
    }
}

}  // namespace
