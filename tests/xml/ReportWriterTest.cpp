// The report writer: the bytes of each kind of line, escaping, and what
// happens to the file when it cannot be created or a write fails.
#include "xml/ReportWriter.h"

#include <signal.h>
#include <sys/resource.h>

#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "platform/File.h"
#include "tests/support/TestSupport.h"

namespace {

using testsupport::FileExists;
using testsupport::ReadFile;
using testsupport::ScratchDir;
using testsupport::WindowsPath;

// Each test gets a scratch folder and one File object. The writer is opened with the Windows form
// of the path, while the test reads the file back through the host path.
class ReportWriterTest : public ::testing::Test {
protected:
    std::string HostPath() const { return m_dir / "report.xml"; }
    std::string Path() const { return WindowsPath(HostPath()); }

    ScratchDir m_dir;
    // This object is declared in the fixture, so it outlives the writers inside the tests. That
    // lets a test check IsOpen after Close or after a writer is destroyed.
    platform::File m_file;
};

// One call on a freshly opened writer, and the exact file content it must leave behind.
struct LineCase {
    const char* name;
    std::function<int(ReportWriter&)> write;
    std::string expected;
};

TEST_F(ReportWriterTest, EachOperationWritesOneLineOfExactBytes)
{
    // Every line ends in CR LF and is indented with one tab per level, so level 3 gives three
    // tabs. Levels of 0 or below give no indentation.
    const LineCase cases[] = {
        {"declaration is written unchanged",
         [](ReportWriter& w) { return w.WriteText("<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\r\n"); },
         "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\r\n"},
        {"level 0 start tag has no indentation", [](ReportWriter& w) { return w.StartElement("REPORT", 0); },
         "<REPORT>\r\n"},
        {"negative level has no indentation", [](ReportWriter& w) { return w.StartElement("REPORT", -2); },
         "<REPORT>\r\n"},
        {"level 1 start tag", [](ReportWriter& w) { return w.StartElement("SYSTEM", 1); }, "\t<SYSTEM>\r\n"},
        {"level 3 value", [](ReportWriter& w) { return w.WriteElement("SHOHINSHIIRE1", "123", 3); },
         "\t\t\t<SHOHINSHIIRE1>123</SHOHINSHIIRE1>\r\n"},
        {"empty value is start tag then end tag",
         [](ReportWriter& w) { return w.WriteElement("KOTEISHISAN2", "", 3); },
         "\t\t\t<KOTEISHISAN2></KOTEISHISAN2>\r\n"},
        {"null value is empty", [](ReportWriter& w) { return w.WriteElement("PROGRAMVER", nullptr, 2); },
         "\t\t<PROGRAMVER></PROGRAMVER>\r\n"},
        {"value is escaped", [](ReportWriter& w) { return w.WriteElement("KOMONSAKINAME", "A&B", 2); },
         "\t\t<KOMONSAKINAME>A&amp;B</KOMONSAKINAME>\r\n"},
        {"Shift_JIS value passes through",
         [](ReportWriter& w) { return w.WriteElement("PROGRAMNAME", "ミズナラ１９ Plus", 2); },
         "\t\t<PROGRAMNAME>ミズナラ１９ Plus</PROGRAMNAME>\r\n"},
        {"end tag", [](ReportWriter& w) { return w.EndElement("DATA", 1); }, "\t</DATA>\r\n"},
        {"start tag with two attributes, values escaped",
         [](ReportWriter& w) { return w.StartElement("A", 1, "x", "1<2", "y", "\"q\""); },
         "\t<A x=\"1&lt;2\" y=\"&quot;q&quot;\">\r\n"},
        {"second attribute is ignored without the first",
         [](ReportWriter& w) { return w.StartElement("A", 0, "x", nullptr, "y", "2"); }, "<A>\r\n"},
        {"value element with one attribute",
         [](ReportWriter& w) { return w.WriteElement("B", "v", 2, "k", "'"); },
         "\t\t<B k=\"&apos;\">v</B>\r\n"},
    };
    // A new writer reopens the same path for each case. Opening replaces the content, so each case
    // sees only its own line.
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.name);
        ReportWriter writer;
        ASSERT_EQ(writer.Open(&m_file, Path().c_str()), 0);
        // Here a nonzero return means the line was written; the failure tests below expect 0 from
        // each call that writes nothing.
        EXPECT_NE(c.write(writer), 0);
        writer.Close();
        EXPECT_EQ(ReadFile(HostPath()), c.expected);
    }
}

