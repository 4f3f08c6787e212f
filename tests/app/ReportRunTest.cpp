// Journal-mode runs that write the report file Kestrel imports: where it
// lands, its frame, the product information, and a path that can take no
// report.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "tests/app/ComponentRun.h"

using testsupport::U8;

namespace {

const std::string kCompleted = U8(u8"消費税情報の出力が終了しました。\n\nアプリケーションを終了します。");

bool StartsWith(const std::string& text, const std::string& start)
{
    return text.compare(0, start.size(), start) == 0;
}

bool EndsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

TEST(ReportRun, JournalModeWritesTheWholeReport)
{
    ComponentRun run;
    run.SetAnswers("set 1008 " + run.Windows("report.xml") + "\nkey F12\n");
    const auto result = run.Run("TaxBridgePlus");
    ASSERT_EQ(result.exitCode, 0) << result.output;
    EXPECT_TRUE(run.Shown(kCompleted));
    const std::string report = testsupport::ReadFile(run.Host("report.xml"));
    // Narrow literals here are Shift_JIS, as the report is.
    EXPECT_TRUE(StartsWith(report, "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\r\n<REPORT>\r\n\t<SYSTEM>\r\n"));
    EXPECT_TRUE(EndsWith(report, "\t\t</KANPUK>\r\n\t</DATA>\r\n</REPORT>\r\n"));
    EXPECT_TRUE(Contains(report, "\t\t<PROGRAMNAME>ミズナラ１９</PROGRAMNAME>\r\n"));
    EXPECT_TRUE(Contains(report, "\t\t<PROGRAMVER>19.00.05</PROGRAMVER>\r\n"));
    EXPECT_TRUE(Contains(report, "\t\t<FUNCTIONID>1</FUNCTIONID>\r\n"));
    EXPECT_FALSE(Contains(report, "/>")) << "no self-closing tags";
}

TEST(ReportRun, WithoutProductInformationTheEditionNamesItself)
{
    const struct {
        const char* edition;
        const char* name;
    } cases[] = {{"TaxBridgePlus", "ミズナラ１９ Plus"}, {"TaxBridgeStd", "ミズナラ１９"}, {"TaxBridgeWing", "ミズナラ１９ Wing"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.edition);
        ComponentRun run;
        run.SetSupportInfo(std::nullopt);
        run.SetAnswers("set 1008 " + run.Windows("report.xml") + "\nkey F12\n");
        ASSERT_EQ(run.Run(c.edition).exitCode, 0);
        const std::string report = testsupport::ReadFile(run.Host("report.xml"));
        EXPECT_TRUE(Contains(report, std::string("\t\t<PROGRAMNAME>") + c.name + "</PROGRAMNAME>\r\n"));
    }
}

TEST(ReportRun, AReportOnADeviceOrPipeIsRefusedBeforeAnythingIsWritten)
{
    // A device takes no report: /dev/full would swallow it with an error,
    // /dev/null without one, and a named pipe would hold the run until a
    // reader comes. The user is told and may choose another path; a
    // launcher's path cannot be changed, so that run fails. A disk that
    // fills up is simulated with a file-size limit in the fault runs.
    const std::string notAFile =
        U8(u8"指定された出力先は通常のファイルではない(名前付きパイプ、デバイスなど)ため、出力先に指定できません。");
    const struct {
        const char* name;
        bool prescribed;
        const char* path;  // "@": a named pipe in the run's folder
        std::string message;
        int result;
    } cases[] = {
        {"a device typed in the dialog, the user cancels", false, "Z:\\dev\\full",
         notAFile + U8(u8"\n\n出力先を再入力してください。"), 1},
        {"a device prescribed by the launcher", true, "Z:\\dev\\full",
         notAFile + U8(u8"\n\nアプリケーションを終了します。"), 2},
        {"a device that swallows everything", true, "Z:\\dev\\null",
         notAFile + U8(u8"\n\nアプリケーションを終了します。"), 2},
        {"a named pipe typed in the dialog", false, "@", notAFile + U8(u8"\n\n出力先を再入力してください。"), 1},
        {"a named pipe prescribed by the launcher", true, "@", notAFile + U8(u8"\n\nアプリケーションを終了します。"), 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.path[0] == 'Z' && geteuid() != 0) {
            // Z: is the host's root, whose drive check only root passes.
            std::printf("skipped for this user: %s (Z: is refused first)\n", c.name);
            continue;
        }
        ComponentRun run;
        std::string path = c.path;
        if (path == "@") {
            ASSERT_EQ(mkfifo(run.Host("pipe.xml").c_str(), 0600), 0);
            path = run.Windows("pipe.xml");
        }
        testsupport::ProcessResult result;
        if (c.prescribed) {
            run.SetAnswers("key F12\n");
            result = run.Launch("TaxBridgeStd", {"--output", path});
        } else {
            run.SetAnswers("set 1008 " + path + "\nkey F12\n");
            result = run.Run("TaxBridgeStd");
        }
        EXPECT_EQ(result.exitCode, c.result) << result.output;
        EXPECT_TRUE(run.Shown(c.message)) << testing::PrintToString(run.MessageTexts());
        for (const std::string& text : run.MessageTexts()) {
            EXPECT_FALSE(Contains(text, U8(u8"出力を続けますか"))) << "nothing was written";
        }
        EXPECT_FALSE(run.Shown(kCompleted));
        EXPECT_FALSE(testsupport::FileExists(run.SettingsFile("TaxBridgeStd"))) << "a failed run remembers nothing";
    }
}

}  // namespace
