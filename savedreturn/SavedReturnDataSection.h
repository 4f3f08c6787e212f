// The DATA section of the saved-return report: the 21 rate groups written
// from the figures of the saved return, then the two refund statements.
#pragma once

#include "report/ReportContext.h"

class ReportWriter;

namespace savedreturn {

// Writes DATA at level 1, its groups at level 2 and their values at level 3
// from context.pSavedReturn. The general-taxation groups (D020110 to
// D02202) carry the figures only under general taxation, the simplified
// ones (D020210 to D020232) only under the other classes; the groups of the
// other kind are written with every element empty. Non-zero on success; 0
// when no saved return is loaded (nothing written) or at the first line that
// cannot be written (the elements opened so far stay open). Raises
// AmountOverflow when a securities figure that is written has a 20-fold
// beyond the amount range.
int WriteSavedReturnData(ReportWriter& writer, const report::ReportContext& context);

}  // namespace savedreturn
