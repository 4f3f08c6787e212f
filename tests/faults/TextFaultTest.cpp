// Texts under faults: company names, product names and paths with double-
// byte characters whose second byte is 0x5C (表 95 5C, ソ 83 5C, 十 8F 5C,
// 能 94 5C), XML metacharacters, half-width katakana, and characters without
// a Shift_JIS form. The report stays well-formed with every text whole and
// escaped, a 0x5C second byte is never taken for a folder separator, and a
// character that cannot be written is refused with a message, never replaced.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <optional>

#include "tests/faults/FaultRun.h"

using namespace faults;
using testsupport::ReadFile;
using testsupport::U8;

namespace {

std::string Quoted(const std::string& utf8)
{
    std::string quoted;
    for (const char c : utf8) {
        quoted += c;
        if (c == '\'') {
            quoted += '\'';
        }
    }
    return "'" + quoted + "'";
}

void ExpectWellFormed(const std::string& report)
{
    std::string badLine;
    EXPECT_TRUE(TextsEscaped(report, &badLine)) << badLine;
    EXPECT_TRUE(EndsWith(report, "</REPORT>\r\n"));
    EXPECT_EQ(report.find("\xFC\xFC"), std::string::npos) << "a character was replaced";
}

TEST(TextFaults, CompanyNamesReachTheReportWholeAndEscaped)
{
    // Narrow literals are Shift_JIS: the expected values are the report's bytes.
    const struct {
        const char* name;
        const char8_t* companyName;  // as the ledger stores it
        const char* expected;        // KOMONSAKINAME
    } cases[] = {
        {"second bytes 0x5C", u8"表ソ十能", "表ソ十能"},
        {"a name that ends with a second byte 0x5C", u8"株式会社能", "株式会社能"},
        {"a backslash of its own after them", u8"表ソ\\", "表ソ＼"},
        {"XML metacharacters", u8"A&B<C>\"D'E", "Ａ＆Ｂ＜Ｃ＞＂Ｄ＇Ｅ"},
        {"half-width katakana with voiced marks", u8"ｶﾞｷﾞﾊﾟﾋﾟｿ", "ガギパピソ"},
        {"a name longer than 32 bytes", u8"ABCDEFGHIJKLMNOP表", "ＡＢＣＤＥＦＧＨＩＪＫＬＭＮＯＰ"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ComponentRun run;
        run.Sql("UPDATE company_data SET company_name = " + Quoted(U8(c.companyName)) + ";");
        run.SetAnswers("set 1008 " + run.Windows("report.xml") + "\nkey F12\n");
        const auto result = RunComponent(run, "TaxBridgeStd");
        ASSERT_EQ(result.exitCode, 0) << result.output;
        const std::string report = ReadFile(run.Host("report.xml"));
        EXPECT_EQ(ElementValue(report, "KOMONSAKINAME"), c.expected);
        ExpectWellFormed(report);
    }
}

TEST(TextFaults, ProductNamesFromOutsideAreEscapedAndFitTheirLine)
{
    const struct {
        const char* name;
        std::string productName;  // Shift_JIS, as SUPPORT.INF holds it
        std::string expected;     // PROGRAMNAME
    } cases[] = {
        {"XML metacharacters", "A&B<C>\"D'E", "A&amp;B&lt;C&gt;&quot;D&apos;E"},
        {"second bytes 0x5C", "表ソ十能", "表ソ十能"},
        {"ampersands beyond the line", std::string(300, '&'), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ComponentRun run;
        run.SetSupportInfo("[=製品名=]" + c.productName + "\r\n[=製品ﾊﾞｰｼﾞｮﾝ=]19.00.05\r\n");
        run.SetAnswers("set 1008 " + run.Windows("report.xml") + "\nkey F12\n");
        const auto result = RunComponent(run, "TaxBridgeStd");
        ASSERT_EQ(result.exitCode, 0) << result.output;
        const std::string report = ReadFile(run.Host("report.xml"));
        ExpectWellFormed(report);
        const std::string value = ElementValue(report, "PROGRAMNAME");
        if (!c.expected.empty()) {
            EXPECT_EQ(value, c.expected);
        } else {
            // Cut at a whole entity, the line within its 255 bytes.
            EXPECT_GT(value.size(), 100u);
            EXPECT_LE(value.size() + std::string("\t\t<PROGRAMNAME></PROGRAMNAME>\r\n").size(), 255u);
            EXPECT_EQ(value.size() % 5, 0u) << value;
        }
    }
}

TEST(TextFaults, PathsWithSecondBytes0x5CAreSplitOnlyAtRealBackslashes)
{
    const struct {
        const char* name;
        const char8_t* outputFolder;    // below the scratch folder; made by the run on request
        const char8_t* settingsFolder;  // below the scratch folder
    } cases[] = {
        {"one new folder", u8"表", u8"設定"},
        {"two new folders ending in 0x5C", u8"表ソ/十能", u8"ソ"},
        {"a name of second bytes only", u8"能能能/表表", u8"十十/能"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ComponentRun run;
        std::string outputWindows = U8(c.outputFolder);
        std::replace(outputWindows.begin(), outputWindows.end(), '/', '\\');
        std::string settingsWindows = U8(c.settingsFolder);
        std::replace(settingsWindows.begin(), settingsWindows.end(), '/', '\\');
        run.SetEngineSetting("settings_folder", run.Windows(settingsWindows) + "\\");
        const std::string output = run.Windows(outputWindows) + U8(u8"\\ソ十.xml");
        run.SetAnswers("set 1008 " + output + "\nkey F12\nanswer yes\n");
        const auto result = RunComponent(run, "TaxBridgeStd");
        ASSERT_EQ(result.exitCode, 0) << result.output;
        EXPECT_TRUE(LooksComplete(run.Host(U8(c.outputFolder) + U8(u8"/ソ十.xml"))));
        const std::string settings = ReadFile(run.Host(U8(c.settingsFolder) + "/TaxBridgeStd.env"));
        // The settings line holds the path in Shift_JIS.
        EXPECT_NE(settings.find(":0/4/3/"), std::string::npos) << settings;
        EXPECT_TRUE(EndsWith(settings, "\\ソ十.xml\n")) << settings;
    }
}

TEST(TextFaults, ACompanyNameThatCannotBeReadStopsTheRunWithAMessage)
{
    struct Case {
        const char* name;
        std::string companyName;  // UTF-8
        std::string message;      // UTF-8, part of the message
    };
    const Case cases[] = {
        {"a character without a Shift_JIS form", U8(u8"\U0001F600商事"), U8(u8"Shift_JISで表せない文字")},
        // XML cannot carry them: the report would be no valid XML.
        {"a control character", U8(u8"ミズナラ\x01商事"), U8(u8"制御文字")},
        {"a line feed", U8(u8"ミズナラ\n商事"), U8(u8"制御文字")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ComponentRun run;
        run.Sql("UPDATE company_data SET company_name = " + Quoted(c.companyName) + ";");
        run.SetAnswers("set 1008 " + run.Windows("report.xml") + "\nkey F12\n");
        const auto result = RunComponent(run, "TaxBridgeStd");
        EXPECT_EQ(result.exitCode, 2) << result.output;
        const std::vector<std::string> messages = run.MessageTexts();
        ASSERT_FALSE(messages.empty());
        EXPECT_TRUE(Contains(messages.front(), c.message)) << messages.front();
        EXPECT_TRUE(Contains(messages.front(), "company_data.company_name")) << messages.front();
        // The data is not taken for other data (an empty record reads as exempt).
        EXPECT_EQ(messages.size(), 1u) << testing::PrintToString(messages);
        EXPECT_FALSE(testsupport::FileExists(run.Host("report.xml")));
    }
}

}  // namespace
