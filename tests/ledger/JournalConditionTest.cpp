// Journal lines selected by condition lists: the walk reads them from the
// journal, the count from the ledger's totals; both must agree with what
// the list says, read left to right with groups standing for their lists.
#include <vector>

#include "engine/ClRuleShiwake.h"
#include "engine/EngineTypes.h"
#include "tests/ledger/JournalFixture.h"

namespace ledgertest {
namespace {

using namespace engine;

class JournalConditionTest : public JournalTest {
protected:
    void SetUp() override
    {
        JournalTest::SetUp();
        OpenData(20250401, 20260331);
        const auto line = [this](int no, int date, int debitClass, int creditClass, int closing = 0) {
            AddLine(no, date, {.account = 1, .amount = Yen(no), .taxClass = debitClass},
                    {.account = 2, .amount = Yen(no), .taxClass = creditClass}, closing);
        };
        line(1, 20250410, 21, 0);      // month 1
        line(2, 20250515, 0, 1);       // month 2
        line(3, 20250620, 24, 0);      // month 3
        line(4, 20251010, 5, 35);      // month 7
        line(5, 20260331, 21, 0, 18);  // year-end closing
        line(6, 20250930, 0, 1, 15);   // interim closing
        line(7, 20260415, 31, 0);      // after the period: no month
        line(8, 20250301, 0, 1);       // before the period: no month
        line(9, 20250801, 21, 25);     // month 5, purchase classes on both sides
    }

