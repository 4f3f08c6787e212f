// The DATA section of the saved-return report: its exact bytes for a
// hand-filled saved return under each taxation class and kind of business
// entity, the refund statements' codes, the amounts and their 20-fold.
#include "savedreturn/SavedReturnDataSection.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "aggregation/TaxTotals.h"
#include "platform/File.h"
#include "savedreturn/SavedAmount.h"
#include "savedreturn/SavedRefundSections.h"
#include "tests/savedreturn/SavedReturnTestSupport.h"
#include "tests/support/TestSupport.h"
#include "xml/ReportWriter.h"

namespace savedreturntest {
namespace {

// Checks the bytes that savedreturn::WriteSavedReturnData and its parts write for a saved return
// held in ten-thousandths of a yen. Each figure is rounded to whole yen by the context's rounding
// mode, some are first scaled twenty-fold, and a zero result leaves its element empty. The refund
// statements KANPUH and KANPUK take their codes from the basis fields. Each test fills m_saved and
// m_context, which SetUp links, and Fragment writes through a fresh ReportWriter on a scratch file
// and returns what reached it. ExpectedData and ExpectedGroup build the exact bytes from a Values
// map. ScaleAmount and WriteSavedAmount are also tested alone, including the overflow that throws
// AmountOverflow.
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
// The largest figure whose 20-fold still fits 64 bits.
constexpr std::int64_t kLargestScalable = kMax / 20;

class SavedReturnDataTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Rounding mode 0 is the default for these tests; TheRoundingModeAppliesToEveryFigure
        // switches to 1 (truncate) and 2 (any fraction up).
        m_context.nRounding = 0;
        // The context points at m_saved, so tests fill or reset the record in place and the next
        // write sees the change.
        m_context.pSavedReturn = m_saved.get();
    }

    // Writes with a fresh writer on a file of the scratch folder and returns
    // the bytes; *result receives the writer's result.
    template <typename Write>
    std::string Fragment(Write write, int* result = nullptr)
    {
        const std::string host = m_dir / "data.xml";
        platform::File file;
        {
            ReportWriter writer;
            EXPECT_EQ(writer.Open(&file, testsupport::WindowsPath(host).c_str()), 0);
            const int written = write(writer);
            if (result != nullptr)
                *result = written;
        }
        return testsupport::ReadFile(host);
    }

    std::string Data(int* result = nullptr)
    {
        return Fragment([&](ReportWriter& writer) { return savedreturn::WriteSavedReturnData(writer, m_context); },
                        result);
    }

