/*
 * Turns an accounting period given as two yyyymmdd dates into its first month and an end-month
 * code, then builds the engine's month-index condition from them; the code's +100 flag tells
 * BuildPeriodCondition that the period crosses a calendar year.
 */
#include "dialog/AccountingPeriod.h"

#include <memory>
#include <new>

#include "engine/ClAccPeriod.h"
#include "engine/StFINDINFO.h"

void GetPeriodMonths(int firstDate, int lastDate, std::int16_t* firstMonth, std::int16_t* endMonthCode)
{
    std::unique_ptr<ClAccPeriod> period(new (std::nothrow) ClAccPeriod);
    if (!period) {
        return;
    }
    period->SetPeriod(firstDate, lastDate);
    int closingDay = 0;
    period->GetClosingDayByEndDate(lastDate, 0, &closingDay);
    period->SetClosingDay(closingDay);
    // The engine may leave the month unwritten; the calendar month stands then.
    int first = (firstDate % 10000) / 100;
    period->GetAMonthByDate(firstDate, 0, &first);
    period.reset();

    int last = (lastDate % 10000) / 100;
    // E.g. 20230401 to 20240331 gives first 4 and last 3, so the end-month code is 103.
    if (last < first) {
        last += 100;
    }
    if (firstMonth != nullptr) {
        *firstMonth = static_cast<std::int16_t>(first);
    }
    if (endMonthCode != nullptr) {
        *endMonthCode = static_cast<std::int16_t>(last);
    }
}

namespace {

// Each entry ends the chain here; whoever appends another entry relinks the previous one.
void SetMonthEntry(StFINDINFO& entry, std::int16_t compare, std::int32_t value)
{
    entry.nItem = engine::kItemMonth;
    entry.nCompare = compare;
    entry.nValueKind = engine::kValueMonthIndex;
    entry.nValue = value;
    entry.nLink = engine::kLinkEnd;
}

}  // namespace

void BuildPeriodCondition(StFINDINFO* condition, const StDATAINFO& record, std::int16_t startMonth,
                          std::int16_t endMonth)
{
    std::int16_t first = 0;
    std::int16_t endCode = 0;
    GetPeriodMonths(record.nPeriodFrom, record.nPeriodTo, &first, &endCode);
    const int lastMonth = endCode % 100;
    const bool wraps = endCode >= 100;

    // Position of startMonth counted from the first month as 1. With first 4, month 6 gives 3,
    // month 2 gives 2-4+13 = 11, and month 4 gives 1.
    int startIndex = 1;
    if (startMonth > first) {
        startIndex = startMonth - first + 1;
    } else if (startMonth < first) {
        startIndex = startMonth - first + 13;
    }
    // With first 4 and last 3, end 3 gives 12 and end 9 gives 6.
    const int endIndex = (wraps && endMonth <= lastMonth) ? endMonth - first + 13 : endMonth - first + 1;

    SetMonthEntry(condition[0], engine::kCompareGreaterEqual, startIndex);
    condition[0].nLink = engine::kLinkAnd;
    SetMonthEntry(condition[1], engine::kCompareLessEqual, endIndex);
    std::size_t last = 1;
    // The optional entries are ORed onto the range, so at most four entries (0 to 3) are written.
    if (record.nInterim == 1 && endIndex == 6) {
        condition[last].nLink = engine::kLinkOr;
        SetMonthEntry(condition[++last], engine::kCompareEqual, engine::kMonthKindInterim);
    }
    if (endMonth == lastMonth) {
        condition[last].nLink = engine::kLinkOr;
        SetMonthEntry(condition[++last], engine::kCompareEqual, engine::kMonthKindYearEnd);
    }
}
