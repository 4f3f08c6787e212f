// The whole journal-mode report: its exact bytes for a small hand-filled
// run, and the composition around the sections: the prompts after a failed
// section, the user's answers and the outcome the run driver acts on.
#include "report/ReportComposition.h"

#include <signal.h>
#include <sys/resource.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "report/BasicSection.h"
#include "tests/report/ReportTestSupport.h"
#include "tests/support/ReportGroups.h"
#include "xml/ReportWriter.h"

namespace {

using reporttest::JournalTables;
using reporttest::ReportTest;
using report::ReportOutcome;

constexpr std::int64_t kYen = 10000;

// The failure prompts for SYSTEM, BASIC and DATA, in that order; shown texts are compared with
// these byte for byte.
const char* const kSystemPrompt = "システム情報の出力に失敗しました。\n\n出力を続けますか？";
const char* const kBasicPrompt = "基本情報の出力に失敗しました。\n\n出力を続けますか？";
const char* const kDataPrompt = "連動情報の出力に失敗しました。\n\n出力を続けますか？";

// ---- The expected document, written from the format's tables ----

std::string Line(int level, const std::string& text)
{
    // Level TABs, then the text, then CR LF, so Line(2, "<A>") gives "\t\t<A>\r\n", the form
    // ParseLines demands.
    return std::string(static_cast<std::size_t>(level), '\t') + text + "\r\n";
}

std::string Value(int level, const std::string& name, const std::string& value)
{
    // An empty value gives "<NAME></NAME>", which is how every name without an expected value is
    // written.
    return Line(level, "<" + name + ">" + value + "</" + name + ">");
}

std::string ExpectedReport(const std::map<std::string, std::string>& values)
{
    // Keys are "SECTION/NAME" or "GROUP/NAME"; a missing key gives an empty value, so
    // ExpectedValues lists only the non-empty ones.
    auto value = [&](const std::string& key) {
        const auto found = values.find(key);
        return found == values.end() ? std::string() : found->second;
    };
    // Must match the declaration that ParseReport checks.
    std::string text = "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\r\n";
    text += Line(0, "<REPORT>");
    text += Line(1, "<SYSTEM>");
    for (const char* name :
         {"GYOUMUPREFIX", "VERSION", "FUNCTIONID", "CONNECTEDPROGRAMVER", "PROGRAMNAME", "PROGRAMVER"})
        text += Value(2, name, value(std::string("SYSTEM/") + name));
    text += Line(1, "</SYSTEM>");
    text += Line(1, "<BASIC>");
    for (const char* name : {"KOMONSAKINAME", "JIGYOUNENDOFROM", "JIGYOUNENDOTO", "HOUJINKOJINKUBUN", "KAZEIKUBUN",
                             "KEIKASHOCHIKAZEISHISAN", "URIAGEZEIGAKUKEISAN", "SHIIREZEIGAKUKEISAN"})
        text += Value(2, name, value(std::string("BASIC/") + name));
    text += Line(1, "</BASIC>");
    text += Line(1, "<DATA>");
    // Every group is written in its listed order, even when all of its values are empty, so the
    // parsed DATA has one child per group.
    for (const auto& [group, names] : testsupport::ReportDataGroups()) {
        text += Line(2, "<" + group + ">");
        for (const std::string& name : names)
            text += Value(3, name, value(group + "/" + name));
        text += Line(2, "</" + group + ">");
    }
    text += Line(1, "</DATA>");
    text += Line(0, "</REPORT>");
    return text;
}

// ---- The hand-filled run ----

class JournalReportTest : public ReportTest {
protected:
    void SetUp() override
    {
        ReportTest::SetUp();
        m_context = reporttest::BasicContext();
        // Reaches the report as the text "-1" in FUNCTIONID.
        m_context.nFunctionId = -1;
        // Half-width kana, the space and '&' are expected as full-width characters in
        // KOMONSAKINAME, so no entity is needed.
        std::strcpy(m_context.record.szCompanyName, "ｶﾌﾞｼｷｶﾞｲｼｬ A&B");
        m_context.record.byEntityKind = 2;  // neither corporation nor individual: both statements
        m_context.record.byIncomeCategory = 3;
        m_context.nTaxClass = 2;
        m_context.nRounding = 0;

        StTAXREPORTRATEINFO& r8 = m_tables.rates[0];
        r8.kazeiUriageZeinuki = 1'000'000 * kYen;
        r8.kazeiUriageZeigaku = 80'000 * kYen;
        r8.kazeiUriageZeikomi = 1'080'000 * kYen;
        r8.hikazeiUriageYuuka = 200 * kYen;
        // 123.4445 yen is written as 124: under rounding mode 0, a fraction of .4445 or more
        // carries up.
        r8.shiireKazeiZeinuki = 123 * kYen + 4445;
        r8.yunyuShiireTiho = 17 * kYen;
        // -50.5 yen is written as -50, because mode 0 truncates negative amounts toward zero.
        r8.kashidaoreZeinuki = -50 * kYen - 5000;
        // Type 1 takes 600000 of slot 0's 1000000, and the expected zero-type figures are the slot
        // totals minus type 1: 400000, 32000 and 432000.
        m_tables.Type(0, 1).uriageZeinuki = 600'000 * kYen;
        m_tables.Type(0, 1).uriageZeigaku = 48'000 * kYen;
        m_tables.Type(0, 1).uriageZeikomi = 648'000 * kYen;
        // 0.3 yen, which rounds to zero under mode 0.
        m_tables.Type(0, 3).uriageZeinuki = 3000;

        StTAXREPORTRATEINFO& r5 = m_tables.rates[1];
        r5.kazeiUriageHenkanZeinuki = 10 * kYen;
        r5.menzeiUriageHenkan = 7 * kYen;
        r5.yunyuHenkanTiho = 5 * kYen;
        // Against slot 1's 10 yen of returns this gives KAZEIHENKANZEROZEINUKI5 = 10 - 12 = -2.
        m_tables.Type(1, 2).henkanZeinuki = 12 * kYen;

        StTAXREPORTRATEINFO& r3 = m_tables.rates[2];
        r3.yunyuShiireTiho = 99 * kYen;  // the 3 % group has no local import tax
        r3.kashidaoreKaishuZeikomi = 3 * kYen;
        r3.yunyuHenkanKyotuuZeigaku = 4 * kYen;

        m_tables.rates[3].kazeiUriageZeinuki = 1 * kYen;  // the slot without a rate is not written
        // The fixture's own tables back the context for the whole test.
        m_tables.Attach(m_context);
        // None of the expected values carries this amount.
        m_context.oldRateSales[kOldRateSales5] = 1 * kYen;

        RefundDetailTotals& refund = m_context.refundTotals;
        refund.goodsPurchases.settled = 500 * kYen;
        // 1000 yen appears as KANPUK's JIGYOKOTEISHISAN1; the KANPUK names left unset are expected
        // as "0", not empty.
        refund.businessFixedAssets = {1000 * kYen, 9 * kYen};
        refund.otherFixedAssets.settled = 77 * kYen;
        // Expected as FUDOUSANHITSUYOU2 = -3; both refund groups expect KESSANZEIKUBUN 2.
        refund.realEstateExpenses.nonPurchase = -3 * kYen;
    }

