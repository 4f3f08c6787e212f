// The totals of many journal lines of one data, added up in memory and
// written at once: what a bulk writer (the journal import, the ledger
// generator) uses while the row triggers are set aside
// (SuspendJournalTriggers in JournalTotals.h). The lines add to the totals
// exactly as the triggers would add them one by one; the memory it takes
// grows with the distinct keys of the totals (accounts, departments, rates,
// tax classes, months), not with the number of lines.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>

#include "ledger/Statement.h"

struct sqlite3;

namespace ledger {

// One side of a journal line, as the journal table holds it.
struct JournalSideValues {
    std::int64_t account = 0;
    std::int64_t department = 0;
    std::int64_t amount = 0;  // 1/10000 yen
    std::int64_t tax = 0;
    std::int64_t taxClass = 0;
    std::int64_t rate = 0;
    std::int64_t businessType = 0;
};

struct JournalLineValues {
    std::int64_t date = 0;  // yyyymmdd
    std::int64_t closing = 0;
    JournalSideValues debit;
    JournalSideValues credit;
};

class JournalTotalsBatch {
public:
    // Reads the period of dataId (its row of journal_period) on db; the
    // period must not change until Write.
    JournalTotalsBatch(sqlite3* db, std::string dataId);

    // Adds a line written to the journal. SQLITE_OK, SQLITE_RANGE when a
    // total leaves the 64-bit range, or the code of reading its month.
    int Add(const JournalLineValues& line);

    // Adds the totals of the lines to the totals tables (on top of what
    // they hold). SQLITE_OK or an SQLite code.
    int Write();

private:
    // Amounts, taxes and side counts of the debit and the credit sides.
    using SideTotals = std::array<std::int64_t, 6>;
    // Line count, amounts and taxes of both sides, and their 5 %.
    using LineTotals = std::array<std::int64_t, 7>;
    struct KeyHash {
        template <std::size_t N>
        std::size_t operator()(const std::array<std::int64_t, N>& key) const
        {
            std::uint64_t hash = 14695981039346656037ull;
            for (std::int64_t part : key) {
                hash = (hash ^ static_cast<std::uint64_t>(part)) * 1099511628211ull;
            }
            return static_cast<std::size_t>(hash ^ (hash >> 29));
        }
    };
    template <std::size_t N, typename Totals>
    using TotalsByKey = std::unordered_map<std::array<std::int64_t, N>, Totals, KeyHash>;

    int MonthKind(std::int64_t date, std::int64_t closing, std::int64_t* kind);
    bool AddSide(const JournalSideValues& side, bool debit, std::int64_t monthKind);

    sqlite3* m_db;
    std::string m_dataId;
    Statement m_monthKind;
    std::unordered_map<std::int64_t, std::int64_t> m_monthKinds;  // by date * 100 + closing
    // By department, account and month kind.
    TotalsByKey<3, SideTotals> m_accounts;
    // By rate, account and month kind; sides of tax class 1 or 2.
    TotalsByKey<3, SideTotals> m_taxes;
    // By the tax class, rate and business type of both sides, and the month kind.
    TotalsByKey<7, LineTotals> m_lines;
};

}  // namespace ledger
