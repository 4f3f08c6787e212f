// The questions asked before the aggregation: entries of the sixth business
// type, entries at 10 %, and entries of the undetermined import classes, in
// the aggregation period only; and the error registered for the driver.
#include <string>

#include "engine/ClAccConnect.h"
#include "engine/ClMsgMgr.h"
#include "tests/aggregation/AggregationLedger.h"

namespace aggregationtest {
namespace {

// Checks the three questions the aggregation object asks of the ledger before it aggregates, each
// against a small two-account ledger whose lines fall inside or outside the months given to
// SetMonths. It also checks what the message manager holds afterwards, on success and when the
// engine connection is gone. Each test calls SetUpLedger before adding lines and sets the months
// before each query.
constexpr std::uint32_t kCash = 0x11000000;

class PreChecksTest : public AggregationLedgerTest {
protected:
    // Uses the default company and two accounts, 1 of class kCash and 2 of the other class code;
    // every line below posts between these two.
    void SetUpLedger()
    {
        SetCompany({});
        AddAccount({.id = 1, .code = "131", .classCode = kCash});
        AddAccount({.id = 2, .code = "511", .classCode = 0x40888000});
    }
    // One journal line dated in the ledger's period or outside it.
    void Line(int date, const Side& debit, const Side& credit) { AddLine(date, debit, credit); }
};

TEST_F(PreChecksTest, SixthBusinessTypeEntriesOfThePeriodAreCounted)
{
    SetUpLedger();
    Line(20250410, {.account = 1, .amount = Yen(1)},
         {.account = 2, .amount = Yen(1), .taxClass = 1, .rate = 800, .businessType = 6});
    Line(20250411, {.account = 2, .amount = Yen(1), .taxClass = 2, .rate = 800, .businessType = 6},
         {.account = 1, .amount = Yen(1)});
    Line(20250412, {.account = 1, .amount = Yen(1)},
         {.account = 2, .amount = Yen(1), .taxClass = 1, .rate = 800, .businessType = 5});
    Line(20251010, {.account = 1, .amount = Yen(1)},
         {.account = 2, .amount = Yen(1), .taxClass = 1, .rate = 800, .businessType = 6});

    struct Case {
        int startMonth;
        int endMonth;
        std::int32_t count;
    };
    // Of the four lines, three are of business type 6 (one posted on the debit side) and one of
    // type 5. April to March takes the type-6 lines of 4/10, 4/11 and 10/10, so 3; April to
    // September drops 10/10, so 2; May to September holds none, so 0.
    const Case cases[] = {{4, 3, 3}, {4, 9, 2}, {5, 9, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.startMonth << " to " << c.endMonth);
        SetMonths(c.startMonth, c.endMonth);
        // An earlier error is registered first so the checks below show that a successful count
        // clears code, source and line.
        ClMsgMgr::Inst()->SetLastError(-1, "earlier", 1);
        std::int32_t count = 0;
        EXPECT_EQ(m_aggregation.CountBusinessTypeEntries(6, &count), 0);
        EXPECT_EQ(count, c.count);
        EXPECT_EQ(ClMsgMgr::Inst()->GetLastError(), 0);
        EXPECT_EQ(ClMsgMgr::Inst()->GetLastErrorSource(), nullptr);
        EXPECT_EQ(ClMsgMgr::Inst()->GetLastErrorLine(), 0);
    }
}

TEST_F(PreChecksTest, TenPercentEntriesOfThePeriodAreFound)
{
    SetUpLedger();
    Line(20250410, {.account = 1, .amount = Yen(1)}, {.account = 2, .amount = Yen(1), .taxClass = 1, .rate = 800});
    Line(20250510, {.account = 1, .amount = Yen(1)}, {.account = 2, .amount = Yen(1), .taxClass = 1, .rate = 300});
    Line(20251010, {.account = 2, .amount = Yen(1), .taxClass = 2, .rate = 1000}, {.account = 1, .amount = Yen(1)});

    struct Case {
        int startMonth;
        int endMonth;
        std::int32_t answer;
    };
    // Only the rate-1000 line, dated 10/10, answers 1: it lies in April to March and in October
    // alone, while April to September holds just the 800 and 300 lines, so 0.
    const Case cases[] = {{4, 3, 1}, {10, 10, 1}, {4, 9, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.startMonth << " to " << c.endMonth);
        SetMonths(c.startMonth, c.endMonth);
        std::int32_t answer = 0;
        EXPECT_EQ(m_aggregation.CheckTenPercentRate(&answer, static_cast<std::int16_t>(c.startMonth),
                                                    static_cast<std::int16_t>(c.endMonth)),
                  0);
        EXPECT_EQ(answer, c.answer);
    }
}

TEST_F(PreChecksTest, UndeterminedImportClassesOnEitherSide)
{
    struct Case {
        int taxClass;
        bool creditSide;
        int date;
        int answer;
    };
    // Classes 31 to 37 answer 1 on the side given; 30, 38 and 41 answer 0, and class 31 dated
    // 10/10 answers 0 because it lies outside April to September.
    const Case cases[] = {
        {31, false, 20250410, 1}, {32, false, 20250410, 1}, {33, false, 20250410, 1}, {34, true, 20250410, 1},
        {35, false, 20250410, 1}, {36, true, 20250410, 1},  {37, false, 20250410, 1}, {30, false, 20250410, 0},
        {38, true, 20250410, 0},  {41, false, 20250410, 0}, {31, false, 20251010, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "class " << c.taxClass << (c.creditSide ? " credit" : " debit") << " on "
                                        << c.date);
        // The ledger is reset each case so only that case's one line is present.
        ResetLedger();
        SetUpLedger();
        Side imported{.account = 2, .amount = Yen(1), .taxClass = c.taxClass};
        Side cash{.account = 1, .amount = Yen(1)};
        if (c.creditSide) {
            Line(c.date, cash, imported);
        } else {
            Line(c.date, imported, cash);
        }
        SetMonths(4, 9);
        EXPECT_EQ(m_aggregation.HasUndeterminedImportEntries(), c.answer);
    }
}

TEST_F(PreChecksTest, EngineErrorsAreRegisteredForTheDriver)
{
    SetUpLedger();
    SetMonths(4, 3);
    // Without the connection every query of the engine fails.
    ClAccConnect::Inst()->Terminate();

    std::int32_t count = 0;
    const int countResult = m_aggregation.CountBusinessTypeEntries(6, &count);
    EXPECT_LT(countResult, 0);
    // A failed count returns a negative code and registers that same code, with a line value
    // pinned exactly here and a source that contains aggregation.
    EXPECT_EQ(ClMsgMgr::Inst()->GetLastError(), countResult);
    EXPECT_EQ(ClMsgMgr::Inst()->GetLastErrorLine(), 3782);
    ASSERT_NE(ClMsgMgr::Inst()->GetLastErrorSource(), nullptr);
    EXPECT_NE(std::string(ClMsgMgr::Inst()->GetLastErrorSource()).find("aggregation"), std::string::npos);

    std::int32_t answer = 5;
    const int rateResult = m_aggregation.CheckTenPercentRate(&answer);
    EXPECT_LT(rateResult, 0);
    EXPECT_EQ(answer, 0) << "the answer is stored whatever the code";
    EXPECT_EQ(ClMsgMgr::Inst()->GetLastError(), rateResult);
    // The rate check's failure replaces the count's registration, with its own line value.
    EXPECT_EQ(ClMsgMgr::Inst()->GetLastErrorLine(), 3753);

    // This query gives no code: on failure it answers 0, the same as a ledger without such
    // entries.
    EXPECT_EQ(m_aggregation.HasUndeterminedImportEntries(), 0);
}

}  // namespace
}  // namespace aggregationtest