    // A saved return with figures in every kind of group: rounded, 20-fold,
    // negative, rounding to nothing, and figures of elements that the
    // report always leaves empty.
    void FillSavedReturn()
    {
        StSaveTaxInfo& s = *m_saved;
        // 1234567.8912 yen is written as 1234568 under rounding mode 0.
        SetFigure(s, "KAZEIURIAGEZEINUKI8", 1'234'567 * kYen + 8912);
        SetFigure(s, "MENZEIURIAGEZEINUKI8", 50'000 * kYen);  // sales and simplified sales groups
        // A 20-fold figure: 10 yen is written as 200.
        SetFigure(s, "HIKAZEIURIAGEYUUKAZEINUKI8", 10 * kYen);
        // -7.5 yen is also scaled, giving -150 in D020111.
        SetFigure(s, "HIKAZEIURIAGEYUUKAZEINUKI5", -7 * kYen - 5000);
        SetFigure(s, "HIKAZEIURIAGEYUUKAZEINUKI3", 1 * kYen + 4999);  // 29.998 yen
        SetFigure(s, "HIKAZEIURIAGEHENKANZEINUKI8", -150 * kYen);
        SetFigure(s, "KAZEIURIAGEHENKANZEIGAKU5", 4000);  // 0.4 yen
        SetFigure(s, "MENZEIURIAGEHENKANZEINUKI3", 500 * kYen);
        SetFigure(s, "TOKUTEISHIIREKAZEIZEINUKI8", 180'000 * kYen);
        SetFigure(s, "TOKUTEISHIIREHENKANKYOTUUZEINUKI8", 5'000 * kYen);
        SetFigure(s, "YUNYUHENKANTIHO8", 1'700 * kYen);
        SetFigure(s, "YUNYUSHIIRETIHO5", 1'000 * kYen);
        // 12.4445 yen is written as 13 in D020122 under rounding mode 0, while 0.4 yen is left
        // empty.
        SetFigure(s, "SHIIREKAZEIZEINUKI3", 12 * kYen + 4445);
        SetFigure(s, "KASHIDAOREZEINUKI8", 100'000 * kYen);
        SetFigure(s, "KASHIDAOREKAISHUZEIKOMI3", 10'300 * kYen);
        SetFigure(s, "GIMUMENJOKAZEI8", 24'000 * kYen);
        SetFigure(s, "KAZEIURIAGEWARIAIHENDO5", -1'500 * kYen);
        SetFigure(s, "KAZEIGYOMUYOTENYO3", 600 * kYen);
        SetFigure(s, "KAZEIURIAGE1SHUZEINUKI8", 80'000 * kYen);
        SetFigure(s, "KAZEIURIAGE6SHUZEIKOMI5", 648'000 * kYen);
        SetFigure(s, "KAZEIHENKAN5SHUZEIGAKU3", 800 * kYen);
        SetFigure(s, "RefundDetail1", 500 * kYen);
        SetFigure(s, "RefundDetail8", -20 * kYen);
        SetFigure(s, "RefundDetail9", 3000);  // 0.3 yen
        SetFigure(s, "RefundDetail16", 7'000 * kYen);
        // RefundBasisK 0 still gives the individual statement code 1, RefundBasisH 1 gives code 1,
        // and RefundAssetBasisH 2 gives the asset code 2.
        s.RefundBasisK = 0;
        s.RefundBasisH = 1;
        s.RefundAssetBasisH = 2;
    }

    testsupport::ScratchDir m_dir;
    std::unique_ptr<StSaveTaxInfo> m_saved = std::make_unique<StSaveTaxInfo>();
    report::ReportContext m_context;
};

// What the hand-filled saved return gives in the general-taxation groups.
const Values kGeneralValues = {
    {"D020110/KAZEIURIAGEZEINUKI8", "1234568"},
    {"D020110/MENZEIURIAGEZEINUKI8", "50000"},
    {"D020110/HIKAZEIURIAGEYUUKAZEINUKI8", "200"},
    {"D020110/HIKAZEIURIAGEHENKANZEINUKI8", "-150"},
    {"D020111/HIKAZEIURIAGEYUUKAZEINUKI5", "-150"},
    {"D020112/HIKAZEIURIAGEYUUKAZEINUKI3", "30"},
    {"D020112/MENZEIURIAGEHENKANZEINUKI3", "500"},
    {"D020120/TOKUTEISHIIREKAZEIZEINUKI8", "180000"},
    {"D020120/TOKUTEISHIIREHENKANKYOTUUZEINUKI8", "5000"},
    {"D020120/YUNYUHENKANTIHO8", "1700"},
    {"D020121/YUNYUSHIIRETIHO5", "1000"},
    {"D020122/SHIIREKAZEIZEINUKI3", "13"},
    {"D020130/KASHIDAOREZEINUKI8", "100000"},
    {"D020132/KASHIDAOREKAISHUZEIKOMI3", "10300"},
    {"D02200/GIMUMENJOKAZEI8", "24000"},
    {"D02201/KAZEIURIAGEWARIAIHENDO5", "-1500"},
    {"D02202/KAZEIGYOMUYOTENYO3", "600"},
};

// ... and in the simplified-taxation groups.
const Values kSimplifiedValues = {
    {"D020210/KAZEIURIAGE1SHUZEINUKI8", "80000"},
    {"D020210/MENZEIURIAGEZEINUKI8", "50000"},
    {"D020211/KAZEIURIAGE6SHUZEIKOMI5", "648000"},
    {"D020222/KAZEIHENKAN5SHUZEIGAKU3", "800"},
    {"D020222/MENZEIURIAGEHENKANZEINUKI3", "500"},
    {"D020230/KASHIDAOREZEINUKI8", "100000"},
    {"D020232/KASHIDAOREKAISHUZEIKOMI3", "10300"},
};

// The filled refund statements: RefundDetail 9 (0.3 yen) is written empty,
// yet it makes the asset code.
const Values kCorporateValues = {
    {"KANPUH/KESSANZEIKUBUN", "1"},
    {"KANPUH/SHOHINSHIIRE1", "500"},
    {"KANPUH/SONOTASONEKI2", "-20"},
    {"KANPUH/SHISANZEIKUBUN", "2"},
};
// RefundDetail 1, 8 and 16 fill the individual statement; detail 16 appears here as 7000 while the
// corporate statement leaves it out.
const Values kIndividualValues = {
    {"KANPUK/KESSANZEIKUBUN", "1"},
    {"KANPUK/JIGYOSHIIRE1", "500"},
    {"KANPUK/FUDOUSANHITSUYOU2", "-20"},
    {"KANPUK/SONOTAKOTEISHISAN2", "7000"},
};

TEST_F(SavedReturnDataTest, TheSectionHasExactlyTheExpectedBytesForEachClassAndEntityKind)
{
    FillSavedReturn();
    // Under general taxation, entity kinds 0 and 1 fill only KANPUH, 3 and 4 only KANPUK, and 2
    // and 5 both.
    const struct {
        const char* name;
        std::uint8_t taxClass;
        std::uint8_t entityKind;
        bool corporate;   // KANPUH filled
        bool individual;  // KANPUK filled
    } cases[] = {
        {"general, corporation 0", 2, 0, true, false},
        {"general, corporation 1", 2, 1, true, false},
        {"general, entity kind 2", 2, 2, true, true},
        {"general, individual 3", 2, 3, false, true},
        {"general, individual 4", 2, 4, false, true},
        {"general, entity kind 5", 2, 5, true, true},
        {"simplified, corporation", 1, 0, false, false},
        {"simplified, individual", 1, 3, false, false},
        {"exempt, entity kind 2", 0, 2, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_context.nTaxClass = c.taxClass;
        m_context.record.byEntityKind = c.entityKind;
        // Any tax class other than 2 expects the simplified groups, so the exempt class 0 writes
        // the same groups as class 1 and, like it, no refund statement.
        Values expected = c.taxClass == 2 ? kGeneralValues : kSimplifiedValues;
        if (c.corporate)
            expected.insert(kCorporateValues.begin(), kCorporateValues.end());
        if (c.individual)
            expected.insert(kIndividualValues.begin(), kIndividualValues.end());
        int result = 0;
        EXPECT_EQ(Data(&result), ExpectedData(expected));
        // A nonzero result marks a section written in full.
        EXPECT_NE(result, 0);
    }
}

TEST_F(SavedReturnDataTest, TheRoundingModeAppliesToEveryFigure)
{
    SetFigure(*m_saved, "KAZEIURIAGEZEINUKI8", 1'234'567 * kYen + 8912);
    SetFigure(*m_saved, "HIKAZEIURIAGEYUUKAZEINUKI3", 1 * kYen + 4999);
    SetFigure(*m_saved, "KAZEIURIAGEHENKANZEIGAKU5", 4000);
    SetFigure(*m_saved, "RefundDetail9", 3000);
    m_context.nTaxClass = 2;
    m_context.nRounding = 1;  // truncate
    // Truncated, 1234567.8912 gives 1234567 and 29.998 gives 29, while 0.4 and 0.3 yen give empty
    // elements. RefundDetail9 still sets the asset code 1, with RefundAssetBasisH left at 0.
    EXPECT_EQ(Data(), ExpectedData({{"D020110/KAZEIURIAGEZEINUKI8", "1234567"},
                                    {"D020112/HIKAZEIURIAGEYUUKAZEINUKI3", "29"},
                                    {"KANPUH/SHISANZEIKUBUN", "1"}}));
    m_context.nRounding = 2;  // any fraction up
    // Rounding up, 0.4 yen becomes 1, and RefundDetail9's 0.3 yen becomes 1 in KOTEISHISAN1.
    EXPECT_EQ(Data(), ExpectedData({{"D020110/KAZEIURIAGEZEINUKI8", "1234568"},
                                    {"D020112/HIKAZEIURIAGEYUUKAZEINUKI3", "30"},
                                    {"D020111/KAZEIURIAGEHENKANZEIGAKU5", "1"},
                                    {"KANPUH/SHISANZEIKUBUN", "1"},
                                    {"KANPUH/KOTEISHISAN1", "1"}}));
}

TEST_F(SavedReturnDataTest, TheRefundCodesFollowTheSavedFiguresBeforeRounding)
{
    struct Detail {
        int number;  // RefundDetail 1..16
        std::int64_t amount;
    };
    // A basis of 2 gives code 2, and any other value, such as 0 or 9, gives 1, but only when a
    // detail of that statement is nonzero before rounding, as 0.3 yen shows. Details 9, 10, 12, 13
    // and 14 feed the corporate asset code instead, and details 15 and 16 are not on KANPUH at
    // all.
    const struct {
        const char* name;
        std::vector<Detail> details;
        std::uint8_t basis;       // RefundBasisH (KANPUH) or RefundBasisK (KANPUK)
        std::uint8_t assetBasis;  // RefundAssetBasisH
        std::uint8_t entityKind;
        Values expected;
    } cases[] = {
        {"0.3 yen, empty element but code 1", {{3, 3000}}, 0, 0, 0, {{"KANPUH/KESSANZEIKUBUN", "1"}}},
        {"code 2", {{2, -4 * kYen}}, 2, 2, 0, {{"KANPUH/KESSANZEIKUBUN", "2"}, {"KANPUH/SHOHINSHIIRE2", "-4"}}},
        {"any other code gives 1", {{7, 9 * kYen}}, 9, 0, 0,
         {{"KANPUH/KESSANZEIKUBUN", "1"}, {"KANPUH/SONOTASONEKI1", "9"}}},
        {"assets only", {{14, 5 * kYen}}, 2, 7, 0,
         {{"KANPUH/SHISANZEIKUBUN", "1"}, {"KANPUH/SONOTASISAN2", "5"}}},
        {"every corporate asset element is written", {{10, 1 * kYen}, {12, 2 * kYen}, {13, 3 * kYen}}, 0, 2, 0,
         {{"KANPUH/SHISANZEIKUBUN", "2"},
          {"KANPUH/KOTEISHISAN2", "1"},
          {"KANPUH/KURINOBESHISAN2", "2"},
          {"KANPUH/SONOTASISAN1", "3"}}},
        {"details 15 and 16 are no part of KANPUH", {{15, 1 * kYen}, {16, 2 * kYen}}, 2, 2, 0, {}},
        {"individual, 0.3 yen in the last detail", {{16, 3000}}, 2, 0, 3, {{"KANPUK/KESSANZEIKUBUN", "2"}}},
        {"individual, every detail counts", {{9, 1 * kYen}, {15, -1 * kYen}}, 1, 2, 4,
         {{"KANPUK/KESSANZEIKUBUN", "1"},
          {"KANPUK/FUDOUSANKOTEISHISAN1", "1"},
          {"KANPUK/SONOTAKOTEISHISAN1", "-1"}}},
        {"individual, all zero", {}, 2, 2, 3, {}},
    };
    m_context.nTaxClass = 2;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        *m_saved = {};
        for (const Detail& detail : c.details)
            SetFigure(*m_saved, "RefundDetail" + std::to_string(detail.number), detail.amount);
        m_saved->RefundBasisH = c.basis;
        m_saved->RefundBasisK = c.basis;
        m_saved->RefundAssetBasisH = c.assetBasis;
        m_context.record.byEntityKind = c.entityKind;
        // Entity kinds 3 and 4 take the individual statement, which reads RefundBasisK; the other
        // kinds here take the corporate one with RefundBasisH, so both basis fields are set to the
        // same value.
        const bool individual = c.entityKind == 3 || c.entityKind == 4;
        const std::string written = Fragment([&](ReportWriter& writer) {
            return individual ? savedreturn::WriteSavedRefundIndividual(writer, m_context)
                              : savedreturn::WriteSavedRefundCorporate(writer, m_context);
        });
        EXPECT_EQ(written, ExpectedGroup(individual ? "KANPUK" : "KANPUH", c.expected));
    }
}

TEST_F(SavedReturnDataTest, WithoutASavedReturnNothingIsWritten)
{
    // With no saved return the section writes nothing and reports 0.
    m_context.pSavedReturn = nullptr;
    int result = 1;
    EXPECT_EQ(Data(&result), "");
    EXPECT_EQ(result, 0);
}

TEST_F(SavedReturnDataTest, ALineThatCannotBeWrittenFailsTheSection)
{
    FillSavedReturn();
    m_context.nTaxClass = 2;
    platform::File file;
    ReportWriter writer;
    // Opening succeeds, so the zero result comes from the section's own writes.
    ASSERT_EQ(writer.Open(&file, "Z:\\dev\\full"), 0);
    EXPECT_EQ(savedreturn::WriteSavedReturnData(writer, m_context), 0);
}

TEST_F(SavedReturnDataTest, ScaleAmountIsExactOrRefused)
{
    // ScaleAmount multiplies by 20 exactly: -7.5 yen becomes -150 yen, 1.4999 yen becomes 29.998
    // yen, and -1 ten-thousandth becomes -20.
    const struct {
        std::int64_t figure;
        std::int64_t scaled;
    } exact[] = {
        {10 * kYen, 200 * kYen},
        {-7 * kYen - 5000, -150 * kYen},
        {1 * kYen + 4999, 29 * kYen + 9980},  // the ten-thousandths carry into the yen
        {-1, -20},
        {0, 0},
        {kLargestScalable, kLargestScalable * 20},
        {-kLargestScalable, -kLargestScalable * 20},
    };
    for (const auto& c : exact) {
        SCOPED_TRACE(c.figure);
        EXPECT_EQ(savedreturn::ScaleAmount(c.figure), c.scaled);
    }
    // One past kLargestScalable in either direction, and both 64-bit limits, throw AmountOverflow
    // instead of wrapping.
    for (const std::int64_t figure : {kLargestScalable + 1, -kLargestScalable - 1, kMax, kMin}) {
        SCOPED_TRACE(figure);
        EXPECT_THROW(savedreturn::ScaleAmount(figure), AmountOverflow);
    }
}

TEST_F(SavedReturnDataTest, AnOverflowingSecuritiesFigureIsRefusedOnlyWhereItWouldBeWritten)
{
    // This figure is one of the 20-fold figures, so under general taxation scaling it throws.
    SetFigure(*m_saved, "HIKAZEIURIAGEYUUKAZEINUKI5", kLargestScalable + 1);
    m_context.nTaxClass = 2;
    EXPECT_THROW(Data(), AmountOverflow);

    // Under simplified taxation the sales groups are empty: nothing to scale.
    m_context.nTaxClass = 1;
    int result = 0;
    // ExpectedData with no values is the section with every group empty, and the write still
    // succeeds.
    EXPECT_EQ(Data(&result), ExpectedData({}));
    EXPECT_NE(result, 0);
}

TEST_F(SavedReturnDataTest, WriteSavedAmountRoundsAndLeavesZeroEmpty)
{
    // Mode 0 rounds 0.4 yen to nothing, mode 2 takes it up to 1, and mode 1 cuts -2.9999 to -2.
    // The 64-bit limits truncate to 922337203685477 with either sign, and a suppressed figure is
    // empty whatever its value.
    const struct {
        std::int64_t figure;
        bool suppress;
        int rounding;
        const char* text;
    } cases[] = {
        {1 * kYen, false, 0, "1"},
        {-150 * kYen, false, 0, "-150"},
        {4000, false, 0, ""},           // 0.4 yen rounds to 0
        {4000, false, 2, "1"},
        {-2 * kYen - 9999, false, 1, "-2"},
        {0, false, 2, ""},
        {kMax, false, 1, "922337203685477"},
        {kMin, false, 1, "-922337203685477"},
        {123 * kYen, true, 0, ""},      // suppressed
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.figure);
        const std::string written = Fragment([&](ReportWriter& writer) {
            return savedreturn::WriteSavedAmount(writer, "KAZEIURIAGEZEINUKI8", c.figure, c.suppress, c.rounding);
        });
        // The element is always written, three tabs deep, even when its text is empty.
        EXPECT_EQ(written, std::string("\t\t\t<KAZEIURIAGEZEINUKI8>") + c.text + "</KAZEIURIAGEZEINUKI8>\r\n");
    }
}

}  // namespace
}  // namespace savedreturntest
