// The reader of the saved consumption-tax return.
#pragma once

#include <string>

#include "engine/StSaveTaxInfo.h"

class ClSetMgr;
class ClOptLink;

class ClSaveBase {
public:
    virtual ~ClSaveBase() = default;
    int AttachSetMgr(ClSetMgr* setMgr);
    int SetCurDataID(const char* dataId);
    int AttachOptLink(ClOptLink* optLink);

protected:
    ClSetMgr* m_pSetMgr = nullptr;
    ClOptLink* m_pOptLink = nullptr;
    std::string m_strDataID;
};

class ClSaveTaxShiryo : public ClSaveBase {
public:
    int RefreshCache();
    // Fills the record with the current data's saved return; kNoSavedReturn
    // when the data has none.
    int GetTaxSaveInfo(StSaveTaxInfo* info);
};
