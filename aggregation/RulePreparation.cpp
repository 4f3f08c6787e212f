/*
 * Prepares a rule object for engine queries by attaching the set manager, passing the identifier
 * of the selected company data with a guaranteed terminator, and attaching the option link.
 */
#include "aggregation/RulePreparation.h"

#include <cstring>

#include "engine/ClDataMgr.h"
#include "engine/Records.h"

namespace aggregation {

void PrepareRule(ClRuleBase& rule)
{
    rule.AttachSetMgr(ClDataMgr::Inst()->GetSetMgr());
    StDATAINFO selected{};
    // Without a company data set the record stays value-initialized.
    if (ClSetData* companyData = engine::CompanyDataSet()) {
        companyData->GetSelectedInfo(&selected);
    }
    // The identifier field holds at most 15 bytes and its terminator.
    char dataId[sizeof selected.szDataID + 1] = {};
    std::memcpy(dataId, selected.szDataID, sizeof selected.szDataID);
    rule.SetCurDataID(dataId);
    rule.AttachOptLink(ClLinkMgr::Inst()->GetOptLink());
}

}  // namespace aggregation
