// The company data a rule or set object works on, and the period by which
// its journal lines get their month kinds.
#pragma once

#include <string>

struct sqlite3;

namespace ledger {

struct DataScope {
    sqlite3* db = nullptr;
    std::string dataId;  // UTF-8
};

// The open ledger and the data identifier (code page 932) of an engine
// object as UTF-8; an empty identifier means the selected company data.
// 0, kNotConnected, kInvalidArgument (no code page 932 text) or the code
// of reading the selected data.
int OpenScope(const std::string& cp932DataId, DataScope* scope);

// A data's period as the journal's totals use it (journal_period).
struct JournalPeriod {
    bool present = false;  // false: no company data, no line has a month
    int from = 0;          // yyyymmdd
    int to = 0;
    int closingDay = 31;
    int firstMonth = 0;    // year * 12 + month - 1 of the first accounting month
};

// 0 (present false when the data has no company data row) or kStorageError.
int ReadJournalPeriod(const DataScope& scope, JournalPeriod* period);

// First and last date of the lines of a month kind (1..12, 15, 18) within
// the period; false when the kind has no day in it.
bool MonthKindDates(const JournalPeriod& period, int monthKind, int* firstDate, int* lastDate);

// The slot of a month kind in the engine's monthly arrays: 1..12 the same,
// 18 slot 13, 15 slot 14; -1 for kinds that have none (0, no month).
int MonthSlot(int monthKind);

}  // namespace ledger