// Escape is static and needs no open file. Only & < > " ' are replaced; every other byte,
// including those of multi-byte characters, is copied unchanged.
TEST(ReportWriterEscape, ReplacesTheFiveMarkupCharactersOnly)
{
    const struct {
        const char* name;
        std::string text;
        std::string expected;
    } cases[] = {
        {"ampersand between letters", "a&b", "a&amp;b"},
        {"the other four in order", "<'\">", "&lt;&apos;&quot;&gt;"},
        {"empty text", "", ""},
        {"Shift_JIS with a half-width blank", "ミズナラ１９ Plus", "ミズナラ１９ Plus"},
        // Second bytes 5C and 7C: taken for nothing but part of the character.
        {"double-byte characters with ASCII-range second bytes", "ソ表ポ", "ソ表ポ"},
        {"half-width katakana", "ﾒﾓﾘ", "ﾒﾓﾘ"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ReportWriter::Escape(c.text), c.expected);
    }
}

TEST_F(ReportWriterTest, WholeDocumentInOrder)
{
    ReportWriter writer;
    ASSERT_EQ(writer.Open(&m_file, Path().c_str()), 0);
    writer.WriteText("<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\r\n");
    writer.StartElement("REPORT", 0);
    writer.StartElement("SYSTEM", 1);
    writer.WriteElement("VERSION", "1", 2);
    writer.EndElement("SYSTEM", 1);
    writer.EndElement("REPORT", 0);
    EXPECT_EQ(writer.Close(), 0);
    // Close also closes the File object that Open was given, not only the writer's own state.
    EXPECT_FALSE(m_file.IsOpen());
    EXPECT_EQ(ReadFile(HostPath()), "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\r\n"
                                    "<REPORT>\r\n"
                                    "\t<SYSTEM>\r\n"
                                    "\t\t<VERSION>1</VERSION>\r\n"
                                    "\t</SYSTEM>\r\n"
                                    "</REPORT>\r\n");
}

TEST_F(ReportWriterTest, OpeningAnExistingFileReplacesItsContent)
{
    // 5000 bytes is far longer than the new content, so any leftover bytes would show if opening
    // did not truncate the file.
    testsupport::WriteFile(HostPath(), std::string(5000, 'x'));
    ReportWriter writer;
    ASSERT_EQ(writer.Open(&m_file, Path().c_str()), 0);
    writer.StartElement("REPORT", 0);
    writer.Close();
    EXPECT_EQ(ReadFile(HostPath()), "<REPORT>\r\n");
}

TEST_F(ReportWriterTest, MissingFolderFailsEveryWriteAndCreatesNothing)
{
    const std::string host = m_dir / "missing/report.xml";
    ReportWriter writer;
    // Open fails with -1 and leaves the writer unbound. Each later call then returns 0 without
    // touching the disk, and Close may be called twice.
    EXPECT_EQ(writer.Open(&m_file, WindowsPath(host).c_str()), -1);
    EXPECT_EQ(writer.WriteText("<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\r\n"), 0);
    EXPECT_EQ(writer.StartElement("REPORT", 0), 0);
    EXPECT_EQ(writer.WriteElement("VERSION", "1", 2), 0);
    EXPECT_EQ(writer.EndElement("REPORT", 0), 0);
    EXPECT_EQ(writer.Close(), 0);
    EXPECT_EQ(writer.Close(), 0);
    EXPECT_FALSE(FileExists(host));
}

TEST_F(ReportWriterTest, NullArgumentsAreRefused)
{
    ReportWriter writer;
    // Both a null File and a null path are refused before anything is created. The writer then
    // stays unbound, as the next call shows.
    EXPECT_EQ(writer.Open(nullptr, Path().c_str()), -1);
    EXPECT_EQ(writer.Open(&m_file, nullptr), -1);
    EXPECT_EQ(writer.StartElement("REPORT", 0), 0);  // nothing bound
    EXPECT_FALSE(FileExists(HostPath()));
}

