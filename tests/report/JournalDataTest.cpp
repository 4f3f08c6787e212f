// The journal-mode DATA section: its groups and their sizes, the computed
// ZERO elements, the two bad-debt copies, and the refund statements KANPUH
// and KANPUK.
#include "report/JournalDataSection.h"

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "report/RefundSections.h"
#include "tests/report/ReportTestSupport.h"
#include "xml/ReportWriter.h"

namespace {

using reporttest::JournalTables;
using reporttest::Node;
using reporttest::ParseLines;
using reporttest::ReportTest;

// One yen in the stored units; amounts carry four decimal places, so 3000 is 0.3 yen.
constexpr std::int64_t kYen = 10000;

class JournalDataTest : public ReportTest {
protected:
    // Writes DATA and reads it back as one element.
    Node Data(const report::ReportContext& context)
    {
        int result = 0;
        const std::string bytes =
            WriteFragment([&](ReportWriter& writer) { return report::WriteJournalData(writer, context); }, &result);
        EXPECT_NE(result, 0);
        reporttest::ParsedLines parsed = ParseLines(bytes, 1);
        EXPECT_EQ(parsed.error, "");
        if (parsed.elements.size() != 1 || parsed.elements[0].name != "DATA") {
            ADD_FAILURE() << "no DATA element";
            return {};
        }
        return parsed.elements[0];
    }

    // A missing group gives an empty vector, so the comparison fails instead of dereferencing
    // null.
    static std::vector<std::string> Values(const Node* group)
    {
        std::vector<std::string> values;
        if (group != nullptr) {
            for (const Node& child : group->children)
                values.push_back(child.value);
        }
        return values;
    }

