// Accounting months: the closing day of a period, the accounting month of a
// date and the first and last day of accounting months and month kinds.
#include <gtest/gtest.h>

#include "engine/ClAccPeriod.h"
#include "engine/EngineTypes.h"

namespace {

// A period object set up as the engine sets it up for a company's data.
ClAccPeriod PeriodOf(int firstDate, int lastDate)
{
    ClAccPeriod period;
    EXPECT_EQ(period.SetPeriod(firstDate, lastDate), 0);
    // The closing day is read back from the last date and then set: 20260331 gives 31, 20260320
    // gives 20.
    int closingDay = 0;
    EXPECT_EQ(period.GetClosingDayByEndDate(lastDate, 0, &closingDay), 0);
    EXPECT_EQ(period.SetClosingDay(closingDay), 0);
    return period;
}

TEST(AccPeriodTest, ClosingDayComesFromThePeriodsLastDate)
{
    const struct {
        int lastDate;
        int closingDay;
    } cases[] = {
        {20260331, 31}, {20250430, 31}, {20250228, 31}, {20240229, 31},
        {20240228, 28}, {20250320, 20}, {20250429, 29}, {20251215, 15},
    };
    // A last date on its month's last day gives 31, even in February (20250228, 20240229);
    // 20240228 is not the last day of its leap-year February, so it gives 28.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lastDate);
        ClAccPeriod period;
        int closingDay = 0;
        EXPECT_EQ(period.GetClosingDayByEndDate(c.lastDate, 0, &closingDay), 0);
        EXPECT_EQ(closingDay, c.closingDay);
    }
    ClAccPeriod period;
    int closingDay = 0;
    // An impossible date (31 February) and zero are refused with a nonzero code.
    EXPECT_NE(period.GetClosingDayByEndDate(20250231, 0, &closingDay), 0);
    EXPECT_NE(period.GetClosingDayByEndDate(0, 0, &closingDay), 0);
}

TEST(AccPeriodTest, DatesBelongToTheAccountingMonthTheyCloseIn)
{
    ClAccPeriod byMonth = PeriodOf(20250401, 20260331);    // closing day 31
    ClAccPeriod byTwentieth = PeriodOf(20250321, 20260320);  // closing day 20
    // With closing day 20, a date after the 20th falls in the next month: 20250421 is month 5 and
    // 20251221 is month 1. Dates outside the period still get a month, such as 20250321 under
    // closing day 31.
    const struct {
        int date;
        int monthClosing31;
        int monthClosing20;
    } cases[] = {
        {20250401, 4, 4}, {20250420, 4, 4}, {20250421, 4, 5}, {20250321, 3, 4}, {20250320, 3, 3},
        {20251220, 12, 12}, {20251221, 12, 1}, {20251231, 12, 1}, {20260101, 1, 1}, {20260331, 3, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.date);
        int month = 0;
        EXPECT_EQ(byMonth.GetAMonthByDate(c.date, 0, &month), 0);
        EXPECT_EQ(month, c.monthClosing31);
        EXPECT_EQ(byTwentieth.GetAMonthByDate(c.date, 0, &month), 0);
        EXPECT_EQ(month, c.monthClosing20);
    }
}

// The argument passed, the code expected back, and the first and last dates, which are checked
// only when that code is 0.
struct RangeCase {
    int argument;
    int code;
    int firstDate;
    int lastDate;
};

void ExpectRanges(ClAccPeriod& period, bool byMonthKind, std::initializer_list<RangeCase> cases)
{
    for (const RangeCase& c : cases) {
        SCOPED_TRACE(c.argument);
        // These start at -1, so a call that returns 0 without writing its outputs fails the date
        // checks.
        int first = -1;
        int last = -1;
        // Month kinds count accounting months from the period's start, while the other call takes
        // a calendar month number.
        const int code = byMonthKind ? period.GetPeriodByMonthKind(c.argument, &first, &last)
                                     : period.GetPeriodByAMonth(c.argument, &first, &last);
        EXPECT_EQ(code, c.code);
        if (c.code == 0) {
            EXPECT_EQ(first, c.firstDate);
            EXPECT_EQ(last, c.lastDate);
        }
    }
}

