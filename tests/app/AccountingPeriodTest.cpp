// The period's months and the aggregation period condition.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "dialog/AccountingPeriod.h"
#include "engine/StFINDINFO.h"

namespace {

// Checks how accounting-period dates become months: GetPeriodMonths gives the first month and an
// end-month code for a from and to date, and BuildPeriodCondition fills an StFINDINFO array with
// month-index comparisons for chosen start and end months, read back through Entries. Each table
// row runs as one case under SCOPED_TRACE.
struct MonthsCase {
    const char* name;
    int from, to;
    std::int16_t firstMonth, endCode;
};

TEST(AccountingPeriod, FirstMonthAndEndMonthCode)
{
    // The end code is the end month plus 100 when it falls in the calendar year after the first
    // date: March 2026 after April 2025 gives 103, April 2026 gives 104, while September 2025
    // stays 9.
    const MonthsCase cases[] = {
        {"April to March crosses the year", 20250401, 20260331, 4, 103},
        {"calendar year", 20250101, 20251231, 1, 12},
        {"six months April to September", 20250401, 20250930, 4, 9},
        {"closing day 20 moves the first date into the next month", 20250421, 20260420, 5, 104},
    };
    for (const MonthsCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::int16_t first = -1;
        std::int16_t end = -1;
        GetPeriodMonths(c.from, c.to, &first, &end);
        EXPECT_EQ(first, c.firstMonth);
        EXPECT_EQ(end, c.endCode);
    }
}

// An entry as (compare, value, link) for comparison.
struct Entry {
    std::int16_t compare;
    std::int32_t value;
    std::int16_t link;
    bool operator==(const Entry&) const = default;
};

// Reads entries until one with item 0 or one linked by kLinkEnd, at most kPeriodConditionEntries;
// each entry read must compare the month item as a month index.
std::vector<Entry> Entries(const StFINDINFO* condition)
{
    std::vector<Entry> entries;
    for (std::size_t i = 0; i < engine::kPeriodConditionEntries; ++i) {
        // Packed fields are copied out before they are compared.
        const std::int32_t item = condition[i].nItem;
        const std::int16_t valueKind = condition[i].nValueKind;
        const Entry entry{condition[i].nCompare, condition[i].nValue, condition[i].nLink};
        if (item == 0) {
            break;
        }
        EXPECT_EQ(item, engine::kItemMonth);
        EXPECT_EQ(valueKind, engine::kValueMonthIndex);
        entries.push_back(entry);
        if (entry.link == engine::kLinkEnd) {
            break;
        }
    }
    return entries;
}

struct ConditionCase {
    const char* name;
    int from, to, interim;
    std::int16_t start, end;
    std::vector<Entry> entries;
};

TEST(AccountingPeriod, PeriodConditionSelectsTheChosenMonths)
{
    constexpr std::int16_t GE = engine::kCompareGreaterEqual, LE = engine::kCompareLessEqual,
                           EQ = engine::kCompareEqual;
    constexpr std::int16_t AND = engine::kLinkAnd, OR = engine::kLinkOr, END = engine::kLinkEnd;
    // Values are month indexes counted from the period's first month, April being 1, so October to
    // December gives 7 to 9. Months reaching the period's end add EQ 18, first-half months with
    // the interim flag add EQ 15, and a six-month period with interim reaches both, filling four
    // entries.
    const ConditionCase cases[] = {
        {"whole year April to March adds the year-end closing", 20250401, 20260331, 0, 4, 3,
         {{GE, 1, AND}, {LE, 12, OR}, {EQ, 18, END}}},
        {"October to December inside the year", 20250401, 20260331, 0, 10, 12, {{GE, 7, AND}, {LE, 9, END}}},
        {"January to March ends the period", 20250401, 20260331, 0, 1, 3,
         {{GE, 10, AND}, {LE, 12, OR}, {EQ, 18, END}}},
        {"calendar year", 20250101, 20251231, 0, 1, 12, {{GE, 1, AND}, {LE, 12, OR}, {EQ, 18, END}}},
        {"first half with interim settlement", 20250401, 20260331, 1, 4, 9,
         {{GE, 1, AND}, {LE, 6, OR}, {EQ, 15, END}}},
        {"six-month period with interim uses all four entries", 20250401, 20250930, 1, 4, 9,
         {{GE, 1, AND}, {LE, 6, OR}, {EQ, 15, OR}, {EQ, 18, END}}},
        {"first half without interim settlement", 20250401, 20260331, 0, 4, 9, {{GE, 1, AND}, {LE, 6, END}}},
    };
    for (const ConditionCase& c : cases) {
        SCOPED_TRACE(c.name);
        StDATAINFO record{};
        record.nPeriodFrom = c.from;
        record.nPeriodTo = c.to;
        record.nInterim = c.interim;
        StFINDINFO condition[engine::kPeriodConditionEntries];
        // Zeroed so the first unused entry reads item 0 and ends Entries.
        std::memset(condition, 0, sizeof condition);
        BuildPeriodCondition(condition, record, c.start, c.end);
        EXPECT_EQ(Entries(condition), c.entries);
    }
}

}  // namespace