    // The line numbers the walk hands out; the count must say the same.
    std::vector<int> Selected(StFINDINFO* condition)
    {
        ClRuleShiwake rule;
        rule.SetCurDataID("D1");
        int count = -1;
        EXPECT_EQ(rule.GetSwkCount(condition, nullptr, &count), 0);
        EXPECT_EQ(rule.MoveReady(condition, nullptr, nullptr, 4), 0);
        std::vector<int> lines;
        StSWKTINFO record{};
        int rc = 0;
        while ((rc = rule.MoveNext(&record)) == 0) {
            lines.push_back(record.nLineNo);
        }
        EXPECT_EQ(rc, kEndOfData);
        EXPECT_EQ(rule.MoveNext(&record), kEndOfData);
        EXPECT_EQ(rule.MoveFinish(), 0);
        EXPECT_EQ(count, static_cast<int>(lines.size()));
        return lines;
    }
};

TEST_F(JournalConditionTest, MonthsAndTaxClassesLinkedLeftToRight)
{
    struct Case {
        const char* what;
        void (*build)(Condition& c);
        std::vector<int> lines;
    };
    const Case cases[] = {
        {"months 1 to 12", [](Condition& c) { c.Month(kCompareGreaterEqual, 1).And().Month(kCompareLessEqual, 12); },
         {1, 2, 3, 4, 9}},
        {"months 1 to 3 or the year-end closing",
         [](Condition& c) {
             c.Month(kCompareGreaterEqual, 1).And().Month(kCompareLessEqual, 3).Or().Month(kCompareEqual, 18);
         },
         {1, 2, 3, 5}},
        {"months 4 to 6 or the interim closing",
         [](Condition& c) {
             c.Month(kCompareGreaterEqual, 4).And().Month(kCompareLessEqual, 6).Or().Month(kCompareEqual, 15);
         },
         {6, 9}},
        {"a month before 5: lines of no month never match", [](Condition& c) { c.Month(kCompareLess, 5); },
         {1, 2, 3}},
        {"one month", [](Condition& c) { c.Month(kCompareEqual, 2); }, {2}},
        {"two months", [](Condition& c) { c.Month(kCompareGreaterEqual, 2).And().Month(kCompareLessEqual, 3); },
         {2, 3}},
        {"no such month", [](Condition& c) { c.Month(kCompareEqual, 13); }, {}},
        // ((debit 21 OR credit 1) AND month 1); SQL's precedence would give
        // debit 21 OR (credit 1 AND month 1), which adds 5 and 9.
        {"links left to right",
         [](Condition& c) {
             c.TaxClass(kSideDebit, kCompareEqual, 21).Or().TaxClass(kSideCredit, kCompareEqual, 1).And().Month(
                 kCompareEqual, 1);
         },
         {1}},
        // (credit 1 AND month 2) OR debit 31: the OR keeps line 7, whose month is none.
        {"an OR after an AND",
         [](Condition& c) {
             c.TaxClass(kSideCredit, kCompareEqual, 1).And().Month(kCompareEqual, 2).Or().TaxClass(
                 kSideDebit, kCompareEqual, 31);
         },
         {2, 7}},
        {"tax class below", [](Condition& c) { c.TaxClass(kSideDebit, kCompareLess, 21); }, {2, 4, 6, 8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Condition condition;
        c.build(condition);
        EXPECT_EQ(Selected(condition.List()), c.lines);
    }
    EXPECT_EQ(Selected(nullptr), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
}

TEST_F(JournalConditionTest, NestedGroupsAsTheRefundStatementAsksForThem)
{
    // (no-taxable-purchase class on the debit OR on the credit side) AND the period.
    Condition debit;
    debit.TaxClass(kSideDebit, kCompareLess, 21).Or().TaxClass(kSideDebit, kCompareEqual, 24).Or().TaxClass(
        kSideDebit, kCompareGreaterEqual, 30);
    Condition credit;
    credit.TaxClass(kSideCredit, kCompareLess, 21).Or().TaxClass(kSideCredit, kCompareEqual, 24).Or().TaxClass(
        kSideCredit, kCompareGreaterEqual, 30);
    Condition either;
    either.Group(debit).Or().Group(credit);
    Condition period;
    period.Month(kCompareGreaterEqual, 1).And().Month(kCompareLessEqual, 12).Or().Month(kCompareEqual, 18);
    Condition top;
    top.Group(either).And().Group(period);
    EXPECT_EQ(Selected(top.List()), (std::vector<int>{1, 2, 3, 4, 5}));

    // Undetermined import classes on either side within the period.
    Condition importDebit;
    importDebit.TaxClass(kSideDebit, kCompareGreaterEqual, 31).And().TaxClass(kSideDebit, kCompareLessEqual, 37);
    Condition importCredit;
    importCredit.TaxClass(kSideCredit, kCompareGreaterEqual, 31).And().TaxClass(kSideCredit, kCompareLessEqual, 37);
    Condition imports;
    imports.Group(importDebit).Or().Group(importCredit);
    Condition importTop;
    importTop.Group(imports).And().Group(period);
    EXPECT_EQ(Selected(importTop.List()), (std::vector<int>{4}));
}

TEST_F(JournalConditionTest, MalformedListsAreRefused)
{
    ClRuleShiwake rule;
    rule.SetCurDataID("D1");
    int count = 0;
    Condition accountClass;
    accountClass.ClassCode(0x40882000);
    EXPECT_EQ(rule.GetSwkCount(accountClass.List(), nullptr, &count), kInvalidArgument);
    Condition badCompare;
    badCompare.Month(2, 1);
    EXPECT_EQ(rule.MoveReady(badCompare.List(), nullptr, nullptr, 4), kInvalidArgument);
    Condition badSide;
    badSide.TaxClass(0, kCompareEqual, 1);
    EXPECT_EQ(rule.GetSwkCount(badSide.List(), nullptr, &count), kInvalidArgument);

    std::vector<StFINDINFO> group(2);
    group[0].nItem = kItemGroup;  // no nested list
    EXPECT_EQ(rule.GetSwkCount(group.data(), nullptr, &count), kInvalidArgument);

    // A list whose entries all link on never ends inside its buffer.
    std::vector<StFINDINFO> endless(100);
    for (StFINDINFO& entry : endless) {
        entry.nItem = kItemMonth;
        entry.nCompare = kCompareEqual;
        entry.nLink = kLinkOr;
    }
    EXPECT_EQ(rule.GetSwkCount(endless.data(), nullptr, &count), kInvalidArgument);

    StSWKTINFO record{};
    EXPECT_EQ(rule.MoveNext(&record), kInvalidArgument);  // no walk is ready
}

}  // namespace
}  // namespace ledgertest
