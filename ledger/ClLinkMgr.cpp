// The engine's link manager: the option link attached to rule objects.
#include "engine/ClDataMgr.h"
#include "engine/ClSetMgr.h"

ClLinkMgr* ClLinkMgr::Inst()
{
    static ClLinkMgr instance;
    return &instance;
}

ClOptLink* ClLinkMgr::GetOptLink()
{
    static ClOptLink optLink;
    return &optLink;
}
