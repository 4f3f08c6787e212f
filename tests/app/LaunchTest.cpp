// Runs started as the accounting application starts them: the launch string,
// the prescribed output path and the notification posted at exit.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "tests/app/ComponentRun.h"

using testsupport::U8;

namespace {

// True when part occurs anywhere in text.
bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// Each case launches the Std edition with message 1234 and a function number. The case checks the
// exit code and that the posted notice carries the function, narrowed to 16 bits, as wParam.
TEST(Launch, NotificationCarriesFunctionAndResult)
{
    // The answers drive the dialog: Escape cancels the run, giving 1, and F12 runs it, giving 0.
    const struct {
        const char* name;
        const char* function;
        const char* answers;
        const char* wParam;
        int result;
    } cases[] = {
        {"cancelled run posts 1", "7", "key Escape\n", "wParam=7 ", 1},
        {"65535 arrives as -1", "65535", "key Escape\n", "wParam=-1 ", 1},
        {"beyond 16 bits keeps the low bits", "65537", "key Escape\n", "wParam=1 ", 1},
        {"completed run posts 0", "1", "key F12\n", "wParam=1 ", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ComponentRun run;
        run.SetAnswers(c.answers);
        const auto result = run.Launch("TaxBridgeStd", {"--message", "1234", "--function", c.function, "--output",
                                                        run.Windows("report.xml")});
        EXPECT_EQ(result.exitCode, c.result) << result.output;
        EXPECT_TRUE(Contains(result.output, std::string("PostMessageA")));
        // The blank after the wParam value keeps "wParam=1" from also matching "wParam=10" or
        // longer values.
        EXPECT_TRUE(Contains(result.output, std::string("message=1234 ") + c.wParam)) << result.output;
    }
}

TEST(Launch, AWindowSystemThatCannotStartStillNotifiesTheLauncher)
{
    // Qt ends the process when it has no platform to show windows on; the
    // launcher is told the run failed and enabled again first.
#if !defined(TAXBRIDGE_HAVE_QT)
    GTEST_SKIP() << "built with TAXBRIDGE_QT=OFF: the editions have no Qt window system to fail";
#endif
    ComponentRun run;
    run.SetAnswers("key F12\n");
    run.SetEnvironment("TAXBRIDGE_UI", "qt");
    run.SetEnvironment("QT_QPA_PLATFORM", "no-such-platform");
    // No --output here: the window system fails before any output matters.
    const auto result = run.Launch("TaxBridgePlus", {"--message", "1234", "--function", "5"});
    EXPECT_EQ(result.exitCode, 2) << result.output;
    EXPECT_TRUE(Contains(result.output, "PostMessageA hwnd=")) << result.output;
    // lParam carries the run's result, 2 for a failure, together with the function number given at
    // launch.
    EXPECT_TRUE(Contains(result.output, "message=1234 wParam=5 lParam=2")) << result.output;
    EXPECT_TRUE(Contains(result.output, "EnableWindow hwnd=")) << result.output;
    // The search for "wParam=1 lParam=0" starts at the first PostMessageA, so it passes only if
    // that text comes after the notice.
    const std::size_t posted = result.output.find("PostMessageA");
    EXPECT_NE(result.output.find("wParam=1 lParam=0", posted), std::string::npos) << "enabled after the notice";
}

TEST(Launch, PrescribedPathWithCommasArrivesWhole)
{
    // The launch string's commas stay in the path, where the path check
    // refuses them. The user cannot change a prescribed path: the run fails.
    ComponentRun run;
    run.SetAnswers("key F12\n");
    // The comma is in a folder name, so the launch string has more than three commas and they all
    // stay in the path.
    const auto result = run.Launch("TaxBridgePlus", {"--output", run.Windows("a,b") + "\\c.xml"});
    EXPECT_EQ(result.exitCode, 2) << result.output;
    EXPECT_TRUE(Contains(result.output, "lParam=2")) << result.output;
    EXPECT_TRUE(run.Shown(U8(u8"データの出力先に不正な文字が含まれています。\n\nアプリケーションを終了します。")));
}

TEST(Launch, PrescribedPathIntoAMissingFolderIsCreatedOnRequest)
{
    ComponentRun run;
    // The second answer says yes to the question whether the missing folder should be created.
    run.SetAnswers("key F12\nanswer yes\n");
    const auto result = run.Launch("TaxBridgePlus", {"--output", run.Windows("new folder") + "\\r.xml"});
    EXPECT_EQ(result.exitCode, 0) << result.output;
    struct stat st {};
    // run.Host gives the host path of the folder that the Windows path named.
    EXPECT_EQ(stat(run.Host("new folder").c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
}

// A plain run first stores first.xml through control 1008. The launched run that follows must not
// overwrite it with its prescribed path.
TEST(Launch, LaunchedRunKeepsTheStoredOutputPath)
{
    ComponentRun run;
    run.SetAnswers("set 1008 " + run.Windows("first.xml") + "\nkey F12\n");
    ASSERT_EQ(run.Run("TaxBridgeStd").exitCode, 0);
    run.SetAnswers("key F12\n");
    const auto result = run.Launch("TaxBridgeStd", {"--output", run.Windows("prescribed.xml")});
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const std::string settings = testsupport::ReadFile(run.SettingsFile("TaxBridgeStd"));
    // The "\n" after the path shows that the stored line holds the whole path and nothing more.
    EXPECT_TRUE(Contains(settings, run.Windows("first.xml") + "\n")) << settings;
    EXPECT_FALSE(Contains(settings, "prescribed.xml")) << settings;
}

TEST(Launch, WithoutTheThirdCommaNothingIsPosted)
{
    ComponentRun run;
    run.SetAnswers("key Escape\n");
    // The string has only two commas, so it is not a launch. Escape gives 1, and no notify event
    // may appear in the transcript.
    const auto result = run.Run("TaxBridgeStd", {"12345,1234,1"});
    EXPECT_EQ(result.exitCode, 1) << result.output;
    for (const auto& entry : run.Transcript()) {
        EXPECT_NE(entry.at("event"), "notify");
    }
}

TEST(Launch, LauncherRefusesAWindowFolderOthersCanWriteAndSaysWhy)
{
    // Anyone who can write to the folder could read or replace the result;
    // the launcher starts nothing and names the folder.
    ComponentRun run;
    run.SetAnswers("key F12\n");
    const std::string shared = run.Host("shared");
    // mkdir's mode is reduced by the umask, so chmod sets 0777 exactly afterwards to make the
    // folder writable by everyone.
    ASSERT_EQ(mkdir(shared.c_str(), 0700), 0);
    ASSERT_EQ(chmod(shared.c_str(), 0777), 0);
    run.SetEnvironment("TAXBRIDGE_RUNTIME_DIR", shared);
    const auto result = run.Launch("TaxBridgePlus", {"--output", run.Windows("r.xml")});
    EXPECT_EQ(result.exitCode, 70) << result.output;
    EXPECT_TRUE(Contains(result.output, "cannot create the launching window: the folder " + shared +
                                            " can be written by other users"))
        << result.output;
    // No line may show the component's command, which proves it was never started.
    EXPECT_FALSE(Contains(result.output, "/TaxBridgePlus ")) << "the component is not started";
    EXPECT_FALSE(testsupport::FileExists(run.Host("r.xml")));
}

TEST(Launch, OverlongPrescribedPathIsRefusedNotCut)
{
    ComponentRun run;
    // 300 letters plus ".xml" in the run's folder. No answers are set, because the run must stop
    // before the dialog needs any.
    const std::string path = run.Windows(std::string(300, 'p') + ".xml");
    const auto result = run.Launch("TaxBridgeWing", {"--output", path});
    EXPECT_EQ(result.exitCode, 2) << result.output;
    EXPECT_TRUE(run.Shown(U8(u8"起動パラメータの出力先が長すぎます。\n\nアプリケーションを終了します。")));
}

}  // namespace

namespace {

TEST(Launch, AnAnswersFileErrorIsNeverReportedAsCompleted)
{
    ComponentRun run;
    // An unknown answers command fails the run. The notice must say 2 and never 0.
    run.SetAnswers("frobnicate the dialog\n");
    const auto result = run.Launch("TaxBridgeStd", {"--output", run.Windows("r.xml")});
    EXPECT_EQ(result.exitCode, 2) << result.output;
    EXPECT_NE(result.output.find("lParam=2"), std::string::npos) << result.output;
}

}  // namespace

namespace {

TEST(Launch, AnAnswersFileThatNeverEndsStopsTheRunWithItsLine)
{
    ComponentRun run;
    // /dev/zero gives an endless first line with no newline, so reading must stop at a length
    // limit instead of waiting forever.
    run.SetEnvironment("TAXBRIDGE_ANSWERS", "/dev/zero");
    const auto result = run.Launch("TaxBridgeStd", {"--output", run.Windows("r.xml")});
    EXPECT_EQ(result.exitCode, 2) << result.output;
    EXPECT_NE(result.output.find("answers file /dev/zero, line 1: the line is longer than"), std::string::npos)
        << result.output;
    EXPECT_NE(result.output.find("lParam=2"), std::string::npos) << result.output;
}

}  // namespace
