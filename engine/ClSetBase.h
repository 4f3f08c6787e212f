// Set objects of the engine: company data and consumption-tax settings
// (accounts and departments: ClSetKamoku.h, ClSetBumon.h). Owned by the
// engine's data manager.
#pragma once

#include <memory>
#include <string>

#include "engine/Records.h"

class ClSetMgr;
class ClAccPeriod;

// A cursor over a set's records; opaque to the component.
struct ClCursor;

class ClSetBase {
public:
    virtual ~ClSetBase() = default;
    int AttachSetMgr(ClSetMgr* setMgr);
    int SetCurDataID(const char* dataId);
    const std::string& GetCurDataID() const { return m_strDataID; }

protected:
    ClSetMgr* m_pSetMgr = nullptr;
    std::string m_strDataID;
};

class ClSetData : public ClSetBase {
public:
    int GetDatCursor(ClCursor** cursor);
    int ReadyDat(ClCursor* cursor, int option);
    // Fills the next company data record, in the engine's walk order;
    // kEndOfData at the end of the walk, or the code of a record that cannot
    // be read (the records before it are handed out first).
    int WalkDat(ClCursor* cursor, StDATAINFO* record);
    int ReleaseDatCursor(ClCursor* cursor);
    // The record of the selected company data: the first in walk order whose
    // data number is the current user's second selection number; kNotFound
    // (record all zero) when there is none.
    int GetSelectedInfo(StDATAINFO* record);
    // A new accounting-period object for the selected data's current period,
    // its closing day set from the period's last date; the caller deletes it.
    // On failure *period is null.
    int GetAccPeriod(ClAccPeriod** period);
};

class ClSetShohizei : public ClSetBase {
public:
    // Fills the settings of the current data; non-zero on failure (kNotFound
    // when the data has none), and the record is then left as it was.
    int Get(StSHOHIZEIINFO* settings);
    // The number of tax rates the engine reports for the current data (the
    // ledger's rate_count, 4 when it has none).
    int GetTaxRateCount();
};
