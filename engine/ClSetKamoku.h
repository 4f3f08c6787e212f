// The engine's account set (set kind 1): a walk over the accounts of the
// current data (an empty data identifier: the selected data), in account ID
// order.
#pragma once

#include "engine/ClSetBase.h"
#include "engine/KamokuRecords.h"
#include "engine/StFINDINFO.h"

class ClSetKamoku : public ClSetBase {
public:
    int GetCursor(ClCursor** cursor);
    int ReadyCursor(ClCursor* cursor);
    // Fills the next account the conditions (account class codes, item 16;
    // null: every account) select; kEndOfData at the end.
    int WalkFind(StFINDINFO* condition, StKAMOKUINFO* record, ClCursor* cursor);
    int ReleaseCursor(ClCursor* cursor);
};