    // PROGRAMNAME is the context's display name; FUNCTIONID comes from SetUp; the BASIC dates come
    // from BasicContext.
    std::map<std::string, std::string> ExpectedValues() const
    {
        return {
            {"SYSTEM/GYOUMUPREFIX", "SY26"},
            {"SYSTEM/VERSION", "1"},
            {"SYSTEM/FUNCTIONID", "-1"},
            {"SYSTEM/CONNECTEDPROGRAMVER", "19.00.00"},
            {"SYSTEM/PROGRAMNAME", "ミズナラ１９ Plus"},
            {"SYSTEM/PROGRAMVER", "19.00.0X"},
            {"BASIC/KOMONSAKINAME", "カブシキガイシャ　Ａ＆Ｂ"},
            {"BASIC/JIGYOUNENDOFROM", "20240401"},
            {"BASIC/JIGYOUNENDOTO", "20250331"},
            {"BASIC/KAZEIKUBUN", "1"},
            {"BASIC/KEIKASHOCHIKAZEISHISAN", "1"},
            {"BASIC/URIAGEZEIGAKUKEISAN", "1"},
            {"BASIC/SHIIREZEIGAKUKEISAN", "1"},
            {"D020110/KAZEIURIAGEZEINUKI8", "1000000"},
            {"D020110/KAZEIURIAGEZEIGAKU8", "80000"},
            {"D020110/KAZEIURIAGEZEIKOMI8", "1080000"},
            {"D020110/HIKAZEIURIAGEYUUKAZEINUKI8", "200"},
            {"D020111/KAZEIURIAGEHENKANZEINUKI5", "10"},
            {"D020111/MENZEIURIAGEHENKANZEINUKI5", "7"},
            {"D020120/SHIIREKAZEIZEINUKI8", "124"},
            {"D020120/YUNYUSHIIRETIHO8", "17"},
            {"D020121/YUNYUHENKANTIHO5", "5"},
            {"D020122/YUNYUHENKANKYOTUUZEIGAKU3", "4"},
            {"D020130/KASHIDAOREZEINUKI8", "-50"},
            {"D020132/KASHIDAOREKAISHUZEIKOMI3", "3"},
            {"D020210/KAZEIURIAGE1SHUZEINUKI8", "600000"},
            {"D020210/KAZEIURIAGE1SHUZEIGAKU8", "48000"},
            {"D020210/KAZEIURIAGE1SHUZEIKOMI8", "648000"},
            {"D020210/KAZEIURIAGEZEROZEINUKI8", "400000"},
            {"D020210/KAZEIURIAGEZEROZEIGAKU8", "32000"},
            {"D020210/KAZEIURIAGEZEROZEIKOMI8", "432000"},
            {"D020221/KAZEIHENKAN2SHUZEINUKI5", "12"},
            {"D020221/KAZEIHENKANZEROZEINUKI5", "-2"},
            {"D020221/MENZEIURIAGEHENKANZEINUKI5", "7"},
            {"D020230/KASHIDAOREZEINUKI8", "-50"},
            {"D020232/KASHIDAOREKAISHUZEIKOMI3", "3"},
            {"KANPUH/KESSANZEIKUBUN", "2"},
            {"KANPUH/SHOHINSHIIRE1", "500"},
            {"KANPUK/KESSANZEIKUBUN", "2"},
            {"KANPUK/JIGYOSHIIRE1", "0"},
            {"KANPUK/JIGYOSHIIRE2", "0"},
            {"KANPUK/JIGYOHITSUYOU1", "0"},
            {"KANPUK/JIGYOHITSUYOU2", "0"},
            {"KANPUK/JIGYOKOTEISHISAN1", "1000"},
            {"KANPUK/FUDOUSANHITSUYOU1", "0"},
            {"KANPUK/FUDOUSANHITSUYOU2", "-3"},
            {"KANPUK/FUDOUSANKOTEISHISAN1", "0"},
            {"KANPUK/SONOTASHIIRE1", "0"},
            {"KANPUK/SONOTASHIIRE2", "0"},
            {"KANPUK/SONOTAHITSUYOU1", "0"},
            {"KANPUK/SONOTAHITSUYOU2", "0"},
        };
    }

