// The engine's consumption-tax return rule: sums the journal of a period into
// the per-rate and per-business-type records.
#pragma once

#include "engine/ClRuleBase.h"
#include "engine/StFINDINFO.h"
#include "engine/TaxReportRecords.h"

class ClRuleShohizeiShinkoku : public ClRuleBase {
public:
    // Fills every amount of the rate records (one per rate the settings set
    // reports, their rate fields written by the caller) and of the six
    // business-type records per rate, for the journal lines selected by the
    // condition list, under the taxation class (0, 1, 2).
    int SumTax(int taxClass, StFINDINFO* condition, StTAXREPORTRATEINFO* rates,
               StTAXREPORTBUSINESSTYPEINFO* businessTypes);
};
