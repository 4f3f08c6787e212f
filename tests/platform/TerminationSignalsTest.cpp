// What a termination signal does inside a run, shown in a child process: the
// half-written replacement goes and the earlier file stays, the launcher
// gets the prepared notification (once), and the exit code is the result.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "platform/File.h"
#include "platform/LauncherWindow.h"
#include "platform/TerminationSignals.h"
#include "tests/support/TestSupport.h"

using testsupport::ScopedEnv;

namespace {

namespace fs = std::filesystem;

// Each test gets a scratch folder that serves as the runtime folder and holds the transcript, runs
// with no TAXBRIDGE_DRIVES, and has a LauncherWindow whose handle the prepared notice targets;
// Received reads back whatever the children posted to that window.
class TerminationSignalsTest : public ::testing::Test {
protected:
    // Runs body in a child process that has the handlers installed and then
    // raises the signal; returns the child's exit code (-1: no normal exit).
    int RunChild(const std::function<void()>& body, int signal)
    {
        // The signal is raised only in the forked child, so the parent survives to inspect the
        // window, the report and the transcript that the child left behind.
        const pid_t child = fork();
        if (child == 0) {
            // The handlers are installed before body runs, so that whatever body prepares is
            // already in place when the signal arrives.
            platform::InstallTerminationHandlers();
            body();
            raise(signal);
            // 100 is kept apart from the results 0, 1 and 2 that the cases expect, so a handler
            // that returned, or a signal that was ignored, shows up as a wrong exit code.
            _exit(100);  // the signal did not end the process
        }
        int status = 0;
        waitpid(child, &status, 0);
        // A handler that exits with the prepared result 2 yields 2; a child killed by the signal
        // itself did not exit normally and yields -1.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    platform::FailureNotice Notice(std::int32_t result) const
    {
        platform::FailureNotice notice;
        notice.window = m_window.Handle();
        // The notice posts this message with wParam -1 and the result as lParam, so Notice(2) is
        // expected to arrive as "PostMessageA 32769 -1 2".
        notice.message = 32769;
        notice.wParam = -1;
        notice.result = result;
        // This transcript line is what the test later expects to find, alone, in transcript.jsonl
        // after the signal.
        notice.transcriptLines = {"{\"event\":\"exit\",\"result\":" + std::to_string(result) + "}"};
        return notice;
    }

    std::vector<std::string> Received()
    {
        std::vector<std::string> calls;
        // The loop drains the window until a Receive finds nothing, and formats each call as "name
        // message wParam lParam" so that whole sequences compare as strings.
        while (const auto call = m_window.Receive(0)) {
            calls.push_back(call->call + " " + std::to_string(call->message) + " " + std::to_string(call->wParam) +
                            " " + std::to_string(call->lParam));
        }
        return calls;
    }

    std::string Host(const std::string& name) const { return m_dir / name; }

    testsupport::ScratchDir m_dir;
    ScopedEnv m_drives{"TAXBRIDGE_DRIVES", nullptr};
    // Members are initialised in declaration order, so m_dir exists before these ScopedEnv members
    // read its path.
    ScopedEnv m_runtime{"TAXBRIDGE_RUNTIME_DIR", m_dir.Path()};
    ScopedEnv m_transcript{"TAXBRIDGE_TRANSCRIPT", (m_dir / "transcript.jsonl")};
    platform::LauncherWindow m_window;
};

TEST_F(TerminationSignalsTest, AHalfWrittenReportGoesAndTheLauncherIsToldTheRunFailed)
{
    ASSERT_NE(m_window.Handle(), 0u);
    const std::vector<std::string> failureNotice = {"SetForegroundWindow 0 0 0", "EnableWindow 0 1 0",
                                                    "PostMessageA 32769 -1 2", "EnableWindow 0 1 0"};
    // Every signal starts from a fresh earlier report and no transcript, so leftovers from one
    // iteration cannot satisfy the checks of the next.
    for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(strsignal(signal));
        testsupport::WriteFile(Host("report.xml"), "the earlier report");
        fs::remove(Host("transcript.jsonl"));
        const std::string path = testsupport::WindowsPath(Host("report.xml"));
        const int exitCode = RunChild(
            [&] {
                platform::PrepareFailureNotice(Notice(2));
                platform::File file;
                // With modeReplace the checks below expect the data to land somewhere other than
                // report.xml until it is finished: after the signal, report.xml still holds its
                // earlier text and no name beginning with ".report.xml" is left.
                file.Open(path.c_str(), platform::File::modeCreate | platform::File::modeWrite |
                                            platform::File::modeReplace);
                file.Write("<REPORT>", 8);
            },
            signal);
        // The exit code is the prepared result 2, the same for all three signals.
        EXPECT_EQ(exitCode, 2);
        // The four calls arrive in a fixed order: foreground, enable, the post carrying lParam 2,
        // then enable again.
        EXPECT_EQ(Received(), failureNotice);
        EXPECT_EQ(testsupport::ReadFile(Host("report.xml")), "the earlier report");
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(m_dir.Path())) {
            names.push_back(entry.path().filename().string());
        }
        EXPECT_EQ(std::count_if(names.begin(), names.end(),
                                [](const std::string& name) { return name.rfind(".report.xml", 0) == 0; }),
                  0)
            << "the half-written report stayed";
        EXPECT_EQ(testsupport::ReadFile(Host("transcript.jsonl")), "{\"event\":\"exit\",\"result\":2}\n");
    }
}

TEST_F(TerminationSignalsTest, TheNotificationIsSentOnceAndTheExitCodeIsTheResultSent)
{
    const struct {
        const char* name;
        std::function<void()> body;
        std::vector<std::string> calls;
        int exitCode;
    } cases[] = {
        {"before the run notified: the failure", [this] { platform::PrepareFailureNotice(Notice(2)); },
         {"SetForegroundWindow 0 0 0", "EnableWindow 0 1 0", "PostMessageA 32769 -1 2", "EnableWindow 0 1 0"}, 2},
        {"after the run notified 0: nothing more, and 0",
         [this] {
             platform::PrepareFailureNotice(Notice(2));
             // If BeginExitNotification refuses, the child exits with 101, which fails the case's
             // expected 0.
             if (!platform::BeginExitNotification()) {
                 _exit(101);
             }
             platform::EndExitNotification(0);
         },
         {}, 0},
        {"the run's result is known: that result", [this] { platform::PrepareFailureNotice(Notice(1)); },
         {"SetForegroundWindow 0 0 0", "EnableWindow 0 1 0", "PostMessageA 32769 -1 1", "EnableWindow 0 1 0"}, 1},
        {"no launcher: nothing sent, still failed",
         [] { platform::PrepareFailureNotice(platform::FailureNotice{}); }, {}, 2},
    };
    // Cases: a prepared failure is sent; a run that already began and ended its own exit
    // notification with 0 gets nothing further and exits 0; result 1 is sent and used as the exit
    // code; an empty FailureNotice has no window, so no calls arrive, yet the exit code is still
    // 2.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RunChild(c.body, SIGTERM), c.exitCode);
        EXPECT_EQ(Received(), c.calls);
    }
}

}  // namespace