    // The path is in Windows form; the owner is passed through to any prompt.
    ReportOutcome Write(const std::string& path) { return report::WriteJournalReport(path.c_str(), m_context, m_owner); }

    // Declared before m_context, so the pointers Attach puts into the context stay valid for the
    // context's whole life.
    JournalTables m_tables;
    report::ReportContext m_context;
    // The owner is only handed on to the message boxes, never used here.
    platform::DialogWindow* m_owner = reinterpret_cast<platform::DialogWindow*>(&m_tables);
};

TEST_F(JournalReportTest, ACompleteReportHasExactlyTheExpectedBytes)
{
    // A run with nothing failing shows no prompt and returns Completed.
    EXPECT_EQ(Write(Path()), ReportOutcome::Completed);
    const std::string bytes = testsupport::ReadFile(HostPath());
    // The byte comparison pins the CR LF endings, the TAB indentation and every empty element.
    EXPECT_EQ(bytes, ExpectedReport(ExpectedValues()));
    EXPECT_TRUE(m_shown.empty());

    // The strict parse confirms that the same bytes form well-formed lines under one REPORT root.
    const reporttest::ParsedReport parsed = reporttest::ParseReport(bytes);
    ASSERT_EQ(parsed.error, "");
    EXPECT_EQ(parsed.root.ChildNames(), (std::vector<std::string>{"SYSTEM", "BASIC", "DATA"}));
    EXPECT_EQ(parsed.root.Child("SYSTEM")->children.size(), 6u);
    EXPECT_EQ(parsed.root.Child("BASIC")->children.size(), 8u);
    // 23 is the number of groups from ReportDataGroups, since each one is written even when empty.
    EXPECT_EQ(parsed.root.Child("DATA")->children.size(), 23u);
}

TEST_F(JournalReportTest, AnExistingFileIsReplaced)
{
    // The old file is far longer than the report, so any tail left behind would break the byte
    // comparison.
    testsupport::WriteFile(HostPath(), std::string(100000, 'x'));
    EXPECT_EQ(Write(Path()), ReportOutcome::Completed);
    EXPECT_EQ(testsupport::ReadFile(HostPath()), ExpectedReport(ExpectedValues()));
}

TEST_F(JournalReportTest, AnUnwritableFileBringsOnePromptPerSectionUntilTheUserStops)
{
    // Answering No stops at once with Stopped, and going on past each failed section gives
    // Incomplete; the missing-folder case has an empty script yet expects all three prompts, so it
    // relies on the scripted window system going on once its answers run out.
    const struct {
        const char* name;
        std::string path;
        std::deque<int> answers;
        std::vector<std::string> prompts;
        ReportOutcome outcome;
    } cases[] = {
        {"a full device, No at once", "Z:\\dev\\full", {win32::IDNO}, {kSystemPrompt}, ReportOutcome::Stopped},
        {"a full device, Yes then No", "Z:\\dev\\full", {win32::IDYES, win32::IDNO}, {kSystemPrompt, kBasicPrompt},
         ReportOutcome::Stopped},
        {"a full device, Yes every time", "Z:\\dev\\full", {win32::IDYES, win32::IDYES, win32::IDYES},
         {kSystemPrompt, kBasicPrompt, kDataPrompt}, ReportOutcome::Incomplete},
        {"a folder that does not exist", Path("missing\\report.xml"), {},
         {kSystemPrompt, kBasicPrompt, kDataPrompt}, ReportOutcome::Incomplete},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // m_shown and m_answers belong to the fixture, so each case resets them.
        m_shown.clear();
        m_answers = c.answers;
        EXPECT_EQ(Write(c.path), c.outcome);
        ASSERT_EQ(m_shown.size(), c.prompts.size());
        for (std::size_t i = 0; i < m_shown.size(); ++i) {
            EXPECT_EQ(m_shown[i].text, c.prompts[i]);
            EXPECT_EQ(m_shown[i].caption, "消費税");
            // Every prompt is a Yes/No warning box with the same caption, owned by the window
            // handed in.
            EXPECT_EQ(m_shown[i].style, win32::MB_YESNO | win32::MB_ICONWARNING);
            EXPECT_EQ(m_shown[i].owner, m_owner);
        }
    }
    // Writing does not create the missing folder.
    EXPECT_FALSE(testsupport::FileExists(m_dir / "missing"));
}

// Lets the process write files up to a size; writes beyond it fail.
class FileSizeLimit {
public:
    // SIGXFSZ is ignored before the limit is lowered, so a write past it fails with an error
    // instead of killing the test process; only the soft limit changes, so the destructor can
    // raise it back.
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_old);
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigaction(SIGXFSZ, &ignore, &m_oldAction);
        rlimit limited = m_old;
        limited.rlim_cur = bytes;
        m_set = setrlimit(RLIMIT_FSIZE, &limited) == 0;
    }
    // Restores the old limit and then the old SIGXFSZ action, so writing is unlimited again after
    // the scope.
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_old);
        sigaction(SIGXFSZ, &m_oldAction, nullptr);
    }
    // False when setrlimit refused the limit; the tests assert this before relying on it.
    bool Set() const { return m_set; }

