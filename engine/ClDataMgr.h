// The engine's data manager and link manager: set objects, the set manager,
// the option link and the current user.
#pragma once

class ClSetBase;
class ClSysUser;

// Engine objects attached to rule and set objects (engine/ClSetMgr.h).
class ClSetMgr;
class ClOptLink;

class ClDataMgr {
public:
    static ClDataMgr* Inst();
    // The set object of a kind (1 accounts, 2 departments, 4 consumption-tax
    // settings, 5 company data), owned by the engine; null when none exists.
    ClSetBase* GetSetObject(int kind, int option);
    ClSetMgr* GetSetMgr();
    ClSysUser* GetSysUserObject();
};

class ClLinkMgr {
public:
    static ClLinkMgr* Inst();
    ClOptLink* GetOptLink();
};
