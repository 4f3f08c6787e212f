// The BASIC section: the company's basic filing facts. One writer for both
// run modes; the saved-return form takes the period and three codes from the
// saved return.
#pragma once

#include "report/ReportContext.h"

class ReportWriter;

namespace report {

enum BasicMode : int {
    kBasicJournal = 0,
    kBasicSavedReturn = 1,
};

// Writes BASIC at level 1 with its eight values at level 2; non-zero on
// success, 0 at the first line that cannot be written or, in saved-return
// form, when no saved return is loaded (then nothing is written).
int WriteBasicSection(ReportWriter& writer, const ReportContext& context, int mode);

// Journal mode: true when any amount was aggregated at an earlier tax rate:
// a non-zero amount word (record offsets 8 to 447) or business-type amount
// in the rate slots after the 8 % slot up to the next-to-last slot, or
// old-rate sales at 3 %. False without rate tables.
bool HasEarlierRateAmounts(const ReportContext& context);

}  // namespace report