private:
    rlimit m_old{};
    struct sigaction m_oldAction {};
    bool m_set = false;
};

// A disk that fills up anywhere, even in the last line, leaves no partial
// report at the path: the file that was there before stays as it was, and
// the new one is gone.
TEST_F(JournalReportTest, ADiskThatFillsUpLeavesTheEarlierFileUntouched)
{
    const std::string expected = ExpectedReport(ExpectedValues());
    // The first room stops 5 bytes into the D020121 start line (two TABs, '<', 'D', '0'), inside
    // DATA; the second ends just before the JIGYOUNENDOTO line, so BASIC and then DATA fail; the
    // third leaves out only the root's end tag, which brings no prompt yet still gives Incomplete.
    const struct {
        const char* name;
        std::size_t room;  // bytes the file may take
        std::deque<int> answers;
        std::vector<std::string> prompts;
        ReportOutcome outcome;
    } cases[] = {
        {"full inside DATA, No", expected.find("\t\t<D020121>") + 5, {win32::IDNO}, {kDataPrompt},
         ReportOutcome::Stopped},
        {"full inside BASIC, Yes every time", expected.find("\t\t<JIGYOUNENDOTO>"), {}, {kBasicPrompt, kDataPrompt},
         ReportOutcome::Incomplete},
        {"only the end of the root is missing", expected.size() - std::strlen("</REPORT>\r\n"), {}, {},
         ReportOutcome::Incomplete},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A short earlier file at the path must survive every failing case.
        testsupport::WriteFile(HostPath(), "an earlier report");
        m_shown.clear();
        m_answers = c.answers;
        ReportOutcome outcome;
        {
            // The inner block lifts the limit again before the checks read files.
            FileSizeLimit limit(c.room);
            ASSERT_TRUE(limit.Set());
            outcome = Write(Path());
        }
        EXPECT_EQ(outcome, c.outcome);
        std::vector<std::string> prompts;
        for (const auto& shown : m_shown)
            prompts.push_back(shown.text);
        EXPECT_EQ(prompts, c.prompts);
        // The earlier contents are intact, so the failed report never replaced them.
        EXPECT_EQ(testsupport::ReadFile(HostPath()), "an earlier report");
        // Temporary files of report.xml have names starting with ".report.xml"; none may remain.
        EXPECT_EQ(FilesBesideTheReport(), std::vector<std::string>{}) << "the new file was left behind";
    }
}

