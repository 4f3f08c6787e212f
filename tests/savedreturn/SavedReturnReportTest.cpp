// The whole saved-return report: the saved-return form of BASIC and the
// saved-return DATA inside the report composition, the prompts the user sees
// when the file cannot be written, and an overflowing figure that leaves no
// report behind.
#include "savedreturn/SavedReturnReport.h"

#include <unistd.h>

#include <climits>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "aggregation/TaxTotals.h"
#include "platform/memory/MemoryWindowSystem.h"
#include "tests/savedreturn/SavedReturnTestSupport.h"
#include "tests/support/TestSupport.h"

namespace savedreturntest {
namespace {

using report::ReportOutcome;
using testsupport::U8;

// Writes the whole saved-return report with savedreturn::WriteSavedReturnReport from a context
// that SetUp fills with a general-taxation corporation and a saved return. The tests check the
// outcome, the file's bytes and the message boxes recorded in the transcript named by
// TAXBRIDGE_TRANSCRIPT. Each Write installs a fresh memory window system with the given answers,
// and Prompts reads the messagebox entries from that transcript. SetUp makes the scratch folder
// the current directory, and TearDown restores both that directory and the window system replaced
// first.
class SavedReturnReportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The scratch folder is the current directory: no product information file.
        char cwd[PATH_MAX] = {};
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        m_previousDir = cwd;
        ASSERT_EQ(chdir(m_dir.Path().c_str()), 0);
        m_transcript = std::make_unique<testsupport::ScopedEnv>("TAXBRIDGE_TRANSCRIPT", m_dir / "transcript.jsonl");

        m_context.pszDisplayName = "ミズナラ１９ Plus";
        m_context.pszApplicationName = "TaxBridgePlus";
        m_context.nTaxClass = 2;
        m_context.nRounding = 0;
        std::strcpy(m_context.record.szCompanyName, "ABC");
        m_context.record.nPeriodFrom = 20240401;
        m_context.record.nPeriodTo = 20250331;
        m_context.record.byEntityKind = 0;
        m_saved->TaxPeriodFrom = 20240601;
        m_saved->TaxPeriodTo = 20250331;
        m_saved->TransitionalCode = 1;
        m_saved->SalesTaxCalcCode = 3;
        m_context.pSavedReturn = m_saved.get();
    }

    void TearDown() override
    {
        platform::InstallWindowSystem(std::move(m_previousWindowSystem));
        if (!m_previousDir.empty()) {
            EXPECT_EQ(chdir(m_previousDir.c_str()), 0);
        }
    }

    // Writes the report with the user's answers to the prompts.
    ReportOutcome Write(const std::string& path, const std::string& answers = "")
    {
        // Each call installs a new window system with its own answers; only the first one replaced
        // is kept, so TearDown restores the one that was in place before the test.
        auto windows = std::make_unique<platform::MemoryWindowSystem>(
            platform::AnswersFile::Parse(answers, "answers"));
        std::unique_ptr<platform::WindowSystem> previous = platform::InstallWindowSystem(std::move(windows));
        if (!m_previousWindowSystem)
            m_previousWindowSystem = std::move(previous);
        return savedreturn::WriteSavedReturnReport(path.c_str(), m_context, nullptr);
    }

    // The message boxes shown so far.
    std::vector<testsupport::TranscriptEntry> Prompts() const
    {
        std::vector<testsupport::TranscriptEntry> prompts;
        const std::string path = m_dir / "transcript.jsonl";
        // Before anything is shown there may be no transcript yet, which counts as no prompts.
        if (!testsupport::FileExists(path))
            return prompts;
        for (const auto& entry : testsupport::ReadTranscript(path)) {
            if (entry.at("event") == "messagebox")
                prompts.push_back(entry);
        }
        return prompts;
    }

    std::string HostPath() const { return m_dir / "report.xml"; }
    std::string Path() const { return testsupport::WindowsPath(HostPath()); }

    testsupport::ScratchDir m_dir;
    std::unique_ptr<StSaveTaxInfo> m_saved = std::make_unique<StSaveTaxInfo>();
    report::ReportContext m_context;

private:
    std::string m_previousDir;
    std::unique_ptr<testsupport::ScopedEnv> m_transcript;
    std::unique_ptr<platform::WindowSystem> m_previousWindowSystem;
};

// The text between the start line and the end line of a section, both included.
std::string Section(const std::string& bytes, const std::string& name)
{
    const std::size_t start = bytes.find("\t<" + name + ">\r\n");
    const std::string end = "\t</" + name + ">\r\n";
    // If the start line is not found, searching from npos also gives npos, so either miss returns
    // an empty string.
    const std::size_t stop = bytes.find(end, start);
    if (start == std::string::npos || stop == std::string::npos)
        return {};
    return bytes.substr(start, stop + end.size() - start);
}

