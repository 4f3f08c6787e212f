// Journal-mode runs that write the report file Kestrel imports: where it
// lands, its frame, the product information, and a report that cannot be
// written completely.
#include <gtest/gtest.h>

#include "tests/app/ComponentRun.h"

using testsupport::U8;

namespace {

const std::string kSystemPrompt = U8(u8"システム情報の出力に失敗しました。\n\n出力を続けますか？");
const std::string kBasicPrompt = U8(u8"基本情報の出力に失敗しました。\n\n出力を続けますか？");
const std::string kDataPrompt = U8(u8"連動情報の出力に失敗しました。\n\n出力を続けますか？");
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

TEST(ReportRun, AReportOnAFullDeviceNeverEndsAsCompleted)
{
    const struct {
        const char* name;
        const char* answers;  // after the overwrite question of the existing device
        std::vector<std::string> prompts;
        bool incompleteWarning;
    } cases[] = {
        {"No at the first prompt stops the output", "answer no\n", {kSystemPrompt}, false},
        {"Yes to every prompt still fails the run", "answer yes\nanswer yes\nanswer yes\n",
         {kSystemPrompt, kBasicPrompt, kDataPrompt}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ComponentRun run;
        run.SetAnswers(std::string("set 1008 Z:\\dev\\full\nkey F12\nanswer yes\n") + c.answers);
        const auto result = run.Run("TaxBridgeStd");
        EXPECT_EQ(result.exitCode, 2) << result.output;
        std::vector<std::string> prompts;
        bool warned = false;
        for (const std::string& text : run.MessageTexts()) {
            if (Contains(text, U8(u8"出力を続けますか"))) {
                prompts.push_back(text);
            }
            warned = warned || Contains(text, U8(u8"不完全"));
        }
        EXPECT_EQ(prompts, c.prompts);
        EXPECT_EQ(warned, c.incompleteWarning);
        EXPECT_FALSE(run.Shown(kCompleted));
        EXPECT_FALSE(testsupport::FileExists(run.SettingsFile("TaxBridgeStd"))) << "a failed run remembers nothing";
    }
}

}  // namespace
