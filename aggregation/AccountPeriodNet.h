// The net movement of an account over the aggregation period, from the
// engine's monthly account totals.
#pragma once

#include <cstdint>

#include "engine/KamokuRecords.h"
#include "engine/Records.h"

// An account's net movement over the month indexes start..end (months 1 to
// 12), with the year-end closing (index 13) and the interim closing (index
// 14) when their flags are set: debit minus credit for balance side 1,
// credit minus debit otherwise. The tax-included totals are read under
// tax-inclusive bookkeeping.
std::int64_t AccountPeriodNet(const StKAMOKUSUMINFO& account, std::int32_t startIndex, std::int32_t endIndex,
                              const StSHOHIZEIINFO& settings, bool yearEndClosing, bool interimClosing);
