// The report check finds each way a file can leave the report format, on
// the line where it happens, starting from a whole report of a real run.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "report/ReportCheck.h"
#include "tests/app/ComponentRun.h"

using testsupport::U8;

namespace {

// The report is built on the first call only, through a static local initialised by the lambda,
// and every test shares it. A failure of that run is counted in whichever test calls first.
const std::string& WholeReport()
{
    static const std::string report = [] {
        ComponentRun run;
        // The answers write the report's Windows path into 1008 and press F12.
        run.SetAnswers("set 1008 " + run.Windows("report.xml") + "\nkey F12\n");
        const auto result = run.Run("TaxBridgePlus");
        EXPECT_EQ(result.exitCode, 0) << result.output;
        return testsupport::ReadFile(run.Host("report.xml"));
    }();
    return report;
}

// The line number (from 1) of the first line that holds part.
int LineOf(const std::string& report, const std::string& part)
{
    // The newlines before the match are counted. Example: in "a\nb\nc", "c" is at 4 and two
    // newlines come before it, so the line is 3. A missing part gives -1; the loop is bounded by
    // the report's size for that case.
    const std::size_t at = report.find(part);
    int line = 1;
    for (std::size_t i = 0; i < at && i < report.size(); ++i) {
        line += report[i] == '\n' ? 1 : 0;
    }
    return at == std::string::npos ? -1 : line;
}

void Replace(std::string& report, const std::string& from, const std::string& to)
{
    const std::size_t at = report.find(from);
    // ASSERT in a void helper only returns from Replace, leaving the report unchanged; the
    // caller's ASSERT_NE(broken, whole) then stops that case.
    ASSERT_NE(at, std::string::npos) << from;
    report.replace(at, from.size(), to);
}

// Builds a line the way the report writes it, with level TABs and CR LF. Example: Line("X", "5")
// gives "\t\t\t<X>5</X>\r\n".
std::string Line(const std::string& element, const std::string& value, int level = 3)
{
    return std::string(static_cast<std::size_t>(level), '\t') + "<" + element + ">" + value + "</" + element +
           ">\r\n";
}

TEST(ReportCheck, AWholeReportFollowsTheFormat)
{
    const report::ReportReading reading = report::ReadReport(WholeReport());
    EXPECT_TRUE(reading.Valid()) << reading.violations.front().line << ": " << reading.violations.front().text;
    // A whole report runs past 400 lines, so a reading that stopped early fails here.
    EXPECT_GT(reading.lineCount, 400);
}

TEST(ReportCheck, EachDeviationIsFoundOnItsLine)
{
    const std::string whole = WholeReport();
    // The cases rely on the taxable and tax lines standing next to each other at level 3.
    // Otherwise the "wrong order" Replace finds nothing.
    const std::string taxable = Line("KAZEIURIAGEZEINUKI8", "1000000");
    const std::string tax = Line("KAZEIURIAGEZEIGAKU8", "80000");
    const std::string company = U8(u8"ミズナラ");
    struct Case {
        const char* name;
        std::function<void(std::string&)> breakIt;
        std::string lineHolds;  // the (broken) file's line where the deviation is found
        std::string found;      // part of the violation's text
    };
    const Case cases[] = {
        {"missing element", [&](std::string& r) { Replace(r, tax, ""); }, Line("KAZEIURIAGEZEIKOMI8", "1080000"),
         "missing: <KAZEIURIAGEZEIGAKU8> in D020110"},
        {"wrong order", [&](std::string& r) { Replace(r, taxable + tax, tax + taxable); }, taxable,
         "out of order: <KAZEIURIAGEZEINUKI8> belongs between <D020110> and <KAZEIURIAGEZEIGAKU8> in D020110"},
        {"LF line ends",
         [](std::string& r) {
             // Only the CR of each CR LF is erased, repeatedly, until none is left.
             for (std::size_t at; (at = r.find("\r\n")) != std::string::npos;) {
                 r.erase(at, 1);
             }
         },
         "<?xml", "the line ends with LF, not CR LF"},
        {"one LF line end", [&](std::string& r) { Replace(r, "\t</SYSTEM>\r\n", "\t</SYSTEM>\n"); }, "\t</SYSTEM>\n",
         "the line ends with LF, not CR LF (1 such lines"},
        {"self-closing tag",
         [](std::string& r) { Replace(r, "<MENZEIURIAGEZEINUKI5></MENZEIURIAGEZEINUKI5>", "<MENZEIURIAGEZEINUKI5/>"); },
         "<MENZEIURIAGEZEINUKI5/>", "a self-closing tag <MENZEIURIAGEZEINUKI5/>"},
        {"UTF-8 bytes",
         [&](std::string& r) {
             // 15 is the length of "<KOMONSAKINAME>", so the whole value between the tags is
             // replaced by the UTF-8 company name.
             const std::size_t from = r.find("<KOMONSAKINAME>") + 15;
             r.replace(from, r.find("</KOMONSAKINAME>") - from, company);
         },
         "<KOMONSAKINAME>", "UTF-8 bytes where the report is Shift_JIS"},
        {"bytes that are no Shift_JIS",
         [](std::string& r) { Replace(r, "<KOMONSAKINAME>", "<KOMONSAKINAME>\x85\x40"); }, "<KOMONSAKINAME>",
         "bytes that are no Shift_JIS"},
        {"amount with separators", [&](std::string& r) { Replace(r, taxable, Line("KAZEIURIAGEZEINUKI8", "1,000,000")); },
         "1,000,000", "an amount is whole yen in decimal, without separators"},
        {"amount with a plus sign", [&](std::string& r) { Replace(r, taxable, Line("KAZEIURIAGEZEINUKI8", "+1000000")); },
         "+1000000", "an amount is whole yen in decimal"},
        {"amount with leading zeros", [&](std::string& r) { Replace(r, taxable, Line("KAZEIURIAGEZEINUKI8", "01000000")); },
         "01000000", "an amount has no leading zeros"},
        {"amount with a fraction", [&](std::string& r) { Replace(r, taxable, Line("KAZEIURIAGEZEINUKI8", "1000000.5")); },
         "1000000.5", "an amount is whole yen"},
        {"zero written outside the individuals' statement",
         [&](std::string& r) { Replace(r, taxable, Line("KAZEIURIAGEZEINUKI8", "0")); },
         "<KAZEIURIAGEZEINUKI8>0<", "a zero amount is written as the empty value"},
        {"a TAB too few", [&](std::string& r) { Replace(r, taxable, taxable.substr(1)); }, taxable.substr(1),
         "<KAZEIURIAGEZEINUKI8> is indented by 2 TABs where the format has 3"},
        {"blanks for TABs", [&](std::string& r) { Replace(r, taxable, "   " + taxable.substr(3)); }, "   <KAZEIURIAGEZEINUKI8>",
         "indented with blanks"},
        {"no declaration", [](std::string& r) { r.erase(0, r.find("\r\n") + 2); }, "<REPORT>",
         "the first line is not the declaration"},
        {"byte-order mark", [](std::string& r) { r.insert(0, "\xEF\xBB\xBF"); }, "<?xml", "a byte-order mark"},
        {"another encoding declared",
         [](std::string& r) { Replace(r, "encoding=\"Shift_JIS\"", "encoding=\"UTF-8\""); }, "<?xml",
         "the declaration is not"},
        {"an attribute",
         [](std::string& r) { Replace(r, "\t<BASIC>\r\n", "\t<BASIC kind=\"1\">\r\n"); }, "<BASIC kind",
         "<BASIC> has attributes"},
        {"an unescaped ampersand", [](std::string& r) { Replace(r, "<PROGRAMNAME>", "<PROGRAMNAME>A&B "); },
         "<PROGRAMNAME>", "holds an & that starts no entity"},
        {"an unescaped quote", [](std::string& r) { Replace(r, "<PROGRAMNAME>", "<PROGRAMNAME>\"A\" "); },
         "<PROGRAMNAME>", "holds \" unescaped"},
        {"a date that is no date",
         [](std::string& r) { Replace(r, "<JIGYOUNENDOFROM>20250401<", "<JIGYOUNENDOFROM>20251301<"); },
         "<JIGYOUNENDOFROM>", "a date is yyyymmdd"},
        {"a code that is neither 1 nor 2",
         [](std::string& r) { Replace(r, "<KAZEIKUBUN>1<", "<KAZEIKUBUN>3<"); }, "<KAZEIKUBUN>", "a code is 1 or 2"},
        {"an element the format lacks",
         [&](std::string& r) { Replace(r, taxable, taxable + Line("KAZEIURIAGEZEINUKI10", "5")); },
         "KAZEIURIAGEZEINUKI10", "not in the report format here: <KAZEIURIAGEZEINUKI10>"},
        {"a blank line", [](std::string& r) { Replace(r, "\t</BASIC>\r\n", "\t</BASIC>\r\n\r\n"); }, "\t</BASIC>",
         "a blank line"},
        {"the last line end lost", [](std::string& r) { r.resize(r.size() - 2); }, "</REPORT>",
         "the last line has no line end"},
        {"a changed business prefix", [](std::string& r) { Replace(r, ">SY26<", ">SY27<"); }, "<GYOUMUPREFIX>",
         "not \"SY26\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case breaks its own copy of the same whole report, so one case's fault never shows
        // up in another.
        std::string broken = whole;
        c.breakIt(broken);
        // Guards against a breakIt that changed nothing, which would make the case pass or fail
        // for the wrong reason.
        ASSERT_NE(broken, whole);
        const report::ReportReading reading = report::ReadReport(broken);
        // LineOf counts lines of the broken file, because the finding refers to the file as the
        // check read it.
        int expectedLine = LineOf(broken, c.lineHolds);
        // In the blank-line case, lineHolds names the line before the blank one, and the blank
        // line follows it, hence the extra 1.
        if (c.lineHolds == "\t</BASIC>") {
            expectedLine += 1;  // the blank line follows it
        }
        bool found = false;
        std::string all;
        for (const report::ReportViolation& violation : reading.violations) {
            all += std::to_string(violation.line) + ": " + violation.text + "\n";
            // A case passes only when a single violation matches both the line and the text. Every
            // violation is still gathered into all for the failure message.
            found = found || (violation.line == expectedLine && violation.text.find(c.found) != std::string::npos);
        }
        EXPECT_TRUE(found) << "expected on line " << expectedLine << ": " << c.found << "\nfound:\n" << all;
        // One fault is one finding, not a cascade over the rest of the file.
        EXPECT_LE(reading.violations.size(), 2u) << all;
    }
}

TEST(ReportCheck, ValuesAreReadBackAsText)
{
    std::string report = WholeReport();
    // The entities are put before the existing program name, so the value must come back as
    // "A&B<C> " followed by that name, decoded from Shift_JIS.
    Replace(report, "<PROGRAMNAME>", "<PROGRAMNAME>A&amp;B&lt;C&gt; ");
    const report::ReportReading reading = report::ReadReport(report);
    // Entities that are escaped correctly are no deviation.
    EXPECT_TRUE(reading.Valid());
    std::vector<std::string> values;
    for (const auto& value : reading.values) {
        // values holds optional entries; absent and empty ones are skipped so the printed list
        // stays short.
        if (value && !value->empty()) {
            values.push_back(*value);
        }
    }
    // Escaped and Shift_JIS texts come back as the text the user knows.
    EXPECT_NE(std::find(values.begin(), values.end(), U8(u8"ミズナラ商事＆Ｃｏ．")), values.end())
        << ::testing::PrintToString(values);
    EXPECT_NE(std::find(values.begin(), values.end(), U8(u8"A&B<C> ミズナラ１９")), values.end())
        << ::testing::PrintToString(values);
}

}  // namespace
