// Account totals per month index: debit and credit sides, tax excluded and
// included; total lines with everything below them; one department's sides;
// the account and department sets.
#include <cstring>
#include <map>
#include <vector>

#include "engine/ClDataMgr.h"
#include "engine/ClRuleKamoku.h"
#include "engine/ClSetBumon.h"
#include "engine/ClSetKamoku.h"
#include "engine/ClSetMgr.h"
#include "engine/EngineTypes.h"
#include "tests/ledger/JournalFixture.h"

namespace ledgertest {
namespace {

using namespace engine;

// Class code of the cash account, which takes the other side of every journal line below.
constexpr std::uint32_t kCash = 0x11000000;

// Each test starts from one April-to-March period with eight accounts and seven journal lines, and
// the expected slots below are traced from these lines.
class AccountTotalsTest : public JournalTest {
protected:
    void SetUp() override
    {
        JournalTest::SetUp();
        OpenData(20250401, 20260331);
        AddAccount(1, "111", kCash);
        // The fifth argument names the account above: 11 and 12 sit below 10, and 13 sits below
        // 12.
        AddAccount(10, "600", 0x40884400, 1);              // cost of sales, a total line
        AddAccount(11, "611", 0x20400000, 0, 10);          // purchases
        AddAccount(12, "620", 0x20200000, 1, 10);          // a total line below a total line
        AddAccount(13, "621", 0x20200040, 0, 12);          // freight
        // Accounts 20 and 21 each name the other as the account above, which forms a loop.
        AddAccount(20, "901", 0x40440000, 1, 21);          // two total lines above each other
        AddAccount(21, "902", 0x40440000, 1, 20);
        AddAccount(30, "990", 0x40440040, 0, 0, 2, 1, 2);  // excluded, credit balance
        AddLine(1, 20250410, {.account = 11, .amount = Yen(100), .tax = Yen(8), .department = 1},
                {.account = 1, .amount = Yen(108)});
        AddLine(2, 20250520, {.account = 13, .amount = Yen(50), .tax = Yen(4), .department = 2},
                {.account = 1, .amount = Yen(54)});
        AddLine(3, 20260331, {.account = 10, .amount = Yen(7)}, {.account = 1, .amount = Yen(7)}, 18);
        AddLine(4, 20250615, {.account = 1, .amount = Yen(20)}, {.account = 11, .amount = Yen(20), .department = 1});
        AddLine(5, 20250930, {.account = 13, .amount = Yen(3)}, {.account = 1, .amount = Yen(3)}, 15);
        AddLine(6, 20260401, {.account = 11, .amount = Yen(999)}, {.account = 1, .amount = Yen(999)});
        AddLine(7, 20250410, {.account = 20, .amount = Yen(5)}, {.account = 1, .amount = Yen(5)});
    }

