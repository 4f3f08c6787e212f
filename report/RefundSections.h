// The refund-statement groups of the journal-mode DATA section: KANPUH for
// corporations and KANPUK for individuals, written from the refund totals.
#pragma once

#include "report/ReportContext.h"

class ReportWriter;

namespace report {

// Writes KANPUH at level 2 with its 16 values at level 3: filled for every
// entity kind but individuals (3, 4), whatever the taxation class; an amount
// that rounds to 0 is empty. Non-zero on success, 0 at the first line that
// cannot be written.
int WriteRefundCorporate(ReportWriter& writer, const ReportContext& context);

// Writes KANPUK at level 2 with its 17 values at level 3: filled under
// general taxation for every entity kind but corporations (0, 1); a written
// row shows a rounded 0 as "0", and the income category empties the rows of
// the other incomes. Non-zero on success, 0 at the first line that cannot be
// written.
int WriteRefundIndividual(ReportWriter& writer, const ReportContext& context);

}  // namespace report
