// `mizunara report show` and `mizunara report --check` on the reports of
// whole runs in both modes: each figure stands under its Japanese label in
// the column of its rate, codes read as words, and the check passes.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/app/ComponentRun.h"

using testsupport::ProcessResult;
using testsupport::RunProcess;
using testsupport::U8;

namespace {

// Terminal columns of UTF-8 text: the Japanese of the labels (U+3000 and
// above) takes two, everything else one.
int Columns(const std::string& text)
{
    // Continuation bytes are skipped by the length that the lead byte gives, and only lead bytes
    // are counted. Leads of 0xE3 and above start code points at U+3000 or higher. Example: "8 %"
    // takes 3 columns, and "税抜" takes 6 bytes but 4 columns.
    int columns = 0;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        columns += lead >= 0xE3 ? 2 : 1;
        i += length;
    }
    return columns;
}

std::vector<std::string> Lines(const std::string& text)
{
    // getline drops each "\n", keeps a last line that has none, and keeps empty lines as empty
    // strings. ExpectShown reads those empty lines as the end of a table.
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// A figure the view must show: the row label, the heading of its column
// (empty for the label-value lines of SYSTEM and BASIC) and the text.
struct Shown {
    std::string label;
    std::string column;
    std::string text;
};

// Finds the row under the table whose title line starts with title and
// checks that the text ends where the column heading ends.
void ExpectShown(const std::string& view, const std::string& title, const Shown& shown)
{
    SCOPED_TRACE(title + " / " + shown.label + " / " + shown.column);
    const std::vector<std::string> lines = Lines(view);
    std::size_t at = 0;
    // Titles are matched as prefixes of a line, and the first table that matches is taken.
    while (at < lines.size() && lines[at].rfind(title, 0) != 0) {
        ++at;
    }
    ASSERT_LT(at, lines.size()) << "no table " << title << "\n" << view;
    if (shown.column.empty()) {
        // For label-value lines, the scan runs until the blank line. The label must be followed by
        // a blank, so a label that only starts the same way does not match.
        for (std::size_t i = at + 1; i < lines.size() && !lines[i].empty(); ++i) {
            if (lines[i].rfind("  " + shown.label + " ", 0) == 0) {
                // The substring after the last blank before the text must equal the text, so the
                // text has to stand last on the line, right after a blank.
                EXPECT_EQ(lines[i].substr(lines[i].find_last_of(' ', lines[i].find(shown.text)) + 1), shown.text)
                    << lines[i];
                return;
            }
        }
        ADD_FAILURE() << "no line " << shown.label << "\n" << view;
        return;
    }
    // The column headings are the line right after the title.
    const std::string& heading = lines[at + 1];
    const std::size_t headingAt = heading.find(shown.column);
    ASSERT_NE(headingAt, std::string::npos) << heading;
    // Rows are aligned to where their heading ends, counted in terminal columns because the labels
    // are multi-byte. Example: if "8 %" ends at column 40 of the heading, the figure must end at
    // column 40 of its row.
    const int end = Columns(heading.substr(0, headingAt + shown.column.size()));
    for (std::size_t i = at + 2; i < lines.size() && !lines[i].empty(); ++i) {
        if (lines[i].rfind("  " + shown.label + " ", 0) != 0) {
            continue;
        }
        // A leading blank is required so that "200,000" does not match inside "1,200,000".
        const std::size_t found = lines[i].find(" " + shown.text);
        ASSERT_NE(found, std::string::npos) << lines[i];
        const std::size_t valueEnd = found + 1 + shown.text.size();
        EXPECT_EQ(Columns(lines[i].substr(0, valueEnd)), end) << "not under " << shown.column << ":\n"
                                                               << heading << "\n"
                                                               << lines[i];
        return;
    }
    ADD_FAILURE() << "no row " << shown.label << "\n" << view;
}

struct ShowCase {
    const char* name;
    const char* sample;
    const char* dataId;
    const char* savedReturn;  // file of resources/samples, or null for journal mode
    const char* edition;
    std::vector<std::pair<std::string, Shown>> expected;  // table title, what it shows
};

TEST(ReportShow, FiguresStandUnderTheirLabelsInBothModes)
{
    const std::string sales = U8(u8"売上 (");
    const std::string basic = U8(u8"基本情報");
    const std::string purchases = U8(u8"仕入 (");
    const ShowCase cases[] = {
        {"journal mode, corporation", "corporation", "C2025", nullptr, "TaxBridgePlus",
         {{basic, {U8(u8"事業所名"), "", U8(u8"ミズナラ商事＆Ｃｏ．")}},
          {basic, {U8(u8"課税方式"), "", U8(u8"一般課税（原則課税）")}},
          {basic, {U8(u8"課税期間 自"), "", U8(u8"2025年4月1日")}},
          {sales, {U8(u8"課税売上 税抜"), "8 %", "1,000,000"}},
          {sales, {U8(u8"課税売上 税抜"), "5 %", "200,000"}},
          {purchases, {U8(u8"輸入 地方消費税額"), "8 %", "110,000"}},
          {U8(u8"還付申告の明細 法人"), {U8(u8"販売費・一般管理費"), U8(u8"決算額・取得価額"), "1,865,000"}},
          {U8(u8"還付申告の明細 法人"),
           {U8(u8"販売費・一般管理費"), U8(u8"うち課税仕入れにならないもの"), "405,000"}},
          {U8(u8"還付申告の明細 法人"), {U8(u8"決算額の経理方式"), "", U8(u8"税抜経理")}}}},
        {"saved-return mode, general taxation", "corporation", "C2025", "saved-return-general.csv", "TaxBridgeStd",
         {{basic, {U8(u8"仕入税額の計算"), "", U8(u8"割戻し計算")}},
          {basic, {U8(u8"旧税率（5 %・3 %）の取引"), "", U8(u8"あり")}},
          {sales, {U8(u8"課税売上 税抜"), "8 %", "12,500,000"}},
          {sales, {U8(u8"課税売上 税抜"), "3 %", "100,000"}},
          {purchases, {U8(u8"特定課税仕入（課税売上対応） 税抜"), "8 %", "180,000"}}}},
        {"saved-return mode, simplified taxation", "individual", "K2025", "saved-return-simplified.csv",
         "TaxBridgeWing",
         {{basic, {U8(u8"法人・個人の区分"), "", U8(u8"個人事業者")}},
          {basic, {U8(u8"課税方式"), "", U8(u8"簡易課税")}},
          {basic, {U8(u8"売上税額の計算"), "", U8(u8"積上げ計算")}},
          {U8(u8"事業区分別の売上 ("), {U8(u8"第二種事業（小売業） 売上 税抜"), "8 %", "1,850,000"}}}},
    };
    for (const ShowCase& c : cases) {
        SCOPED_TRACE(c.name);
        ComponentRun run(c.sample);
        std::string answers = "set 1008 " + run.Windows("report.xml") + "\nkey F12\n";
        // In saved-return mode, load-saved-return puts the file into the ledger's data before the
        // run. The answers then click 1031 before they set the report path and press F12.
        if (c.savedReturn != nullptr) {
            const ProcessResult loaded = RunProcess(
                run.Host("bin/mizunara"), {"ledger", "load-saved-return", run.Ledger(), c.dataId,
                                           std::string(TAXBRIDGE_SOURCE_DIR) + "/resources/samples/" + c.savedReturn});
            ASSERT_EQ(loaded.exitCode, 0) << loaded.output;
            answers = "click 1031\n" + answers;
        }
        run.SetAnswers(answers);
        const ProcessResult result = run.Run(c.edition);
        ASSERT_EQ(result.exitCode, 0) << result.output;

        // The check runs before show, on the same file, so a report that fails the format fails
        // here before any figure is compared.
        const ProcessResult check = RunProcess(run.Host("bin/mizunara"), {"report", "--check", run.Host("report.xml")});
        EXPECT_EQ(check.exitCode, 0) << check.output;
        EXPECT_NE(check.output.find("follows the report format"), std::string::npos) << check.output;

        const ProcessResult show = RunProcess(run.Host("bin/mizunara"), {"report", "show", run.Host("report.xml")});
        EXPECT_EQ(show.exitCode, 0) << show.output;
        // Each expected figure is searched in the whole view, so the order of the entries in a
        // case does not matter.
        for (const auto& [title, shown] : c.expected) {
            ExpectShown(show.output, title, shown);
        }
    }
}

TEST(ReportShow, AFileThatIsNoReportIsShownWithItsDeviations)
{
    ComponentRun run;
    testsupport::WriteFile(run.Host("odd.xml"), "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\n<REPORT>\n");
    const ProcessResult show = RunProcess(run.Host("bin/mizunara"), {"report", "show", run.Host("odd.xml")});
    // show exits 1 on a file with deviations but still prints them.
    EXPECT_EQ(show.exitCode, 1) << show.output;
    EXPECT_NE(show.output.find("line 1: the line ends with LF"), std::string::npos) << show.output;
    EXPECT_NE(show.output.find("missing: <SYSTEM>"), std::string::npos) << show.output;

    // A file that cannot be read also exits 1, with "cannot read" rather than a format finding.
    const ProcessResult unreadable =
        RunProcess(run.Host("bin/mizunara"), {"report", "--check", run.Host("no-such-file.xml")});
    EXPECT_EQ(unreadable.exitCode, 1) << unreadable.output;
    EXPECT_NE(unreadable.output.find("cannot read"), std::string::npos) << unreadable.output;
}

}  // namespace
