// Accounting months of the selected data's period and the aggregation
// period condition handed to the engine.
#pragma once

#include <cstdint>

#include "engine/Records.h"

// The period's first month number (the accounting month of its first date,
// as a calendar month 1..12) and its end-month code (the calendar month of
// its last date, plus 100 when that month is smaller than the first month).
// Either output may be null; both stay unchanged when the engine's period
// object cannot be created.
void GetPeriodMonths(int firstDate, int lastDate, std::int16_t* firstMonth, std::int16_t* endMonthCode);

struct StFINDINFO;

// Fills the zero-filled period condition (room for four entries) for the
// chosen start and end month: month index from the start index to the end
// index, or the interim closing when the range ends with the sixth month of
// a data with interim settlement, or the year-end closing when the range ends
// with the period's last month.
void BuildPeriodCondition(StFINDINFO* condition, const StDATAINFO& record, std::int16_t startMonth,
                          std::int16_t endMonth);
