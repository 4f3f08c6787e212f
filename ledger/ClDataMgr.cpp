// The engine's data manager: the engine-owned set objects and current user.
#include "engine/ClDataMgr.h"

#include "engine/ClSetBase.h"
#include "engine/ClSetBumon.h"
#include "engine/ClSetKamoku.h"
#include "engine/ClSetMgr.h"
#include "engine/ClSysUser.h"

ClDataMgr* ClDataMgr::Inst()
{
    static ClDataMgr instance;
    return &instance;
}

ClSetBase* ClDataMgr::GetSetObject(int kind, int /*option*/)
{
    static ClSetKamoku accounts;
    static ClSetBumon departments;
    static ClSetShohizei taxSettings;
    static ClSetData companyData;
    switch (kind) {
    case 1:
        return &accounts;
    case 2:
        return &departments;
    case 4:
        return &taxSettings;
    case 5:
        return &companyData;
    default:
        return nullptr;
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