TEST_F(JournalReportTest, AnAmountOverflowLeavesNoReportBehind)
{
    // Huge amounts, one positive in slot 1 and one negative in its type 5 record; the call is
    // expected to throw AmountOverflow rather than return an outcome.
    m_tables.rates[1].kazeiUriageZeigaku = 999'999'999'999'999'999;
    m_tables.Type(1, 5).uriageZeigaku = -999'999'999'999'999'999;
    EXPECT_THROW(Write(Path()), AmountOverflow);
    // After the throw no file is left, neither at the path nor as a temporary, and no prompt was
    // shown.
    EXPECT_FALSE(testsupport::FileExists(HostPath()));
    EXPECT_EQ(FilesBesideTheReport(), std::vector<std::string>{});
    EXPECT_TRUE(m_shown.empty());
}

TEST_F(JournalReportTest, TheSavedReturnFormUsesTheSameCompositionWithItsOwnDataWriter)
{
    // The saved return's own period; BASIC must take JIGYOUNENDOFROM from here, not from the
    // record's 20240401.
    StSaveTaxInfo saved{};
    saved.TaxPeriodFrom = 20240601;
    saved.TaxPeriodTo = 20240930;
    m_context.pSavedReturn = &saved;
    int dataCalls = 0;
    // Opens DATA without closing it and returns 0, which the composition treats as a failed DATA
    // section.
    const report::DataSectionWriter failingData = [&](ReportWriter& writer, const report::ReportContext& context) {
        ++dataCalls;
        EXPECT_EQ(&context, &m_context);
        writer.StartElement("DATA", 1);
        return 0;
    };
    // Answering No to the DATA prompt stops the run, so no file may exist.
    m_answers = {win32::IDNO};
    EXPECT_EQ(report::WriteReport(Path().c_str(), m_context, report::kBasicSavedReturn, failingData, m_owner),
              ReportOutcome::Stopped);
    EXPECT_EQ(dataCalls, 1);
    ASSERT_EQ(m_shown.size(), 1u);
    EXPECT_EQ(m_shown[0].text, kDataPrompt);
    EXPECT_FALSE(testsupport::FileExists(HostPath())) << "a stopped report is no report";

    // With a DATA that goes through, the saved-return BASIC is in the file.
    m_shown.clear();
    const report::DataSectionWriter wholeData = [](ReportWriter& writer, const report::ReportContext&) {
        // True only when both the start and the end of DATA were written.
        return writer.StartElement("DATA", 1) && writer.EndElement("DATA", 1);
    };
    EXPECT_EQ(report::WriteReport(Path().c_str(), m_context, report::kBasicSavedReturn, wholeData, m_owner),
              ReportOutcome::Completed);
    const std::string bytes = testsupport::ReadFile(HostPath());
    // 20240601 comes from the saved return, not from the record.
    EXPECT_NE(bytes.find("\t\t<JIGYOUNENDOFROM>20240601</JIGYOUNENDOFROM>\r\n"), std::string::npos);
    // DATA written at level 1 gets one TAB before each of its tags, and the root end follows it.
    EXPECT_TRUE(bytes.ends_with("\t</BASIC>\r\n\t<DATA>\r\n\t</DATA>\r\n</REPORT>\r\n"));

    // Without a saved return the saved-return BASIC fails.
    m_shown.clear();
    // Without a saved return the saved-return BASIC fails; the empty script goes on, so DATA still
    // runs and the outcome is Incomplete.
    m_context.pSavedReturn = nullptr;
    const report::DataSectionWriter emptyData = [](ReportWriter& writer, const report::ReportContext&) {
        return writer.StartElement("DATA", 1) && writer.EndElement("DATA", 1);
    };
    EXPECT_EQ(report::WriteReport(Path().c_str(), m_context, report::kBasicSavedReturn, emptyData, m_owner),
              ReportOutcome::Incomplete);
    ASSERT_EQ(m_shown.size(), 1u);
    EXPECT_EQ(m_shown[0].text, kBasicPrompt);
}

}  // namespace
