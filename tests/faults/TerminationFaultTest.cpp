// A run that is told to end (SIGTERM from a shutdown or a scheduler, SIGHUP
// when its terminal goes, SIGINT from Ctrl-C) while it waits in a message
// box: it ends at once as failed and tells the launcher result 2, enabling
// it again. (What the signal does to a half-written report is shown where
// the handler is: tests/platform/TerminationSignalsTest.cpp.)
#include <gtest/gtest.h>

#include <signal.h>

#include <thread>

#include "tests/faults/FaultRun.h"

using namespace faults;
using testsupport::ReadFile;
using testsupport::U8;

namespace {

// The process started by the process pid (the component under `mizunara
// launch`); 0 when there is none yet.
pid_t ChildOf(pid_t pid)
{
    const std::string children =
        ReadFile("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children");
    return children.empty() ? 0 : static_cast<pid_t>(std::stol(children));
}

TEST(TerminationFaults, ASignalEndsARunWaitingInAMessageBoxAsFailed)
{
    // Past-results data: the dialog refuses it with a message as it opens.
    // Real (offscreen) message boxes wait for their delayed answer, so the
    // run waits inside that message box when the signal comes.
    constexpr int kAnswerDelayMilliseconds = 5000;
    const struct {
        const char* name;
        int signal;
    } cases[] = {
        {"SIGTERM", SIGTERM},
        {"SIGHUP", SIGHUP},
        {"SIGINT", SIGINT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ComponentRun run;
        run.Sql("UPDATE company_data SET data_kind = 99;");
        run.SetAnswers("");
        const Environment env = RunEnvironment(run, {{"TAXBRIDGE_UI", "qt"},
                                                     {"QT_QPA_PLATFORM", "offscreen"},
                                                     {"TAXBRIDGE_ANSWERS_DELAY", std::to_string(kAnswerDelayMilliseconds)}});
        Child launcher(run.Host("bin/mizunara"), {"launch", "TaxBridgeStd", "--function", "9"}, env, run.Host(""),
                       run.Host("launcher.txt"));
        pid_t component = 0;
        bool held = false;
        for (int i = 0; i < 2000 && !held; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            component = component != 0 ? component : ChildOf(launcher.Pid());
            held = component != 0 && Contains(ReadFile(run.Host("transcript.jsonl")), "\"dialog-open\"");
        }
        ASSERT_TRUE(held) << "the dialog never opened";
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        ASSERT_EQ(kill(component, c.signal), 0);
        // Promptly: long before the message box would have been answered.
        const auto result = launcher.Finish(kAnswerDelayMilliseconds / 1000 - 2);
        EXPECT_EQ(result.exitCode, 2) << result.output;
        EXPECT_TRUE(Contains(result.output, "message=32769 wParam=9 lParam=2")) << result.output;
        const std::size_t posted = result.output.find("PostMessageA");
        ASSERT_NE(posted, std::string::npos) << result.output;
        EXPECT_NE(result.output.find("EnableWindow", posted), std::string::npos) << "enabled after the notice";
        const std::string transcript = ReadFile(run.Host("transcript.jsonl"));
        EXPECT_TRUE(Contains(transcript, "{\"event\":\"exit\",\"result\":2,\"meaning\":\"failed\"}")) << transcript;
        EXPECT_FALSE(Contains(transcript, U8(u8"過去実績データ"))) << "the message box was never answered";
    }
}

}  // namespace