    // Shared by the tests that do not build their own tables; each TEST_F gets a fresh fixture, so
    // values set in one test do not reach another.
    JournalTables m_tables;
};

// With all amounts zero, every group is still written with its fixed number of elements, and each
// element is present but empty.
TEST_F(JournalDataTest, GroupsInOrderWithTheirElementCountsAndAllEmptyForZeroTotals)
{
    const struct {
        const char* name;
        int count;
    } groups[] = {
        {"D020110", 13}, {"D020111", 13}, {"D020112", 13}, {"D020120", 32}, {"D020121", 26}, {"D020122", 24},
        {"D020130", 6},  {"D020131", 6},  {"D020132", 6},  {"D02200", 5},   {"D02201", 5},   {"D02202", 5},
        {"D020210", 22}, {"D020211", 22}, {"D020212", 22}, {"D020220", 22}, {"D020221", 22}, {"D020222", 22},
        {"D020230", 6},  {"D020231", 6},  {"D020232", 6},  {"KANPUH", 16},  {"KANPUK", 17},
    };
    report::ReportContext context = reporttest::BasicContext();
    m_tables.Attach(context);
    const Node data = Data(context);
    ASSERT_EQ(data.children.size(), std::size(groups));
    for (std::size_t i = 0; i < std::size(groups); ++i) {
        SCOPED_TRACE(groups[i].name);
        const Node& group = data.children[i];
        EXPECT_EQ(group.name, groups[i].name);
        EXPECT_TRUE(group.container);
        EXPECT_EQ(group.children.size(), static_cast<std::size_t>(groups[i].count));
        for (const Node& element : group.children) {
            EXPECT_FALSE(element.container);
            EXPECT_EQ(element.value, "") << element.name;
        }
    }
}

// Each ZERO element is the slot total minus the exact sum of the business-type amounts, rounded
// only once at the end. In the second case each 0.3 yen rounds to empty on its own, yet the
// remainder is 5 - 1.8 = 3.2, giving "3" rather than 5.
TEST_F(JournalDataTest, ZeroElementsAreTheExactRemainderOfTheSlotTotals)
{
    using Fill = std::function<void(JournalTables&)>;
    const struct {
        const char* name;
        int rounding;
        Fill fill;
        const char* group;
        // The 18 entries are ordered by business type 1 to 6, each with ZEINUKI, ZEIGAKU, ZEIKOMI,
        // so type 2 ZEINUKI is entry 3 and type 6 ZEIKOMI is entry 17.
        std::vector<std::string> businessValues;  // the 18 business-type elements
        std::vector<std::string> tail;            // the three ZERO elements and the exempt amount
    } cases[] = {
        {"no business types: the slot totals, rounded", 0,
         [](JournalTables& t) {
             // Without business types, the ZERO values are the slot totals rounded under mode 0:
             // 1000.5 gives 1001, 80.4445 gives 81 and 1080.4444 gives 1080.
             t.rates[0].kazeiUriageZeinuki = 1000 * kYen + 5000;
             t.rates[0].kazeiUriageZeigaku = 80 * kYen + 4445;
             t.rates[0].kazeiUriageZeikomi = 1080 * kYen + 4444;
             t.rates[0].menzeiUriage = 3 * kYen;
         },
         "D020210", std::vector<std::string>(18, ""), {"1001", "81", "1080", "3"}},
        {"six amounts of 0.3 yen are empty, the remainder is exact", 0,
         [](JournalTables& t) {
             t.rates[1].kazeiUriageZeinuki = 5 * kYen;
             for (int type = 1; type <= 6; ++type)
                 t.Type(1, type).uriageZeinuki = 3000;
         },
         "D020211", std::vector<std::string>(18, ""), {"3", "", "", ""}},
        {"business types above the slot total give a negative ZERO", 1,
         [](JournalTables& t) {
             // Under rounding mode 1, a 3-yen type amount against a 1-yen slot total leaves a ZERO
             // of -2.
             t.rates[2].kazeiUriageZeikomi = 1 * kYen;
             t.Type(2, 1).uriageZeikomi = 3 * kYen;
         },
         "D020212", {"", "", "3", "", "", "", "", "", "", "", "", "", "", "", "", "", "", ""}, {"", "", "-2", ""}},
        {"returns: each business type rounded on its own, the remainder once", 2,
         [](JournalTables& t) {
             t.rates[0].kazeiUriageHenkanZeinuki = 100 * kYen;
             t.rates[0].kazeiUriageHenkanZeigaku = 10 * kYen;
             t.rates[0].menzeiUriageHenkan = 7 * kYen;
             // Under mode 2, 40.0001 is written as 41, while the remainder is 100 - 40.0001 =
             // 59.9999, written as 60. ZEIGAKU is 10 - 4 = 6, and ZEIKOMI is 0 - 2 = -2.
             t.Type(0, 2).henkanZeinuki = 40 * kYen + 1;
             t.Type(0, 4).henkanZeigaku = 4 * kYen;
             t.Type(0, 6).henkanZeikomi = 2 * kYen;
         },
         "D020220", {"", "", "", "41", "", "", "", "", "", "", "4", "", "", "", "", "", "", "2"},
         {"60", "6", "-2", "7"}},
        {"the sales totals do not leak into the returns group", 0,
         [](JournalTables& t) { t.rates[2].kazeiUriageZeinuki = 9 * kYen; }, "D020222",
         std::vector<std::string>(18, ""), {"", "", "", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        JournalTables tables;
        c.fill(tables);
        report::ReportContext context = reporttest::BasicContext();
        // The rounding mode must be in the context before Data writes, since it governs every
        // rounded value in the case.
        context.nRounding = static_cast<std::uint8_t>(c.rounding);
        tables.Attach(context);
        const Node data = Data(context);
        std::vector<std::string> expected = c.businessValues;
        expected.insert(expected.end(), c.tail.begin(), c.tail.end());
        EXPECT_EQ(Values(data.Child(c.group)), expected);
    }
}

TEST_F(JournalDataTest, BadDebtsAppearInBothCopies)
{
    for (int slot = 0; slot < 3; ++slot) {
        // Each slot gets different values (100/8/-1, 200/16/-2, 300/24/-3 yen), so a copy taken
        // from the wrong slot would show.
        m_tables.rates[slot].kashidaoreZeinuki = (slot + 1) * 100 * kYen;
        m_tables.rates[slot].kashidaoreZeigaku = (slot + 1) * 8 * kYen;
        m_tables.rates[slot].kashidaoreKaishuZeikomi = -(slot + 1) * kYen;
    }
    report::ReportContext context = reporttest::BasicContext();
    m_tables.Attach(context);
    const Node data = Data(context);
    const char* first[] = {"D020130", "D020131", "D020132"};
    const char* second[] = {"D020230", "D020231", "D020232"};
    for (int slot = 0; slot < 3; ++slot) {
        SCOPED_TRACE(first[slot]);
        const std::string n = std::to_string(slot + 1);
        // The six values in order: the first two bad-debt amounts, three empty elements, and the
        // recovered amount, which keeps its minus sign.
        const std::vector<std::string> expected = {n + "00", std::to_string(8 * (slot + 1)), "", "", "", "-" + n};
        EXPECT_EQ(Values(data.Child(first[slot])), expected);
        EXPECT_EQ(data.Child(first[slot])->ChildNames(), data.Child(second[slot])->ChildNames());
        EXPECT_EQ(Values(data.Child(second[slot])), expected);
    }
}

TEST_F(JournalDataTest, AZeroAmountOutsideTheAmountRangeIsAnOverflow)
{
    // The remainder -9e17 - 1e17 = -1e18 units still fits in int64, but it lies outside the range
    // the writer accepts for an amount.
    m_tables.rates[0].kazeiUriageZeinuki = -900'000'000'000'000'000;
    m_tables.Type(0, 1).uriageZeinuki = 100'000'000'000'000'000;
    report::ReportContext context = reporttest::BasicContext();
    m_tables.Attach(context);
    // The writer is opened directly on Path(), so the call can be wrapped in EXPECT_THROW.
    platform::File file;
    ReportWriter writer;
    ASSERT_EQ(writer.Open(&file, Path().c_str()), 0);
    EXPECT_THROW(report::WriteJournalData(writer, context), AmountOverflow);
}

// Each case removes one of the tables or leaves fewer than three rates. Writing fails with 0, but
// the DATA start tag is already in the output.
TEST_F(JournalDataTest, WithoutThreeRateSlotsTheSectionFailsAfterItsStartTag)
{
    const struct {
        const char* name;
        std::function<void(report::ReportContext&)> change;
    } cases[] = {
        {"no rate table", [](report::ReportContext& c) { c.pRateInfo = nullptr; }},
        {"no business-type table", [](report::ReportContext& c) { c.pBusinessTypeInfo = nullptr; }},
        {"no consumption-tax settings", [](report::ReportContext& c) { c.nRateCount = 0; }},
        {"two rates only", [](report::ReportContext& c) { c.nRateCount = 2; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        report::ReportContext context = reporttest::BasicContext();
        m_tables.Attach(context);
        c.change(context);
        int result = 1;
        const std::string bytes =
            WriteFragment([&](ReportWriter& writer) { return report::WriteJournalData(writer, context); }, &result);
        EXPECT_EQ(result, 0);
        EXPECT_EQ(bytes, "\t<DATA>\r\n");
    }
}

// KANPUH rows hold KESSANZEIKUBUN, then the amounts; it is empty for entity kind 3. The code is
// "1" when tax-inclusive and "2" otherwise, but left empty when only assets are present. Index 9
// holds "2" whenever an asset amount exists. Simplified taxation (class 1) still fills the
// statement.
TEST_F(JournalDataTest, RefundStatementForCorporations)
{
    using Fill = std::function<void(report::ReportContext&)>;
    const struct {
        const char* name;
        std::uint8_t entityKind;
        std::uint8_t taxClass;
        std::uint8_t taxInclusive;
        Fill fill;
        std::vector<std::string> expected;  // KESSANZEIKUBUN .. SONOTASISAN2
    } cases[] = {
        {"a corporation under simplified taxation is filled", 0, 1, 1,
         [](report::ReportContext& c) { c.refundTotals.goodsPurchases = {500 * kYen, 20 * kYen}; },
         {"1", "500", "20", "", "", "", "", "", "", "", "", "", "", "", "", ""}},
        {"only fixed assets: no settlement code, the asset code, the asset rounded to 0 is empty", 1, 2, 0,
         [](report::ReportContext& c) {
             c.refundTotals.fixedAssets = 1000 * kYen;
             // 0.4 yen rounds to 0, so that column stays empty even though the asset code is set.
             c.refundTotals.deferredAssets = 4000;
         },
         {"", "", "", "", "", "", "", "", "", "2", "1000", "", "", "", "", ""}},
        {"every row, negative amounts, the second asset columns stay empty", 2, 0, 0,
         [](report::ReportContext& c) {
             c.refundTotals.goodsPurchases = {1 * kYen, 2 * kYen};
             c.refundTotals.sellingAdminExpenses = {-1234 * kYen - 5000, 3 * kYen};
             c.refundTotals.nonOperatingExpenses = {4 * kYen, 5 * kYen};
             c.refundTotals.otherProfitLoss = {6 * kYen, -7 * kYen};
             c.refundTotals.deferredAssets = 8 * kYen;
         },
         {"2", "1", "2", "-1234", "3", "4", "5", "6", "-7", "2", "", "", "8", "", "", ""}},
        {"an individual's statement is empty", 3, 2, 1,
         [](report::ReportContext& c) {
             c.refundTotals.goodsPurchases = {500 * kYen, 20 * kYen};
             c.refundTotals.fixedAssets = 1000 * kYen;
         },
         std::vector<std::string>(16, "")},
        {"all zero: every element empty", 0, 2, 1, [](report::ReportContext&) {}, std::vector<std::string>(16, "")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        report::ReportContext context = reporttest::BasicContext();
        context.record.byEntityKind = c.entityKind;
        context.nTaxClass = c.taxClass;
        context.taxSettings.byTaxInclusive = c.taxInclusive;
        c.fill(context);
        m_tables.Attach(context);
        EXPECT_EQ(Values(Data(context).Child("KANPUH")), c.expected);
    }
}

// KANPUK is filled only under general taxation (class 2). Written rows show 0 rather than empty.
// Income category 1 drops the real-estate and other rows, 2 keeps only real-estate, and 3 or an
// unknown value keeps all. Amounts in dropped or never-written columns still decide the code.
TEST_F(JournalDataTest, RefundStatementForIndividuals)
{
    using Fill = std::function<void(report::ReportContext&)>;
    // Written rows of an individual under general taxation when all amounts are 0.
    const std::vector<std::string> allZero = {"", "0", "0", "0", "0", "0", "", "0", "0",
                                              "0", "", "0", "0", "0", "0", "", ""};
    const struct {
        const char* name;
        std::uint8_t entityKind;
        std::uint8_t taxClass;
        std::uint8_t incomeCategory;
        std::uint8_t taxInclusive;
        Fill fill;
        std::vector<std::string> expected;  // KESSANZEIKUBUN .. SONOTAKOTEISHISAN2
    } cases[] = {
        {"all zero: the written rows hold 0, no code", 3, 2, 3, 1, [](report::ReportContext&) {}, allZero},
        {"business income only: real-estate and other rows empty, their amounts still count", 4, 2, 1, 1,
         [](report::ReportContext& c) { c.refundTotals.realEstateExpenses.settled = 100 * kYen; },
         {"1", "0", "0", "0", "0", "0", "", "", "", "", "", "", "", "", "", "", ""}},
        {"real-estate income only", 3, 2, 2, 0,
         [](report::ReportContext& c) {
             c.refundTotals.businessPurchases.settled = 5 * kYen;
             c.refundTotals.realEstateFixedAssets.settled = 3000 * kYen;
         },
         {"2", "", "", "", "", "", "", "0", "0", "3000", "", "", "", "", "", "", ""}},
        {"unwritten columns count for the code only", 2, 2, 3, 0,
         [](report::ReportContext& c) {
             c.refundTotals.otherFixedAssets.settled = 77 * kYen;
             c.refundTotals.businessFixedAssets.nonPurchase = 9 * kYen;
         },
         {"2", "0", "0", "0", "0", "0", "", "0", "0", "0", "", "0", "0", "0", "0", "", ""}},
        {"every row, an unknown income category excludes nothing", 4, 2, 9, 1,
         [](report::ReportContext& c) {
             // A reference, so the assignments below change the context's own refundTotals.
             auto& t = c.refundTotals;
             t.businessPurchases = {1 * kYen, 2 * kYen};
             t.businessExpenses = {3 * kYen, 4 * kYen};
             t.businessFixedAssets = {5 * kYen, 0};
             t.realEstateExpenses = {6 * kYen, 7 * kYen};
             t.realEstateFixedAssets = {8 * kYen, 0};
             t.otherPurchases = {9 * kYen, 10 * kYen};
             t.otherExpenses = {11 * kYen, -12 * kYen - 5000};
             t.otherFixedAssets = {13 * kYen, 14 * kYen};
         },
         {"1", "1", "2", "3", "4", "5", "", "6", "7", "8", "", "9", "10", "11", "-12", "", ""}},
        {"an amount that rounds to 0 is written as 0 but counts for the code", 3, 2, 3, 0,
         [](report::ReportContext& c) { c.refundTotals.businessPurchases.settled = 4000; },
         {"2", "0", "0", "0", "0", "0", "", "0", "0", "0", "", "0", "0", "0", "0", "", ""}},
        {"a corporation's statement is empty", 0, 2, 3, 1,
         [](report::ReportContext& c) { c.refundTotals.businessPurchases.settled = 5 * kYen; },
         std::vector<std::string>(17, "")},
        {"an individual under simplified taxation", 3, 1, 3, 1,
         [](report::ReportContext& c) { c.refundTotals.businessPurchases.settled = 5 * kYen; },
         std::vector<std::string>(17, "")},
        {"an individual exempt from tax", 3, 0, 3, 1, [](report::ReportContext&) {},
         std::vector<std::string>(17, "")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        report::ReportContext context = reporttest::BasicContext();
        context.record.byEntityKind = c.entityKind;
        context.record.byIncomeCategory = c.incomeCategory;
        context.nTaxClass = c.taxClass;
        context.taxSettings.byTaxInclusive = c.taxInclusive;
        c.fill(context);
        // Attach runs after fill here; the refund amounts live in the context, not in the tables.
        m_tables.Attach(context);
        EXPECT_EQ(Values(Data(context).Child("KANPUK")), c.expected);
    }
}

}  // namespace