TEST_F(ReportWriterTest, ElementWithoutNameEndsTheFile)
{
    ReportWriter writer;
    ASSERT_EQ(writer.Open(&m_file, Path().c_str()), 0);
    EXPECT_NE(writer.StartElement("REPORT", 0), 0);
    // A null element name fails this write. Every later write fails as well, so the file ends with
    // the one line written before it.
    EXPECT_EQ(writer.WriteElement(nullptr, "1", 2), 0);
    EXPECT_EQ(writer.EndElement("REPORT", 0), 0);
    writer.Close();
    EXPECT_EQ(ReadFile(HostPath()), "<REPORT>\r\n");
}

TEST_F(ReportWriterTest, FullDeviceFailsTheFirstWriteAndAllLaterOnes)
{
    ReportWriter writer;
    // Opening the full device succeeds. The first write fails and closes the file, and from then
    // on the writer behaves as if it were unbound.
    ASSERT_EQ(writer.Open(&m_file, "Z:\\dev\\full"), 0);
    EXPECT_EQ(writer.WriteText("<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\r\n"), 0);
    EXPECT_FALSE(m_file.IsOpen());
    EXPECT_EQ(writer.StartElement("REPORT", 0), 0);
    EXPECT_EQ(writer.WriteElement("VERSION", "1", 2), 0);
    EXPECT_EQ(writer.EndElement("REPORT", 0), 0);
    EXPECT_EQ(writer.Close(), 0);
    EXPECT_EQ(writer.Close(), 0);
}

// A file size limit stands for a disk that fills up in the middle: the lines
// before the failing one stay, the failing one is cut, nothing follows.
TEST_F(ReportWriterTest, DiskFullInTheMiddleKeepsEarlierLinesAndFailsTheRest)
{
    const std::string line = "\t\t\t<SHOHINSHIIRE1>123</SHOHINSHIIRE1>\r\n";  // 40 bytes
    constexpr rlim_t kLimit = 100;

    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // SIGXFSZ is ignored, so a write past the size limit fails with an error instead of ending the
    // test process, which is the signal's default action.
    struct sigaction ignore{};
    struct sigaction oldAction{};
    ignore.sa_handler = SIG_IGN;
    ASSERT_EQ(sigaction(SIGXFSZ, &ignore, &oldAction), 0);
    // Only the soft limit is lowered, so the process can raise it back to the old value without
    // privileges.
    rlimit limited = old;
    limited.rlim_cur = kLimit;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);

    // The results are checked only after the old limit and signal action are restored. An
    // assertion that failed first would return while the process still had the lowered limit and
    // the ignored signal.
    int results[4] = {};
    {
        ReportWriter writer;
        const int opened = writer.Open(&m_file, Path().c_str());
        results[0] = writer.WriteElement("SHOHINSHIIRE1", "123", 3);
        results[1] = writer.WriteElement("SHOHINSHIIRE1", "123", 3);
        results[2] = writer.WriteElement("SHOHINSHIIRE1", "123", 3);
        // Room again: a later line must still fail, or the file would have a gap.
        setrlimit(RLIMIT_FSIZE, &old);
        sigaction(SIGXFSZ, &oldAction, nullptr);
        results[3] = writer.EndElement("X", 0);
        writer.Close();
        ASSERT_EQ(opened, 0);
    }
    EXPECT_NE(results[0], 0);
    EXPECT_NE(results[1], 0);
    EXPECT_EQ(results[2], 0);
    EXPECT_EQ(results[3], 0);
    // Two lines fit under the 100-byte limit and the third crosses it. The file holds exactly the
    // first 100 bytes of three lines, and nothing of the end tag written after the limit was
    // raised.
    EXPECT_EQ(ReadFile(HostPath()), (line + line + line).substr(0, kLimit));
}

TEST_F(ReportWriterTest, DestroyingTheWriterClosesTheFile)
{
    {
        ReportWriter writer;
        ASSERT_EQ(writer.Open(&m_file, Path().c_str()), 0);
        EXPECT_TRUE(m_file.IsOpen());
    }
    // The writer's destructor closed the File it was bound to.
    EXPECT_FALSE(m_file.IsOpen());
}

}  // namespace