    // Sums every account by month through MoveReady, then SetMovePos(0), then MoveNext until
    // kEndOfData, then MoveFinish. Records are keyed by account id, so their order is not checked
    // here.
    std::map<int, StKAMOKUSUMINFO> Totals(StFINDINFO* condition, StBUMONINFO* department, int accounts = 8)
    {
        ClRuleKamoku rule;
        rule.SetCurDataID("D1");
        // The second argument is 4 only when a department is given.
        EXPECT_EQ(rule.MoveReady(1, department != nullptr ? 4 : 0, 0, condition, department, 0), 0);
        int count = 0;
        EXPECT_EQ(rule.GetSumCount(&count), 0);
        // Every account is counted, even one without postings such as 30.
        EXPECT_EQ(count, accounts);
        EXPECT_EQ(rule.SetMovePos(0), 0);
        std::map<int, StKAMOKUSUMINFO> totals;
        StKAMOKUSUMINFO record{};
        int rc = 0;
        while ((rc = rule.MoveNext(&record)) == 0) {
            totals[record.nKamokuID] = record;
        }
        EXPECT_EQ(rc, kEndOfData);
        EXPECT_EQ(rule.MoveFinish(), 0);
        return totals;
    }
};

// Expected monthly sums of one account: slot -> amount (whole yen).
using Slots = std::map<int, std::int64_t>;

// array: a monthly array of a packed record (no reference may bind to it).
Slots Nonzero(const void* packedArray)
{
    // Zero slots are left out and the rest divided by 10000, so an expected map lists only the
    // months with postings.
    std::int64_t array[kKamokuMonthSlots];
    std::memcpy(array, packedArray, sizeof array);
    Slots slots;
    for (std::size_t i = 0; i < kKamokuMonthSlots; ++i) {
        if (array[i] != 0) {
            slots[static_cast<int>(i)] = array[i] / 10000;
        }
    }
    return slots;
}

TEST_F(AccountTotalsTest, MonthlySidesAndTotalLines)
{
    struct Case {
        int account;
        Slots debitExcl, debitIncl, creditExcl;
    };
    const Case cases[] = {
        {11, {{1, 100}}, {{1, 108}}, {{3, 20}}},
        {13, {{2, 50}, {14, 3}}, {{2, 54}, {14, 3}}, {}},
        {12, {{2, 50}, {14, 3}}, {{2, 54}, {14, 3}}, {}},  // its one account below
        // Its own closing line, the purchases and the total line below with its freight, each once.
        {10, {{1, 100}, {2, 50}, {13, 7}, {14, 3}}, {{1, 108}, {2, 54}, {13, 7}, {14, 3}}, {{3, 20}}},
        {20, {{1, 5}}, {{1, 5}}, {}},  // parent_id loop: counted once
        {21, {{1, 5}}, {{1, 5}}, {}},
        {1, {{3, 20}}, {{3, 20}}, {{1, 113}, {2, 54}, {13, 7}, {14, 3}}},
    };
    // No condition and no department.
    const std::map<int, StKAMOKUSUMINFO> totals = Totals(nullptr, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.account);
        const StKAMOKUSUMINFO& record = totals.at(c.account);
        EXPECT_EQ(Nonzero(record.debitZeinuki), c.debitExcl);
        EXPECT_EQ(Nonzero(record.debitZeikomi), c.debitIncl);
        EXPECT_EQ(Nonzero(record.creditZeinuki), c.creditExcl);
        EXPECT_EQ(Nonzero(record.creditZeikomi), c.creditExcl);  // no credit line carries tax
    }
    // Account 30 has no postings, yet it comes back with its code, flags, balance side and class
    // code.
    const StKAMOKUSUMINFO& excluded = totals.at(30);
    EXPECT_STREQ(excluded.szKamokuCode, "990");
    EXPECT_EQ(Val(excluded.byExclude1), 1);
    EXPECT_EQ(Val(excluded.byExclude2), 2);
    EXPECT_EQ(Val(excluded.byBalanceSide), 2);
    EXPECT_EQ(Val(excluded.dwClassCode), 0x40440040u);
    EXPECT_EQ(Val(totals.at(10).byTotalLine), 1);
    EXPECT_EQ(Val(totals.at(11).byTotalLine), 0);
}

TEST_F(AccountTotalsTest, AnAccountBetweenATotalLineAndTheAccountsBelowKeepsItsOwnTotals)
{
    // 40, a total line, above 41, no total line, above 42: the total line
    // holds all three, 41 its own postings only.
    AddAccount(40, "701", 0x40884400, 1);
    AddAccount(41, "702", 0x20200000, 0, 40);
    AddAccount(42, "703", 0x20200040, 0, 41);
    AddLine(8, 20250410, {.account = 42, .amount = Yen(30)}, {.account = 1, .amount = Yen(30)});
    AddLine(9, 20250410, {.account = 41, .amount = Yen(4)}, {.account = 1, .amount = Yen(4)});
    AddLine(10, 20250520, {.account = 40, .amount = Yen(2)}, {.account = 1, .amount = Yen(2)});
    // There are 11 accounts now. In slot 1, account 40 holds 30 from 42 plus 4 from 41, and slot 2
    // holds its own 2. Account 10's totals are unchanged.
    const std::map<int, StKAMOKUSUMINFO> totals = Totals(nullptr, nullptr, 11);
    EXPECT_EQ(Nonzero(totals.at(42).debitZeinuki), (Slots{{1, 30}}));
    EXPECT_EQ(Nonzero(totals.at(41).debitZeinuki), (Slots{{1, 4}}));
    EXPECT_EQ(Nonzero(totals.at(40).debitZeinuki), (Slots{{1, 34}, {2, 2}}));
    EXPECT_EQ(Nonzero(totals.at(10).debitZeinuki), (Slots{{1, 100}, {2, 50}, {13, 7}, {14, 3}}));
}

TEST_F(AccountTotalsTest, OneDepartmentAndThePeriodCondition)
{
    StBUMONINFO department{};
    department.nBumonCode = 1;
    std::map<int, StKAMOKUSUMINFO> totals = Totals(nullptr, &department);
    EXPECT_EQ(Nonzero(totals.at(11).debitZeinuki), (Slots{{1, 100}}));
    EXPECT_EQ(Nonzero(totals.at(11).creditZeinuki), (Slots{{3, 20}}));
    EXPECT_EQ(Nonzero(totals.at(13).debitZeinuki), Slots{});
    EXPECT_EQ(Nonzero(totals.at(10).debitZeinuki), (Slots{{1, 100}}));
    EXPECT_EQ(Nonzero(totals.at(1).creditZeinuki), Slots{});  // cash sides carry no department

    // Months 1 to 2 or the year-end closing: month 3 and the interim closing drop out.
    Condition period;
    // And binds tighter than Or here: the condition reads as (month 1 to 2) or month 18, since
    // slots 1, 2 and 13 remain.
    period.Month(kCompareGreaterEqual, 1).And().Month(kCompareLessEqual, 2).Or().Month(kCompareEqual, 18);
    totals = Totals(period.List(), nullptr);
    EXPECT_EQ(Nonzero(totals.at(10).debitZeinuki), (Slots{{1, 100}, {2, 50}, {13, 7}}));
    EXPECT_EQ(Nonzero(totals.at(10).creditZeinuki), Slots{});

    ClRuleKamoku rule;
    rule.SetCurDataID("D1");
    Condition taxClass;
    taxClass.TaxClass(kSideDebit, kCompareEqual, 1);
    // A condition on a side's tax class is refused. MoveNext after the refused MoveReady also
    // returns kInvalidArgument.
    EXPECT_EQ(rule.MoveReady(1, 0, 0, taxClass.List(), nullptr, 0), kInvalidArgument);
    StKAMOKUSUMINFO record{};
    EXPECT_EQ(rule.MoveNext(&record), kInvalidArgument);
    ASSERT_EQ(rule.MoveReady(1, 0, 0, nullptr, nullptr, 0), 0);
    // Position 7 is the eighth and last of the 8 records, account 30. The next MoveNext ends the
    // data, and position 9 is refused.
    EXPECT_EQ(rule.SetMovePos(7), 0);
    EXPECT_EQ(rule.MoveNext(&record), 0);
    EXPECT_EQ(record.nKamokuID, 30);
    EXPECT_EQ(rule.MoveNext(&record), kEndOfData);
    EXPECT_EQ(rule.SetMovePos(9), kInvalidArgument);
}

TEST_F(AccountTotalsTest, AccountSetSelectsByClassCode)
{
    // The component takes the set as it is, without naming the data: the selected data.
    ClSetKamoku* set = dynamic_cast<ClSetKamoku*>(ClDataMgr::Inst()->GetSetObject(1, 1));
    ASSERT_NE(set, nullptr);
    set->SetCurDataID("");
    // Each walk takes a cursor, readies it, finds until kEndOfData and releases it. The record is
    // cleared between finds.
    const auto walk = [set](StFINDINFO* condition) {
        ClCursor* cursor = nullptr;
        EXPECT_EQ(set->GetCursor(&cursor), 0);
        EXPECT_EQ(set->ReadyCursor(cursor), 0);
        std::vector<int> ids;
        StKAMOKUINFO record{};
        int rc = 0;
        while ((rc = set->WalkFind(condition, &record, cursor)) == 0) {
            ids.push_back(record.nKamokuID);
            std::memset(&record, 0, sizeof record);
        }
        EXPECT_EQ(rc, kEndOfData);
        set->ReleaseCursor(cursor);
        return ids;
    };
    Condition codes;
    codes.ClassCode(0x20200040).Or().ClassCode(0x20400000).Or().ClassCode(0x40440040);
    // The Or-chained class codes pick 11, 13 and 30. No condition gives every account, in id
    // order.
    EXPECT_EQ(walk(codes.List()), (std::vector<int>{11, 13, 30}));
    EXPECT_EQ(walk(nullptr), (std::vector<int>{1, 10, 11, 12, 13, 20, 21, 30}));

    ClCursor* cursor = nullptr;
    ASSERT_EQ(set->GetCursor(&cursor), 0);
    ASSERT_EQ(set->ReadyCursor(cursor), 0);
    StKAMOKUINFO record{};
    // The same condition walked by hand gives 611 without exclusion first, then 621, then 990 with
    // byExclude 1.
    ASSERT_EQ(set->WalkFind(codes.List(), &record, cursor), 0);
    EXPECT_STREQ(record.szKamokuCode, "611");
    EXPECT_EQ(Val(record.dwClassCode), 0x20400000u);
    EXPECT_EQ(Val(record.byExclude), 0);
    ASSERT_EQ(set->WalkFind(codes.List(), &record, cursor), 0);
    ASSERT_EQ(set->WalkFind(codes.List(), &record, cursor), 0);
    EXPECT_EQ(Val(record.byExclude), 1);
    set->ReleaseCursor(cursor);
}

TEST_F(AccountTotalsTest, DepartmentSetCountsWalksAndLooksUp)
{
    AddDepartment(7, 1, 3, 1);
    AddDepartment(2, 2, 0, 3);
    ClSetBumon* set = dynamic_cast<ClSetBumon*>(ClDataMgr::Inst()->GetSetMgr()->GetSetObject(2, 1));
    ASSERT_NE(set, nullptr);
    set->SetCurDataID("");
    int count = -1;
    // Both added departments are counted.
    EXPECT_EQ(set->GetBmnCount(&count, 0), 0);
    EXPECT_EQ(count, 2);

    ClCursor* cursor = nullptr;
    ASSERT_EQ(set->GetCursor(&cursor), 0);
    ASSERT_EQ(set->ReadyCursor(cursor), 0);
    StBUMONINFO department{};
    std::vector<int> codes;
    // Walk returns departments by ascending code, 2 before 7, although 7 was added first.
    while (set->Walk(cursor, &department) == 0) {
        codes.push_back(department.nBumonCode);
    }
    EXPECT_EQ(codes, (std::vector<int>{2, 7}));
    set->ReleaseCursor(cursor);

    // A lookup by code fills the link value, kind, income kind and name.
    ASSERT_EQ(set->GetInfoByCode(7, &department), 0);
    EXPECT_EQ(Val(department.nLinkValue), 3);
    EXPECT_EQ(Val(department.byKind), 1);
    EXPECT_EQ(Val(department.byIncomeKind), 1);
    EXPECT_STREQ(department.szBumonName, "B7");
    // Not found: the record is cleared, not left with the previous department.
    EXPECT_EQ(set->GetInfoByCode(5, &department), kNotFound);
    EXPECT_EQ(Val(department.byKind), 0);
    EXPECT_EQ(Val(department.nBumonCode), 0);
    // A change written meanwhile by another program is seen.
    Sql("UPDATE department SET income_kind = 2 WHERE code = 7");
    ASSERT_EQ(set->GetInfoByCode(7, &department), 0);
    EXPECT_EQ(Val(department.byIncomeKind), 2);
}

}  // namespace
}  // namespace ledgertest
