// Queries over the journal of a data under a condition list (tax classes of
// the sides, month kinds, groups): the line walk on the journal itself and
// the counts and sums on journal_line_total.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/StFINDINFO.h"
#include "ledger/Statement.h"

namespace ledger {

// The values of a journal line a walk hands over, in this order: line_no,
// then for debit_ and credit_: account, department, amount, tax, tax_class
// (kSideLineValues); with all values also date, closing and for debit_ and
// credit_: business_type, rate (kAllLineValues).
constexpr int kSideLineValues = 11;
constexpr int kAllLineValues = 17;

// The query of a walk over the journal lines a condition selects with line
// numbers from ?2 to ?3, in line number order: each step hands the next
// lines' values (valuesPerLine each) to the connection's batch
// (JournalLineBatch.h) and yields a row when it is full. ?1 is the data
// (text), binds go to ?4 on.
struct JournalWalkQuery {
    std::string sql;
    std::string dataId;  // UTF-8
    std::vector<std::int64_t> binds;
    int valuesPerLine = 0;
};
constexpr int kWalkDataParameter = 1;
constexpr int kWalkFirstLineParameter = 2;
constexpr int kWalkLastLineParameter = 3;
constexpr int kWalkFirstBindParameter = 4;

// The walk's query for valuesPerLine (kSideLineValues or kAllLineValues),
// checked by preparing it on the open ledger. 0 or an engine code.
int PrepareJournalWalk(const std::string& cp932DataId, const StFINDINFO* condition, int valuesPerLine,
                       JournalWalkQuery* query);

// "SELECT columns FROM journal_line_total WHERE data_id = ?1 AND (the
// condition) AND (extra)", extra (may be empty) using parameter ?2 bound to
// extraValue. 0 and *statement ready to step, or an engine code.
int PrepareLineTotals(const std::string& cp932DataId, const StFINDINFO* condition, const std::string& columns,
                      const std::string& extra, std::int64_t extraValue, std::unique_ptr<Statement>* statement);

}  // namespace ledger
