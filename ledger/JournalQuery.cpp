/*
 * Builds the SQL of the two journal queries under a find condition. PrepareJournalWalk writes a
 * ranged, batch-feeding SELECT over journal, checks it by preparing it once, and returns its text
 * and binds so that other connections can prepare it. PrepareLineTotals writes a SELECT over
 * journal_line_total and returns it prepared and bound. Both open the data's scope and read the
 * condition with the tax class and month items. FindCondition::ToSql then renders the condition,
 * taking each item's SQL from callbacks that number their parameters into binds.
 */
#include "ledger/JournalQuery.h"

#include <algorithm>
#include <vector>

#include "engine/EngineTypes.h"
#include "ledger/DataScope.h"
#include "ledger/FindCondition.h"
#include "ledger/JournalLineBatch.h"
#include "ledger/LedgerSession.h"

namespace ledger {

namespace {

// The month kinds of a condition as dates and closing kinds of journal
// lines: ordinary lines (closing 0) dated within the selected months,
// closing lines of the selected kinds dated within the period. These are
// the months the totals give the lines (JournalTotals.h), without computing
// any line's month. "+j.date" keeps SQLite reading the lines in line number
// order: through the date index it would take a lookup per line and hand
// the lines to the batch out of order.
std::string MonthSetSql(const JournalPeriod& period, const std::vector<int>& kinds,
                        const FindCondition::Parameter& parameter)
{
    // Without a period no line has a month, so the set selects nothing; "0" is false to SQLite.
    if (!period.present) {
        return "0";
    }
    // Consecutive ordinary kinds merge into one date pair: kinds 3, 4 and 5 give one pair from the
    // first date of 3 to the last date of 5, while 3 and 5 give two pairs.
    std::vector<std::pair<int, int>> ranges;  // dates of runs of consecutive months
    std::vector<int> closingKinds;
    int previous = -1;
    for (int kind : kinds) {
        int first = 0;
        int last = 0;
        // Closing kinds are not month dates; they select closing lines anywhere in the period.
        if (kind == engine::kMonthKindInterim || kind == engine::kMonthKindYearEnd) {
            closingKinds.push_back(kind);
        } else if (MonthKindDates(period, kind, &first, &last)) {
            if (!ranges.empty() && previous == kind - 1) {
                ranges.back().second = last;
            } else {
                ranges.emplace_back(first, last);
            }
            previous = kind;
        }
    }
    std::string closing;
    for (int kind : closingKinds) {
        // Each closing kind becomes a bound parameter, so the list holds placeholders, not
        // numbers.
        closing += (closing.empty() ? "" : ", ") + parameter(kind);
    }
    // When the merged pairs cover exactly the period, one BETWEEN serves ordinary lines (closing
    // 0) and the selected closing kinds alike.
    if (ranges.size() == 1 && ranges[0].first == period.from && ranges[0].second == period.to) {
        // Every month of the period: one date range.
        return "(+j.date BETWEEN " + parameter(period.from) + " AND " + parameter(period.to) + " AND j.closing IN (" +
               parameter(0) + (closing.empty() ? "" : ", " + closing) + "))";
    }
    // Otherwise each run of months is its own disjunct, and only ordinary lines may match it.
    std::string sql;
    for (const auto& [first, last] : ranges) {
        sql += (sql.empty() ? "" : " OR ") + std::string("(j.closing = 0 AND +j.date BETWEEN ") + parameter(first) +
               " AND " + parameter(last) + ")";
    }
    // Closing lines are bounded by the whole period, not by the selected months.
    if (!closing.empty()) {
        sql += (sql.empty() ? "" : " OR ") + std::string("(j.closing IN (") + closing + ") AND +j.date BETWEEN " +
               parameter(period.from) + " AND " + parameter(period.to) + ")";
    }
    // With no pair and no closing kind, nothing is selected.
    return sql.empty() ? "0" : "(" + sql + ")";
}

}  // namespace

// Resets *query first, so a failure leaves it empty; the scope, the condition and the period are
// read in that order before any SQL is built.
int PrepareJournalWalk(const std::string& cp932DataId, const StFINDINFO* condition, int valuesPerLine,
                       JournalWalkQuery* query)
{
    *query = JournalWalkQuery();
    DataScope scope;
    if (const int code = OpenScope(cp932DataId, &scope); code != 0) {
        return code;
    }
    FindCondition find;
    if (const int code = find.Read(condition, {engine::kItemTaxClass, engine::kItemMonth}); code != 0) {
        return code;
    }
    JournalPeriod period;
    // The period is read before ToSql because the month callback captures it and turns kinds into
    // dates.
    if (const int code = ReadJournalPeriod(scope, &period); code != 0) {
        return code;
    }
    std::vector<std::int64_t> binds;
    // Condition parameters start at kWalkFirstBindParameter (4), so ?1 to ?3 stay free for the
    // data and the line range; binds gets the values in parameter order.
    const std::string where = find.ToSql(
        [](std::int32_t, std::int16_t side, std::int16_t compare, std::int32_t value,
           const FindCondition::Parameter& parameter) {
            return FindCondition::CompareSql(side == engine::kSideDebit ? "j.debit_tax_class" : "j.credit_tax_class",
                                             compare, value, parameter);
        },
        [&period](const std::vector<int>& kinds, const FindCondition::Parameter& parameter) {
            return MonthSetSql(period, kinds, parameter);
        },
        kWalkFirstBindParameter, &binds);
    // The order of these names is the order of the line's values in each batch: line_no, then five
    // values per side.
    std::vector<std::string> values = {"j.line_no",        "j.debit_account",      "j.debit_department",
                                       "j.debit_amount",   "j.debit_tax",          "j.debit_tax_class",
                                       "j.credit_account", "j.credit_department",  "j.credit_amount",
                                       "j.credit_tax",     "j.credit_tax_class"};
    // All values add six names to the eleven, giving the 17 of kAllLineValues.
    if (valuesPerLine == kAllLineValues) {
        values.insert(values.end(), {"j.date", "j.closing", "j.debit_business_type", "j.debit_rate",
                                     "j.credit_business_type", "j.credit_rate"});
    } else if (valuesPerLine != kSideLineValues) {
        // Any other count is refused before any SQL is built.
        return Failure(engine::kInvalidArgument, "PrepareJournalWalk: unknown number of line values");
    }
    // The condition decides before the line is handed over; a row comes out
    // of the query only when the batch is full (CASE keeps that order).
    const std::string sql = "SELECT 1 FROM journal j WHERE j.data_id = ?" + std::to_string(kWalkDataParameter) +
                            " AND j.line_no BETWEEN ?" + std::to_string(kWalkFirstLineParameter) + " AND ?" +
                            std::to_string(kWalkLastLineParameter) + " AND CASE WHEN " + where + " THEN " +
                            JournalLineBatchCall(values) + " ELSE 0 END ORDER BY j.line_no";
    // Prepared only as a check on the scope's connection; the statement is not kept, and the
    // walk's own connections prepare the text again.
    if (!Statement(scope.db, sql.c_str()).Valid()) {
        return Failure(engine::kStorageError);
    }
    // The stored dataId is the scope's, not the cp932 argument.
    query->sql = sql;
    query->dataId = scope.dataId;
    query->binds = std::move(binds);
    query->valuesPerLine = valuesPerLine;
    return 0;
}

int PrepareLineTotals(const std::string& cp932DataId, const StFINDINFO* condition, const std::string& columns,
                      const std::string& extra, std::int64_t extraValue, std::unique_ptr<Statement>* statement)
{
    // Reset first, so *statement is null on every failure.
    statement->reset();
    DataScope scope;
    if (const int code = OpenScope(cp932DataId, &scope); code != 0) {
        return code;
    }
    FindCondition find;
    if (const int code = find.Read(condition, {engine::kItemTaxClass, engine::kItemMonth}); code != 0) {
        return code;
    }
    // ?1 is the data and ?2 is extraValue, so the condition starts at ?3; with no extra, ?2 stays
    // unbound and unused.
    constexpr int kFirstParameter = 3;
    std::vector<std::int64_t> binds;
    const std::string where = find.ToSql(
        [](std::int32_t, std::int16_t side, std::int16_t compare, std::int32_t value,
           const FindCondition::Parameter& parameter) {
            return FindCondition::CompareSql(side == engine::kSideDebit ? "debit_tax_class" : "credit_tax_class",
                                             compare, value, parameter);
        },
        [](const std::vector<int>& kinds, const FindCondition::Parameter& parameter) {
            std::string list;
            for (int kind : kinds) {
                list += (list.empty() ? "" : ", ") + parameter(kind);
            }
            // An empty kind list gives "0", which selects no row.
            return list.empty() ? std::string("0") : "month_kind IN (" + list + ")";
        },
        kFirstParameter, &binds);
    // Rows whose line count is zero are left out of the result.
    const std::string sql = "SELECT " + columns + " FROM journal_line_total WHERE data_id = ?1 AND lines <> 0 AND " +
                            where + (extra.empty() ? "" : " AND (" + extra + ")");
    auto stmt = std::make_unique<Statement>(scope.db, sql.c_str());
    if (!stmt->Valid()) {
        return Failure(engine::kStorageError);
    }
    stmt->Bind(1, scope.dataId);
    if (!extra.empty()) {
        stmt->Bind(2, extraValue);
    }
    // binds[i] belongs to parameter kFirstParameter + i, the numbering ToSql gave it.
    for (std::size_t i = 0; i < binds.size(); ++i) {
        stmt->Bind(kFirstParameter + static_cast<int>(i), binds[i]);
    }
    *statement = std::move(stmt);
    return 0;
}

}  // namespace ledger
