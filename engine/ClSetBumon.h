// The engine's department set (set kind 2): the departments of the current
// data (an empty data identifier: the selected data), in code order.
#pragma once

#include <cstdint>
#include <vector>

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
    // Fills the department with the code; the record is cleared first, and
    // kNotFound leaves it all zero when there is none.
    int GetInfoByCode(int code, StBUMONINFO* record);
    int ReleaseCursor(ClCursor* cursor);

private:
    // The departments of the last lookup, kept while a read of the ledger is
    // under way and nothing changed it (a lookup per journal line during a
    // journal walk must not read the table each time).
    int RefreshLookup();
    std::vector<StBUMONINFO> m_lookup;
    std::string m_strLookupDataID;
    std::uint64_t m_lookupStamp[3] = {};
    bool m_bLookupValid = false;
};
