// The engine's set manager and option link. Both are attached to every rule,
// set and reader object; the set manager also hands out the set objects.
#pragma once

class ClSetBase;

class ClSetMgr {
public:
    // The set object of a kind, as ClDataMgr::GetSetObject gives it.
    ClSetBase* GetSetObject(int kind, int option);
};

// Options of the accounting application that rule objects consult; it
// carries nothing the component reads.
class ClOptLink {
};
