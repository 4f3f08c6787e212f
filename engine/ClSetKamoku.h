// The engine's account set (set kind 1): a walk over the accounts of the
// current data. Declared for the journal aggregation; the ledger implements
// it in a later step.
#pragma once

#include "engine/ClSetBase.h"
#include "engine/KamokuRecords.h"
#include "engine/StFINDINFO.h"

class ClSetKamoku : public ClSetBase {
public:
    int GetCursor(ClCursor** cursor);
    int ReadyCursor(ClCursor* cursor);
    // Fills the next account the conditions select; non-zero at the end.
    int WalkFind(StFINDINFO* condition, StKAMOKUINFO* record, ClCursor* cursor);
    int ReleaseCursor(ClCursor* cursor);
};
