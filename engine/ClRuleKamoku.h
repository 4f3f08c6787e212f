// The engine's account rule: each account's totals per month index.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/ClRuleBase.h"
#include "engine/PreparedWalk.h"
#include "engine/KamokuRecords.h"
#include "engine/StBUMONINFO.h"
#include "engine/StFINDINFO.h"

class ClRuleKamoku : public ClRuleBase {
public:
    ClRuleKamoku();
    ~ClRuleKamoku() override;

    // Prepares the walk: base sum type (1), department sum type (0, or 4 for
    // a department of kind 1 or 2), display type (0), the period condition,
    // the department (null for the whole company) and the past type (0).
    int MoveReady(int baseSumType, int departmentSumType, int displayType, StFINDINFO* condition,
                  StBUMONINFO* department, int pastType);
    int GetSumCount(int* count);
    int SetMovePos(int position);
    int MoveNext(StKAMOKUSUMINFO* record);
    int MoveFinish();

private:
    PreparedWalk<StKAMOKUSUMINFO> m_walk;  // one record per account
};
