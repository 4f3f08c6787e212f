// Queries over the journal of a data under a condition list (tax classes of
// the sides, month kinds, groups): the line walk on the journal itself and
// the counts and sums on journal_line_total.
#pragma once

#include <memory>
#include <string>

#include "engine/StFINDINFO.h"
#include "ledger/Statement.h"

namespace ledger {

struct JournalLineBatch;

// The values of a journal line a walk hands over, in this order: line_no,
// then for debit_ and credit_: account, department, amount, tax, tax_class
// (kSideLineValues); with all values also date, closing and for debit_ and
// credit_: business_type, rate (kAllLineValues).
constexpr int kSideLineValues = 11;
constexpr int kAllLineValues = 17;

// The walk over the journal lines the condition selects, in line number
// order: each step of *statement fills *batch (its valuesPerLine values per
// line, set by the caller) with the next lines, SQLITE_ROW when it is full,
// SQLITE_DONE with the last ones. The batch must outlive the statement.
// 0 and *statement ready to step, or an engine code.
int PrepareJournalWalk(const std::string& cp932DataId, const StFINDINFO* condition, JournalLineBatch* batch,
                       std::unique_ptr<Statement>* statement);

// "SELECT columns FROM journal_line_total WHERE data_id = ?1 AND (the
// condition) AND (extra)", extra (may be empty) using parameter ?2 bound to
// extraValue. 0 and *statement ready to step, or an engine code.
int PrepareLineTotals(const std::string& cp932DataId, const StFINDINFO* condition, const std::string& columns,
                      const std::string& extra, std::int64_t extraValue, std::unique_ptr<Statement>* statement);

}  // namespace ledger
