// The DATA section of journal mode: the 21 rate groups written from the
// per-rate and per-business-type totals, then the two refund statements.
#pragma once

#include "report/ReportContext.h"

class ReportWriter;

namespace report {

// Writes DATA at level 1, its groups at level 2 and their values at level 3;
// non-zero on success. 0 at the first line that cannot be written, or when
// the context holds no rate tables of at least three slots (8 %, 5 %, 3 %);
// the elements opened so far stay open. Raises AmountOverflow when a
// computed ZERO amount leaves the amount range.
int WriteJournalData(ReportWriter& writer, const ReportContext& context);

}  // namespace report
