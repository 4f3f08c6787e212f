// The engine's data manager: the engine-owned set objects and current user.
#include "engine/ClDataMgr.h"

#include "engine/ClSetBase.h"
#include "engine/ClSetBumon.h"
#include "engine/ClSetKamoku.h"
#include "engine/ClSetMgr.h"
#include "engine/ClSysUser.h"
#include "engine/EngineSets.h"

ClDataMgr* ClDataMgr::Inst()
{
    static ClDataMgr instance;
    return &instance;
}

// Each kind maps to a function-local static created on first use, so every call returns the same
// object for a kind. A kind outside the four cases returns null.
ClSetBase* ClDataMgr::GetSetObject(int kind, int /*option*/)
{
    static ClSetKamoku accounts;
    static ClSetBumon departments;
    static ClSetShohizei taxSettings;
    static ClSetData companyData;
    switch (static_cast<engine::SetKind>(kind)) {
    case engine::SetKind::kAccounts:
        return &accounts;
    case engine::SetKind::kDepartments:
        return &departments;
    case engine::SetKind::kConsumptionTax:
        return &taxSettings;
    case engine::SetKind::kCompanyData:
        return &companyData;
    }
    return nullptr;
}

// One set manager is shared by every caller for the life of the process.
ClSetMgr* ClDataMgr::GetSetMgr()
{
    static ClSetMgr setMgr;
    return &setMgr;
}

// Every caller gets the same user object.
ClSysUser* ClDataMgr::GetSysUserObject()
{
    static ClSysUser user;
    return &user;
}
