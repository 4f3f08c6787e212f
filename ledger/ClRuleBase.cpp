// What every rule object shares: set manager, current data, option link.
#include "engine/ClRuleBase.h"

int ClRuleBase::AttachSetMgr(ClSetMgr* setMgr)
{
    m_pSetMgr = setMgr;
    return 0;
}

int ClRuleBase::SetCurDataID(const char* dataId)
{
    m_strDataID = dataId != nullptr ? dataId : "";
    return 0;
}

int ClRuleBase::AttachOptLink(ClOptLink* optLink)
{
    m_pOptLink = optLink;
    return 0;
}
