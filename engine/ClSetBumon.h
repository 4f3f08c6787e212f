// The engine's department set (set kind 2): the departments of the current
// data. Declared for the journal aggregation; the ledger implements it in a
// later step.
#pragma once

#include "engine/ClSetBase.h"
#include "engine/StBUMONINFO.h"

class ClSetBumon : public ClSetBase {
public:
    // The number of departments in *count; option 0.
    int GetBmnCount(int* count, int option);
    int GetCursor(ClCursor** cursor);
    int ReadyCursor(ClCursor* cursor);
    // Fills the next department; non-zero at the end.
    int Walk(ClCursor* cursor, StBUMONINFO* record);
    // Fills the department with the code; non-zero when there is none.
    int GetInfoByCode(int code, StBUMONINFO* record);
    int ReleaseCursor(ClCursor* cursor);
};
