// The refund statements of the saved-return report: KANPUH for corporations
// and KANPUK for individuals, both written from the saved return's sixteen
// refund details and its three tax classification codes.
#pragma once

#include "report/ReportContext.h"

class ReportWriter;

namespace savedreturn {

// Writes KANPUH at level 2 with its 16 values at level 3. Filled under
// general taxation for every entity kind but individuals (3, 4) from
// RefundDetail 1 to 14, else every element empty. Non-zero on success, 0 at
// the first line that cannot be written or when no saved return is loaded.
int WriteSavedRefundCorporate(ReportWriter& writer, const report::ReportContext& context);

// Writes KANPUK at level 2 with its 17 values at level 3. Filled under
// general taxation for every entity kind but corporations (0, 1) from
// RefundDetail 1 to 16, else every element empty. Non-zero on success, 0 at
// the first line that cannot be written or when no saved return is loaded.
int WriteSavedRefundIndividual(ReportWriter& writer, const report::ReportContext& context);

}  // namespace savedreturn
