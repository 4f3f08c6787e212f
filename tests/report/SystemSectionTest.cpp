// The SYSTEM section: its fixed values, the product name and version from
// the product information file, and the defaults when the file gives none.
#include "report/SystemSection.h"

#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "tests/report/ReportTestSupport.h"
#include "xml/ReportWriter.h"

namespace {

using reporttest::ParseLines;
using reporttest::ReportTest;

// Checks the SYSTEM section that report::WriteSystemSection writes through a ReportWriter. The
// section holds fixed prefix, version and connected-program values, the context's function id, and
// a product name and version read from SUPPORT.INF in the scratch folder, or else the context's
// display name and 19.00.0X. Each case writes or removes that file, fills a ReportContext from
// reporttest::BasicContext and compares the exact bytes that WriteFragment returns. A second test
// checks that overlong file values are cut so no line passes 255 bytes. A third checks that a
// writer whose lines cannot be written makes the section return 0.
class SystemSectionTest : public ReportTest {};

// Builds the exact section bytes: one tab before the section tags, two before each child, and CR
// LF after every line. Only the function id, name and version vary, and callers pass them already
// escaped.
std::string ExpectedSystem(const std::string& functionId, const std::string& name, const std::string& version)
{
    return "\t<SYSTEM>\r\n"
           "\t\t<GYOUMUPREFIX>SY26</GYOUMUPREFIX>\r\n"
           "\t\t<VERSION>1</VERSION>\r\n"
           "\t\t<FUNCTIONID>" + functionId + "</FUNCTIONID>\r\n"
           "\t\t<CONNECTEDPROGRAMVER>19.00.00</CONNECTEDPROGRAMVER>\r\n"
           "\t\t<PROGRAMNAME>" + name + "</PROGRAMNAME>\r\n"
           "\t\t<PROGRAMVER>" + version + "</PROGRAMVER>\r\n"
           "\t</SYSTEM>\r\n";
}

TEST_F(SystemSectionTest, ProductNameAndVersionFromTheFileOrTheDefaults)
{
    const struct {
        const char* name;
        const char* supportInf;  // null: no file
        const char* displayName;
        std::int16_t functionId;
        std::string expected;
    } cases[] = {
        {"no file: edition display name and default version", nullptr, "ミズナラ１９ Plus", 1,
         ExpectedSystem("1", "ミズナラ１９ Plus", "19.00.0X")},
        {"no file, another edition", nullptr, "ミズナラ１９ Wing", 7,
         ExpectedSystem("7", "ミズナラ１９ Wing", "19.00.0X")},
        {"both values from the file, escaped", "[=製品名=]ミズナラ会計 <A&B>\r\n[=製品ﾊﾞｰｼﾞｮﾝ=]19.01.02\r\n",
         "ミズナラ１９ Plus", 1, ExpectedSystem("1", "ミズナラ会計 &lt;A&amp;B&gt;", "19.01.02")},
        {"an empty product name takes the default, the version still counts",
         "[=製品名=]\r\n[=製品ﾊﾞｰｼﾞｮﾝ=]19.01.02\r\n", "ミズナラ１９", 1,
         ExpectedSystem("1", "ミズナラ１９", "19.01.02")},
        {"a file without the version tag", "[=製品名=]ミズナラ会計\r\n", "ミズナラ１９ Plus", 1,
         ExpectedSystem("1", "ミズナラ会計", "19.00.0X")},
        {"a negative function id", nullptr, "ミズナラ１９ Plus", -1,
         ExpectedSystem("-1", "ミズナラ１９ Plus", "19.00.0X")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The file is removed before every case so that a file written for an earlier case cannot
        // feed a later case that expects none.
        const std::string supportPath = m_dir / "SUPPORT.INF";
        std::remove(supportPath.c_str());
        if (c.supportInf != nullptr)
            testsupport::WriteFile(supportPath, c.supportInf);
        report::ReportContext context = reporttest::BasicContext();
        context.pszDisplayName = c.displayName;
        context.nFunctionId = c.functionId;
        int result = 0;
        const std::string bytes =
            WriteFragment([&](ReportWriter& writer) { return report::WriteSystemSection(writer, context); }, &result);
        // A nonzero result marks the section as written; the bytes are then compared in full.
        EXPECT_NE(result, 0);
        EXPECT_EQ(bytes, c.expected);
    }
    // No case may leave anything in m_shown.
    EXPECT_TRUE(m_shown.empty());
}

TEST_F(SystemSectionTest, OverlongProductValuesAreCutToTheLineLimitAtACharacterBoundary)
{
    std::string longName;
    for (int i = 0; i < 150; ++i)
        longName += "ア";
    // Escaped, the 100 ampersands need 500 bytes, so the cut has to land between entities rather
    // than inside one.
    std::string ampersands(100, '&');
    testsupport::WriteFile(m_dir / "SUPPORT.INF",
                           "[=製品名=]" + longName + "\r\n[=製品ﾊﾞｰｼﾞｮﾝ=]" + ampersands + "\r\n");
    const report::ReportContext context = reporttest::BasicContext();
    const std::string bytes =
        WriteFragment([&](ReportWriter& writer) { return report::WriteSystemSection(writer, context); });

    const reporttest::ParsedLines parsed = ParseLines(bytes, 1);
    ASSERT_EQ(parsed.error, "");
    ASSERT_EQ(parsed.elements.size(), 1u);
    const reporttest::Node& system = parsed.elements[0];
    // 255 bytes a line: 2 TABs, the two tags (13 + 14), CR LF leave 224 for the name.
    EXPECT_EQ(system.Child("PROGRAMNAME")->value, longName.substr(0, 224));
    // ... and 226 for the version: 45 whole "&amp;", never a cut entity.
    std::string expectedVersion;
    for (int i = 0; i < 45; ++i)
        expectedVersion += "&amp;";
    EXPECT_EQ(system.Child("PROGRAMVER")->value, expectedVersion);
    // Walks the output line by line, each line ending at its CR LF, and holds every line, CR LF
    // included, to 255 bytes.
    std::size_t start = 0;
    while (start < bytes.size()) {
        const std::size_t end = bytes.find("\r\n", start) + 2;
        EXPECT_LE(end - start, 255u);
        start = end;
    }
}

TEST_F(SystemSectionTest, ALineThatCannotBeWrittenFailsTheSection)
{
    platform::File file;
    ReportWriter writer;
    // Opening Z:\dev\full succeeds, so the zero result comes from the section's own writes.
    ASSERT_EQ(writer.Open(&file, "Z:\\dev\\full"), 0);
    EXPECT_EQ(report::WriteSystemSection(writer, reporttest::BasicContext()), 0);
}

}  // namespace