TEST_F(SavedReturnReportTest, ACompleteReportCarriesTheSavedReturn)
{
    SetFigure(*m_saved, "TOKUTEISHIIREKAZEIZEINUKI8", 180'000 * kYen);
    SetFigure(*m_saved, "HIKAZEIURIAGEYUUKAZEINUKI8", 10 * kYen);
    SetFigure(*m_saved, "RefundDetail1", 500 * kYen);
    m_saved->RefundBasisH = 2;

    EXPECT_EQ(Write(Path()), ReportOutcome::Completed);
    EXPECT_TRUE(Prompts().empty());
    const std::string bytes = testsupport::ReadFile(HostPath());
    // The report begins with the Shift_JIS XML declaration, then REPORT, then SYSTEM.
    EXPECT_TRUE(bytes.starts_with("<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\r\n<REPORT>\r\n\t<SYSTEM>\r\n"));
    // BASIC takes its period from the saved return's tax period, 20240601, not from the record's
    // 20240401, and writes the company name ABC in full-width letters.
    EXPECT_EQ(Section(bytes, "BASIC"),
              "\t<BASIC>\r\n"
              "\t\t<KOMONSAKINAME>ＡＢＣ</KOMONSAKINAME>\r\n"
              "\t\t<JIGYOUNENDOFROM>20240601</JIGYOUNENDOFROM>\r\n"
              "\t\t<JIGYOUNENDOTO>20250331</JIGYOUNENDOTO>\r\n"
              "\t\t<HOUJINKOJINKUBUN>1</HOUJINKOJINKUBUN>\r\n"
              "\t\t<KAZEIKUBUN>1</KAZEIKUBUN>\r\n"
              "\t\t<KEIKASHOCHIKAZEISHISAN>1</KEIKASHOCHIKAZEISHISAN>\r\n"
              "\t\t<URIAGEZEIGAKUKEISAN>2</URIAGEZEIGAKUKEISAN>\r\n"
              "\t\t<SHIIREZEIGAKUKEISAN>1</SHIIREZEIGAKUKEISAN>\r\n"
              "\t</BASIC>\r\n");
    // In DATA the 10 yen figure appears 20-fold as 200, and RefundBasisH 2 gives KESSANZEIKUBUN 2.
    EXPECT_EQ(Section(bytes, "DATA"), ExpectedData({{"D020120/TOKUTEISHIIREKAZEIZEINUKI8", "180000"},
                                                    {"D020110/HIKAZEIURIAGEYUUKAZEINUKI8", "200"},
                                                    {"KANPUH/KESSANZEIKUBUN", "2"},
                                                    {"KANPUH/SHOHINSHIIRE1", "500"}}));
    // DATA is the last section before the closing REPORT tag.
    EXPECT_TRUE(bytes.ends_with("\t</DATA>\r\n</REPORT>\r\n"));
}

TEST_F(SavedReturnReportTest, AFullDeviceBringsOnePromptPerSectionUntilTheUserStops)
{
    const std::string system = U8(u8"システム情報の出力に失敗しました。\n\n出力を続けますか？");
    const std::string basic = U8(u8"基本情報の出力に失敗しました。\n\n出力を続けますか？");
    const std::string data = U8(u8"連動情報の出力に失敗しました。\n\n出力を続けますか？");
    const struct {
        const char* name;
        std::string answers;
        std::vector<std::string> prompts;
        ReportOutcome outcome;
    } cases[] = {
        {"No at once", "answer no\n", {system}, ReportOutcome::Stopped},
        {"Yes, then No", "answer yes\nanswer no\n", {system, basic}, ReportOutcome::Stopped},
        {"Yes every time", "", {system, basic, data}, ReportOutcome::Incomplete},
    };
    // The cases share one transcript, so seen counts the prompts of earlier cases and each case
    // checks only the ones it added.
    std::size_t seen = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Writes to Z:\dev\full do not go through, so each section in turn asks whether to go on.
        // No stops the report, while going on through all three sections gives Incomplete.
        EXPECT_EQ(Write("Z:\\dev\\full", c.answers), c.outcome);
        const std::vector<testsupport::TranscriptEntry> prompts = Prompts();
        ASSERT_EQ(prompts.size(), seen + c.prompts.size());
        for (std::size_t i = 0; i < c.prompts.size(); ++i) {
            const testsupport::TranscriptEntry& prompt = prompts[seen + i];
            EXPECT_EQ(prompt.at("text"), c.prompts[i]);
            EXPECT_EQ(prompt.at("caption"), U8(u8"消費税"));
            EXPECT_EQ(prompt.at("icon"), "warning");
            EXPECT_EQ(prompt.at("buttons"), "yesno");
        }
        seen = prompts.size();
    }
}

TEST_F(SavedReturnReportTest, AnOverflowingFigureLeavesTheEarlierReportAsItWas)
{
    testsupport::WriteFile(HostPath(), "an earlier report");
    // INT64_MAX / 20 + 1 is the smallest figure whose 20-fold no longer fits 64 bits.
    SetFigure(*m_saved, "HIKAZEIURIAGEYUUKAZEINUKI3", INT64_MAX / 20 + 1);
    // The overflow throws before the earlier report at the path is replaced, and no prompt is
    // shown.
    EXPECT_THROW(Write(Path()), AmountOverflow);
    EXPECT_EQ(testsupport::ReadFile(HostPath()), "an earlier report") << "the earlier report stays as it was";
    EXPECT_TRUE(Prompts().empty());
}

}  // namespace
}  // namespace savedreturntest
