// The product information reader: tags, line ends and the 30000-byte limit
// of "SUPPORT.INF" in the current directory.
#include "xml/SupportInfoReader.h"

#include <filesystem>
#include <optional>
#include <string>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/support/TestSupport.h"

namespace {

// The reader looks for these two tags. A value is the text after a tag, up to CR LF, LF, an
// end-of-file mark or the end of the data.
const std::string kNameTag = "[=製品名=]";
const std::string kVersionTag = "[=製品ﾊﾞｰｼﾞｮﾝ=]";

// Runs each test inside a scratch folder, as the program runs in its own.
class SupportInfoReaderTest : public ::testing::Test {
protected:
    // The reader looks for SUPPORT.INF in the current directory, so each test moves into its
    // scratch folder. TearDown moves back even after a failed assertion.
    void SetUp() override
    {
        m_oldDir = std::filesystem::current_path();
        std::filesystem::current_path(m_dir.Path());
    }
    void TearDown() override { std::filesystem::current_path(m_oldDir); }

    void WriteSupportInfo(const std::string& content) { testsupport::WriteFile(m_dir / "SUPPORT.INF", content); }

    testsupport::ScratchDir m_dir;
    std::filesystem::path m_oldDir;
};

TEST_F(SupportInfoReaderTest, ReadsTheTwoValues)
{
    const struct {
        const char* name;
        std::optional<std::string> file;  // nullopt: no file at all
        std::string productName;
        std::string productVersion;
    } cases[] = {
        {"no file gives empty values", std::nullopt, "", ""},
        {"empty file", "", "", ""},
        {"both tags",
         "[=会社名=]ミズナラ\r\n" + kNameTag + "ミズナラ１９ Plus\r\n" + kVersionTag + "19.00.05\r\n",
         "ミズナラ１９ Plus", "19.00.05"},
        {"tag directly followed by the line end is an empty value",
         kNameTag + "\r\n" + kVersionTag + "19.00.05\r\n", "", "19.00.05"},
        {"the first of two equal tags counts",
         kNameTag + "First\r\n" + kNameTag + "Second\r\n", "First", ""},
        {"last line without a line end ends with the data",
         kVersionTag + "19.00.05\r\n" + kNameTag + "ミズナラ１９ Wing", "ミズナラ１９ Wing", "19.00.05"},
        {"end-of-file mark ends the value", kNameTag + "Name\x1A" + "garbage\r\n", "Name", ""},
        {"a lone line feed ends the value", kNameTag + "Name\n" + kVersionTag + "1\n", "Name", "1"},
        {"tag in the middle of a line", "x" + kNameTag + "Name\r\n", "Name", ""},
        {"full-width version tag is another tag", "[=製品バージョン=]19.00.05\r\n", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The file is removed before each case, so the "no file" case does not see the file
        // written by the case before it.
        std::filesystem::remove(m_dir / "SUPPORT.INF");
        if (c.file)
            WriteSupportInfo(*c.file);
        SupportInfoReader reader("TaxBridgePlus");
        EXPECT_EQ(reader.ProductName(), c.productName);
        EXPECT_EQ(reader.ProductVersion(), c.productVersion);
    }
}

TEST_F(SupportInfoReaderTest, APipeOrAFolderCountsAsNoFile)
{
    // A named pipe would wait for a writer that never comes: the alarm
    // ends the test program instead of letting it hang.
    alarm(10);
    ASSERT_EQ(mkfifo((m_dir / "SUPPORT.INF").c_str(), 0600), 0);
    SupportInfoReader fromPipe("TaxBridgePlus");
    EXPECT_EQ(fromPipe.ProductName(), "");
    // The pipe is removed first, so a folder can be created under the same name.
    std::filesystem::remove(m_dir / "SUPPORT.INF");
    std::filesystem::create_directory(m_dir / "SUPPORT.INF");
    SupportInfoReader fromFolder("TaxBridgePlus");
    EXPECT_EQ(fromFolder.ProductVersion(), "");
    alarm(0);
}

TEST_F(SupportInfoReaderTest, OnlyTheFirst30000BytesCount)
{
    // Only bytes before kReadLimit count. If the tag ends exactly at the limit, the value is
    // empty. With limit - tag - 2 bytes of padding, two value bytes fit, giving "Na".
    const std::size_t limit = SupportInfoReader::kReadLimit;
    const struct {
        const char* name;
        std::string file;
        std::string productName;
    } cases[] = {
        {"tag ending at the limit, value beyond it", std::string(limit - kNameTag.size(), 'x') + kNameTag + "Name\r\n",
         ""},
        {"tag cut by the limit", std::string(limit - 3, 'x') + kNameTag + "Name\r\n", ""},
        {"value cut by the limit", std::string(limit - kNameTag.size() - 2, 'x') + kNameTag + "Name\r\n", "Na"},
        {"value cut inside a double-byte character",
         std::string(limit - kNameTag.size() - 3, 'x') + kNameTag + "ミズナラ\r\n", "ミ"},
        {"tag beyond the limit", std::string(limit + 100, 'x') + kNameTag + "Name\r\n", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteSupportInfo(c.file);
        // Built without the product argument used in the other test; only the tag search is
        // checked here.
        SupportInfoReader reader;
        EXPECT_EQ(reader.ProductName(), c.productName);
    }
}

TEST_F(SupportInfoReaderTest, TheFileIsReadOnce)
{
    WriteSupportInfo(kNameTag + "Old\r\n" + kVersionTag + "1\r\n");
    SupportInfoReader reader;
    EXPECT_EQ(reader.ProductName(), "Old");
    WriteSupportInfo(kNameTag + "New\r\n" + kVersionTag + "2\r\n");
    // The values stay those of the file as it was first read, so the rewrite with "New" and "2" is
    // not seen.
    EXPECT_EQ(reader.ProductVersion(), "1");
    EXPECT_EQ(reader.ProductName(), "Old");
}

}  // namespace
