// The engine's set manager hands out the data manager's set objects.
#include "engine/ClSetMgr.h"

#include "engine/ClDataMgr.h"

ClSetBase* ClSetMgr::GetSetObject(int kind, int option)
{
    return ClDataMgr::Inst()->GetSetObject(kind, option);
}
