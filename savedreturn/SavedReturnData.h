// The saved consumption-tax return: loading it from the engine, judging
// whether saved-return mode can be offered, and the month helpers of the
// same module.
#pragma once

#include <cstdint>

#include "engine/Records.h"
#include "engine/StSaveTaxInfo.h"

// 1 when saved-return mode can be offered for the data; the record is filled
// as far as the engine filled it.
int CheckSavedReturn(StSaveTaxInfo* savedReturn, const StDATAINFO& data);

// 0 after the record was filled; otherwise the engine's error code (registered
// with the message manager), or -1 when the reader cannot be created.
int LoadSavedReturn(StSaveTaxInfo* savedReturn, const char* dataId);

// 1 when the saved return fits the data's current period and settings.
int MatchSavedReturn(const StSaveTaxInfo& savedReturn, const StDATAINFO& data);

// The accounting months of the two range dates, cut to 16 bits. Returns the
// registered result of the engine calls (0 when all went well); the outputs
// stay unchanged when the period cannot be obtained.
int GetSavedReturnMonths(int rangeFrom, int rangeTo, std::int16_t* firstMonth, std::int16_t* lastMonth);

// The first day (yyyymmdd) of the accounting month named by its calendar month.
int GetMonthStartDate(std::int16_t month);
