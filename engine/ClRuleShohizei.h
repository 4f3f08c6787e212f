// The engine's consumption-tax summary rule: per-account summaries at one
// rate over a range of month indexes.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/ClRuleBase.h"
#include "engine/PreparedWalk.h"
#include "engine/TaxReportRecords.h"

class ClRuleShohizei : public ClRuleBase {
public:
    ClRuleShohizei();
    ~ClRuleShohizei() override;

    // Prepares the walk: sum type, first and last month index (15 or 18 for
    // the closing months), rate (hundredths of a percent), a reserved value
    // (null) and the tax-inclusive bookkeeping flag.
    int MoveReady(int sumType, int startMonthIndex, int endMonthIndex, int rate, void* reserved,
                  int taxInclusive);
    int GetSumInfoCount(int* count);
    int MoveNext(StTAXSUMINFO* record);
    int MoveFinish();

private:
    PreparedWalk<StTAXSUMINFO> m_walk;  // one record per account
};