TEST(AccPeriodTest, MonthsOfAnAprilToMarchPeriod)
{
    ClAccPeriod period = PeriodOf(20250401, 20260331);
    int first = 0;
    int last = 0;
    EXPECT_EQ(period.GetPeriod(&first, &last), 0);
    EXPECT_EQ(first, 20250401);
    EXPECT_EQ(last, 20260331);
    // Kind 1 is April and kind 12 is March. Kind 15 gives the sixth month and kind 18 the twelfth,
    // while 13 and 0 are refused.
    ExpectRanges(period, true,
                 {{1, 0, 20250401, 20250430},
                  {10, 0, 20260101, 20260131},
                  {11, 0, 20260201, 20260228},
                  {12, 0, 20260301, 20260331},
                  {15, 0, 20250901, 20250930},
                  {18, 0, 20260301, 20260331},
                  {13, engine::kInvalidArgument, 0, 0},
                  {0, engine::kInvalidArgument, 0, 0}});
    // Here 4 is the first accounting month and 3 the last, and 13 is refused.
    ExpectRanges(period, false,
                 {{4, 0, 20250401, 20250430},
                  {3, 0, 20260301, 20260331},
                  {12, 0, 20251201, 20251231},
                  {13, engine::kInvalidArgument, 0, 0}});
}

TEST(AccPeriodTest, MonthsOfAPeriodClosingOnTheTwentieth)
{
    // Accounting months April to March, each from the 21st to the 20th.
    ClAccPeriod period = PeriodOf(20250321, 20260320);
    // Kind 1 runs from the period's first day to 20 April, and kind 18 again matches kind 12.
    ExpectRanges(period, true,
                 {{1, 0, 20250321, 20250420},
                  {10, 0, 20251221, 20260120},
                  {12, 0, 20260221, 20260320},
                  {18, 0, 20260221, 20260320}});
    // Months are named by the calendar month they close in: month 1 runs from 20251221 to
    // 20260120.
    ExpectRanges(period, false,
                 {{4, 0, 20250321, 20250420}, {1, 0, 20251221, 20260120}, {3, 0, 20260221, 20260320}});
}

TEST(AccPeriodTest, AClosingDayBeyondAMonthsLengthClosesOnItsLastDay)
{
    ClAccPeriod period;
    ASSERT_EQ(period.SetPeriod(20241001, 20250930), 0);
    // The closing day is set directly to 30, not derived from 20250930.
    ASSERT_EQ(period.SetClosingDay(30), 0);
    // February has 28 days, so month 2 closes on 20250228 and month 3 starts the next day. Month 1
    // runs from 20241231 to 20250130.
    ExpectRanges(period, false,
                 {{2, 0, 20250131, 20250228}, {3, 0, 20250301, 20250330}, {1, 0, 20241231, 20250130}});
    // 20250131 lies after January's closing on the 30th, so it belongs to month 2.
    int month = 0;
    EXPECT_EQ(period.GetAMonthByDate(20250131, 0, &month), 0);
    EXPECT_EQ(month, 2);
}

TEST(AccPeriodTest, AShortPeriodHasNoLaterMonths)
{
    ClAccPeriod period = PeriodOf(20250401, 20250930);
    // In a six-month period kind 7 is not found, and kinds 15 and 18 both give the sixth and last
    // month.
    ExpectRanges(period, true,
                 {{6, 0, 20250901, 20250930},
                  {7, engine::kNotFound, 0, 0},
                  {15, 0, 20250901, 20250930},
                  {18, 0, 20250901, 20250930}});
    // March lies outside the period, so month 3 is not found.
    ExpectRanges(period, false, {{3, engine::kNotFound, 0, 0}});
    // A period starting in the middle of a month keeps whole accounting months.
    ClAccPeriod midMonth = PeriodOf(20250415, 20260331);
    // Kind 1 covers all of April although the period starts on the 15th.
    ExpectRanges(midMonth, true, {{1, 0, 20250401, 20250430}});
}

TEST(AccPeriodTest, InvalidPeriodsAreRefused)
{
    ClAccPeriod period;
    int first = 0;
    int last = 0;
    // Before SetPeriod, reading the period or a month range gives kNotFound.
    EXPECT_EQ(period.GetPeriod(&first, &last), engine::kNotFound);
    EXPECT_EQ(period.GetPeriodByMonthKind(1, &first, &last), engine::kNotFound);
    // A reversed period, a date in month 13, closing days 0 and 32, and a 30 February date are all
    // refused.
    EXPECT_EQ(period.SetPeriod(20260331, 20250401), engine::kInvalidArgument);
    EXPECT_EQ(period.SetPeriod(20251301, 20260331), engine::kInvalidArgument);
    EXPECT_EQ(period.SetClosingDay(0), engine::kInvalidArgument);
    EXPECT_EQ(period.SetClosingDay(32), engine::kInvalidArgument);
    int month = 0;
    EXPECT_EQ(period.GetAMonthByDate(20250230, 0, &month), engine::kInvalidArgument);
}

}  // namespace
