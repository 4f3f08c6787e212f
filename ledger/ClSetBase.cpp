// What every set object shares: the attached set manager and the current data.
#include "engine/ClSetBase.h"

int ClSetBase::AttachSetMgr(ClSetMgr* setMgr)
{
    m_pSetMgr = setMgr;
    return 0;
}

int ClSetBase::SetCurDataID(const char* dataId)
{
    m_strDataID = dataId != nullptr ? dataId : "";
    return 0;
}
