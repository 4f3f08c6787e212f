#include "aggregation/RulePreparation.h"

#include <cstring>

#include "engine/ClDataMgr.h"
#include "engine/ClSetBase.h"
#include "engine/ClSetBumon.h"
#include "engine/ClSetKamoku.h"
#include "engine/ClSetMgr.h"
#include "engine/Records.h"

namespace aggregation {

void PrepareRule(ClRuleBase& rule)
{
    rule.AttachSetMgr(ClDataMgr::Inst()->GetSetMgr());
    StDATAINFO selected{};
    if (ClSetData* companyData = CompanyDataSet()) {
        companyData->GetSelectedInfo(&selected);
    }
    // The identifier field holds at most 15 bytes and its terminator.
    char dataId[sizeof selected.szDataID + 1] = {};
    std::memcpy(dataId, selected.szDataID, sizeof selected.szDataID);
    rule.SetCurDataID(dataId);
    rule.AttachOptLink(ClLinkMgr::Inst()->GetOptLink());
}

ClSetKamoku* AccountSet()
{
    return dynamic_cast<ClSetKamoku*>(ClDataMgr::Inst()->GetSetObject(1, 1));
}

ClSetBumon* DepartmentSet()
{
    ClSetMgr* setMgr = ClDataMgr::Inst()->GetSetMgr();
    return setMgr != nullptr ? dynamic_cast<ClSetBumon*>(setMgr->GetSetObject(2, 1)) : nullptr;
}

ClSetShohizei* TaxSettingsSet()
{
    return dynamic_cast<ClSetShohizei*>(ClDataMgr::Inst()->GetSetObject(4, 1));
}

ClSetData* CompanyDataSet()
{
    return dynamic_cast<ClSetData*>(ClDataMgr::Inst()->GetSetObject(5, 1));
}

}  // namespace aggregation
