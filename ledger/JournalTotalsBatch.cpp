/*
 * Sums the journal lines of one data in memory and adds the sums to journal_account_total,
 * journal_tax_total and journal_line_total in one pass per table. The constructor prepares the
 * month-kind query for the data. Each Add finds the line's month kind, cached by date and closing,
 * and adds the line to three maps keyed like the tables, checking every addition for overflow.
 * Write then upserts each map's entries in key order: accounts, then taxes, then lines.
 */
#include "ledger/JournalTotalsBatch.h"

#include <sqlite3.h>

#include <algorithm>
#include <vector>

#include "ledger/JournalTotals.h"

namespace ledger {

namespace {

// Columns of the journal_period row aliased p in MonthKindQuery, so the batch uses the same
// month-kind SQL as the triggers.
const PeriodSql kBoundPeriod{"p.period_from", "p.period_to", "p.closing_day", "p.first_month"};

// The month kind of a date (?1) and closing (?2) under the data's (?3)
// period, with the expression the triggers use; kind 0 without a period.
std::string MonthKindQuery()
{
    // The one-row subquery on the left keeps the result at exactly one row, so Step gives
    // SQLITE_ROW even for a data with no journal_period row; the p columns are then NULL.
    return "SELECT " + MonthKindSql("?1", "?2", kBoundPeriod) +
           " FROM (SELECT 1) LEFT JOIN journal_period p ON p.data_id = ?3";
}

// False on overflow; the builtin still stores the wrapped sum, so after a false the total no
// longer holds the true sum.
bool AddTo(std::int64_t* total, std::int64_t value)
{
    return !__builtin_add_overflow(*total, value, total);
}

// The entries in the order of their keys, the order of the tables' keys,
// so that they go into the tables' b-trees from front to back.
template <typename Map>
std::vector<const typename Map::value_type*> InKeyOrder(const Map& map)
{
    // These are pointers, not copies, and they stay valid only while the map is unchanged.
    // std::array compares part by part, so the key {1, 5, 3} sorts before {1, 6, 0}.
    std::vector<const typename Map::value_type*> entries;
    entries.reserve(map.size());
    for (const auto& entry : map) {
        entries.push_back(&entry);
    }
    std::sort(entries.begin(), entries.end(), [](const auto* a, const auto* b) { return a->first < b->first; });
    return entries;
}

// Adds each entry's sums to its row of a totals table, in key order: sql
// binds the data identifier as ?1, then the key's parts, then the sums.
template <typename Map>
int UpsertTotals(sqlite3* db, const std::string& dataId, const std::string& sql, const Map& totals)
{
    Statement insert(db, sql.c_str());
    if (!insert.Valid()) {
        return SQLITE_ERROR;
    }
    insert.Bind(1, dataId);
    for (const auto* entry : InKeyOrder(totals)) {
        const auto& [key, sums] = *entry;
        insert.Reset();
        // For journal_account_total the three key parts take ?2..?4 and the six sums take ?5..?10.
        // For journal_line_total the seven key parts take ?2..?8 and the seven sums take ?9..?15.
        int index = 2;
        for (const std::int64_t part : key) {
            insert.Bind(index++, part);
        }
        for (const std::int64_t sum : sums) {
            insert.Bind(index++, sum);
        }
        // The first failing step's code is returned and the later entries are not written. An
        // empty map writes nothing and gives SQLITE_OK, provided the statement prepared.
        const int rc = insert.Step();
        if (rc != SQLITE_DONE) {
            return rc;
        }
    }
    return SQLITE_OK;
}

}  // namespace

// A statement that failed to prepare is not reported here; MonthKind returns SQLITE_ERROR at the
// first lookup that misses the cache.
JournalTotalsBatch::JournalTotalsBatch(sqlite3* db, std::string dataId)
    : m_db(db), m_dataId(std::move(dataId)), m_monthKind(db, MonthKindQuery().c_str())
{
    m_monthKind.Bind(3, m_dataId);
}

int JournalTotalsBatch::MonthKind(std::int64_t date, std::int64_t closing, std::int64_t* kind)
{
    // The journal holds closing 0, 15 or 18 only, so no two keys meet.
    const std::int64_t key = date * 100 + closing;
    // Date 20260331 with closing 18 gives the key 2026033118. The query runs once per distinct
    // pair, which is why the period must stay put until Write.
    if (const auto found = m_monthKinds.find(key); found != m_monthKinds.end()) {
        *kind = found->second;
        return SQLITE_OK;
    }
    if (!m_monthKind.Valid()) {
        return SQLITE_ERROR;
    }
    m_monthKind.Reset();
    m_monthKind.Bind(1, date);
    m_monthKind.Bind(2, closing);
    const int rc = m_monthKind.Step();
    // The query always yields a row, so any other code is an error; it is passed on and nothing is
    // cached.
    if (rc != SQLITE_ROW) {
        return rc;
    }
    *kind = m_monthKind.Int64(0);
    m_monthKind.Reset();  // no read left open while the lines are written
    m_monthKinds.emplace(key, *kind);
    return SQLITE_OK;
}

bool JournalTotalsBatch::AddSide(const JournalSideValues& side, bool debit, std::int64_t monthKind)
{
    // SideTotals holds the debit amount, tax and sides at 0..2 and the credit ones at 3..5, the
    // order of ?5..?10 in Write. Inside add, && stops at the first part that overflows.
    const std::size_t first = debit ? 0 : 3;
    const auto add = [&](SideTotals& totals) {
        return AddTo(&totals[first], side.amount) && AddTo(&totals[first + 1], side.tax) &&
               AddTo(&totals[first + 2], 1);
    };
    bool fits = add(m_accounts[{side.department, side.account, monthKind}]);
    if (side.taxClass == 1 || side.taxClass == 2) {
        // add is evaluated before && fits, so the tax totals are still added when the account
        // totals overflowed.
        fits = add(m_taxes[{side.rate, side.account, monthKind}]) && fits;
    }
    return fits;
}

int JournalTotalsBatch::Add(const JournalLineValues& line)
{
    std::int64_t monthKind = 0;
    const int rc = MonthKind(line.date, line.closing, &monthKind);
    if (rc != SQLITE_OK) {
        return rc;
    }
    const JournalSideValues& d = line.debit;
    const JournalSideValues& c = line.credit;
    // The key is the debit's tax class, rate and business type, then the credit's, then the month
    // kind. The 5 % is taken per side and per line: two sides of 30 add 1 + 1 = 2, not 60 / 20 =
    // 3, and -30 / 20 adds -1.
    LineTotals& totals =
        m_lines[{d.taxClass, d.rate, d.businessType, c.taxClass, c.rate, c.businessType, monthKind}];
    // 5 % of each side's amount truncated toward zero, as SQLite divides.
    const bool fits = AddSide(d, true, monthKind) & AddSide(c, false, monthKind) & AddTo(&totals[0], 1) &
                      AddTo(&totals[1], d.amount) & AddTo(&totals[2], d.tax) & AddTo(&totals[3], c.amount) &
                      AddTo(&totals[4], c.tax) & AddTo(&totals[5], d.amount / 20) &
                      AddTo(&totals[6], c.amount / 20);
    // The & above, unlike &&, runs every addition even after one overflows.
    return fits ? SQLITE_OK : SQLITE_RANGE;
}

int JournalTotalsBatch::Write()
{
    // Shared by the account and tax tables, whose sums columns match. excluded is the row the
    // INSERT would have added, so an existing row grows by the batch's sums.
    const std::string sidesUpdate =
        " ON CONFLICT DO UPDATE SET debit_amount = debit_amount + excluded.debit_amount, debit_tax = debit_tax + "
        "excluded.debit_tax, debit_sides = debit_sides + excluded.debit_sides, credit_amount = credit_amount + "
        "excluded.credit_amount, credit_tax = credit_tax + excluded.credit_tax, credit_sides = credit_sides + "
        "excluded.credit_sides";
    const std::string accountsSql =
        "INSERT INTO journal_account_total (data_id, department, account, month_kind, debit_amount, debit_tax, "
        "debit_sides, credit_amount, credit_tax, credit_sides) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)" +
        sidesUpdate;
    const std::string taxesSql =
        "INSERT INTO journal_tax_total (data_id, rate, account, month_kind, debit_amount, debit_tax, debit_sides, "
        "credit_amount, credit_tax, credit_sides) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)" +
        sidesUpdate;
    const std::string linesSql =
        "INSERT INTO journal_line_total (data_id, debit_tax_class, debit_rate, debit_business_type, "
        "credit_tax_class, credit_rate, credit_business_type, month_kind, lines, debit_amount, debit_tax, "
        "credit_amount, credit_tax, debit_five_percent, credit_five_percent) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, "
        "?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15) ON CONFLICT DO UPDATE SET lines = lines + excluded.lines, "
        "debit_amount = debit_amount + excluded.debit_amount, debit_tax = debit_tax + excluded.debit_tax, "
        "credit_amount = credit_amount + excluded.credit_amount, credit_tax = credit_tax + excluded.credit_tax, "
        "debit_five_percent = debit_five_percent + excluded.debit_five_percent, credit_five_percent = "
        "credit_five_percent + excluded.credit_five_percent";
    // Stops at the first failure. Rows already upserted remain in the caller's transaction until
    // the caller rolls it back.
    int rc = UpsertTotals(m_db, m_dataId, accountsSql, m_accounts);
    if (rc == SQLITE_OK) {
        rc = UpsertTotals(m_db, m_dataId, taxesSql, m_taxes);
    }
    if (rc == SQLITE_OK) {
        rc = UpsertTotals(m_db, m_dataId, linesSql, m_lines);
    }
    return rc;
}

}  // namespace ledger
