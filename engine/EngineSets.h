// The engine's set objects by name, and the current user's selection: the
// lookups that the run driver, the saved return and the aggregation share.
#pragma once

#include "engine/ClDataMgr.h"
#include "engine/ClSetBase.h"
#include "engine/ClSetBumon.h"
#include "engine/ClSetKamoku.h"
#include "engine/ClSetMgr.h"
#include "engine/ClSysUser.h"

namespace engine {

// The kinds that ClDataMgr::GetSetObject (and ClSetMgr's) hand out.
enum class SetKind : int {
    kAccounts = 1,        // ClSetKamoku
    kDepartments = 2,     // ClSetBumon (asked of the set manager)
    kConsumptionTax = 4,  // ClSetShohizei
    kCompanyData = 5,     // ClSetData
};

// The option every caller of the component passes with a kind.
constexpr int kSetOption = 1;

// The engine's set objects; null when the engine has none.
inline ClSetKamoku* AccountSet()
{
    return dynamic_cast<ClSetKamoku*>(
        ClDataMgr::Inst()->GetSetObject(static_cast<int>(SetKind::kAccounts), kSetOption));
}

inline ClSetBumon* DepartmentSet()
{
    ClSetMgr* setMgr = ClDataMgr::Inst()->GetSetMgr();
    return setMgr != nullptr
               ? dynamic_cast<ClSetBumon*>(setMgr->GetSetObject(static_cast<int>(SetKind::kDepartments), kSetOption))
               : nullptr;
}

inline ClSetShohizei* ConsumptionTaxSet()
{
    return dynamic_cast<ClSetShohizei*>(
        ClDataMgr::Inst()->GetSetObject(static_cast<int>(SetKind::kConsumptionTax), kSetOption));
}

inline ClSetData* CompanyDataSet()
{
    return dynamic_cast<ClSetData*>(
        ClDataMgr::Inst()->GetSetObject(static_cast<int>(SetKind::kCompanyData), kSetOption));
}

// The current user and the two selection numbers the engine keeps for them;
// the second is the data number of the selected company data. All empty and
// zero when the engine has no user object.
struct CurrentUserSelection {
    char userId[65] = {};
    int selectedNo1 = 0;
    int selectedNo2 = 0;
};

inline CurrentUserSelection ReadCurrentUserSelection()
{
    CurrentUserSelection selection;
    if (ClSysUser* user = ClDataMgr::Inst()->GetSysUserObject()) {
        user->GetCurUserID(selection.userId);
        user->GetSelectedNo(selection.userId, &selection.selectedNo1, &selection.selectedNo2);
    }
    return selection;
}

}  // namespace engine
