// The engine's data manager: the engine-owned set objects and current user.
#include "engine/ClDataMgr.h"

#include "engine/ClSetBase.h"
#include "engine/ClSetMgr.h"
#include "engine/ClSysUser.h"

ClDataMgr* ClDataMgr::Inst()
{
    static ClDataMgr instance;
    return &instance;
}

ClSetBase* ClDataMgr::GetSetObject(int kind, int /*option*/)
{
    static ClSetShohizei taxSettings;
    static ClSetData companyData;
    switch (kind) {
    case 4:
        return &taxSettings;
    case 5:
        return &companyData;
    default:
        return nullptr;  // accounts (1) and departments (2) have no set object yet
    }
}

ClSetMgr* ClDataMgr::GetSetMgr()
{
    static ClSetMgr setMgr;
    return &setMgr;
}

ClSysUser* ClDataMgr::GetSysUserObject()
{
    static ClSysUser user;
    return &user;
}
