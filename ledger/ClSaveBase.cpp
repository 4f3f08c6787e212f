// What every saved-data reader shares: set manager, current data, option link.
#include "engine/ClSaveTaxShiryo.h"

int ClSaveBase::AttachSetMgr(ClSetMgr* setMgr)
{
    m_pSetMgr = setMgr;
    return 0;
}

int ClSaveBase::SetCurDataID(const char* dataId)
{
    m_strDataID = dataId != nullptr ? dataId : "";
    return 0;
}

int ClSaveBase::AttachOptLink(ClOptLink* optLink)
{
    m_pOptLink = optLink;
    return 0;
}
