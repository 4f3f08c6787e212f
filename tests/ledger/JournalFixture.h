// Small journals for the engine's queries: one company data D1 selected by
// USR01, accounts, departments, journal lines and fixed assets written with
// plain SQL, and condition lists built entry by entry.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "engine/StFINDINFO.h"
#include "tests/ledger/LedgerFixture.h"

namespace ledgertest {

// One side of a journal line.
struct Side {
    int account = 0;
    std::int64_t amount = 0;  // 1/10000 yen
    std::int64_t tax = 0;
    int taxClass = 0;
    int rate = 0;
    int businessType = 0;
    int department = 0;
};

// A condition list under construction; entries keep their addresses, so
// that groups can point at other lists.
class Condition {
public:
    Condition& Month(std::int16_t compare, std::int32_t value) { return Add(engine::kItemMonth, 0, compare, 2, value); }
    Condition& TaxClass(std::int16_t side, std::int16_t compare, std::int32_t value)
    {
        return Add(engine::kItemTaxClass, side, compare, 3, value);
    }
    Condition& ClassCode(std::uint32_t code)
    {
        return Add(engine::kItemClassCode, 0, engine::kCompareEqual, 19, static_cast<std::int32_t>(code));
    }
    Condition& AcquiredOn(std::int16_t compare, std::int32_t date)
    {
        return Add(engine::kItemAcquiredOn, 0, compare, 3, date);
    }
    Condition& Group(Condition& nested);
    // The link from the last entry to the next one added.
    Condition& And();
    Condition& Or();

    StFINDINFO* List() { return m_entries.data(); }

private:
    Condition& Add(std::int32_t item, std::int16_t side, std::int16_t compare, std::int16_t kind, std::int32_t value);
    std::vector<StFINDINFO> m_entries = std::vector<StFINDINFO>(20);  // zero-filled, as callers build them
    std::size_t m_count = 0;
};

class JournalTest : public LedgerTest {
protected:
    // Company data D1 (data number 1, selected) with the period; connects.
    void OpenData(int from = 20250401, int to = 20260331, int interim = 0);
    void AddAccount(int id, const std::string& code, std::uint32_t classCode, int totalLine = 0, int parent = 0,
                    int balanceSide = 1, int exclude1 = 0, int exclude2 = 0);
    void AddDepartment(int code, int kind = 0, int linkValue = 0, int incomeKind = 0);
    void AddLine(int lineNo, int date, const Side& debit, const Side& credit, int closing = 0);
    void AddAsset(int id, int kind, int acquiredOn, std::int64_t amount, int incomeKind = 0);
    static std::string SideValues(const Side& side);
    // The rows of a query on the ledger file, as plain SQL shows them: one
    // line per row, each value followed by "|".
    std::string Rows(const std::string& sql);
    // The rows of the three totals tables of the ledger file.
    std::string Totals();
    // The totals computed afresh from the journal: every data's period is
    // moved and moved back, which recomputes its totals.
    std::string RecomputedTotals();
};

// Amounts of whole yen.
constexpr std::int64_t Yen(std::int64_t yen)
{
    return yen * 10000;
}

}  // namespace ledgertest
