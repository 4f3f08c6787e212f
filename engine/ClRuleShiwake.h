// The engine's journal rule: journal lines selected by a condition list.
#pragma once

#include <memory>

#include "engine/ClRuleBase.h"
#include "engine/StFINDINFO.h"
#include "engine/StSWKTINFO.h"

// The ledger's state of a journal walk.
struct ClRuleShiwakeWalk;

class ClRuleShiwake : public ClRuleBase {
public:
    ClRuleShiwake();
    ~ClRuleShiwake() override;

    // The number of journal lines the conditions select; displaySettings null.
    int GetSwkCount(StFINDINFO* condition, void* displaySettings, int* count);
    // Prepares the walk, in line number order; order and displaySettings
    // null. Cursor type 4 (kCursorSides) fills the line number and the sides'
    // accounts, departments, amounts, taxes and tax classes, which is all a
    // walk over many lines needs; any other type fills every field of the
    // record (also date, closing kind, business types and rates).
    static constexpr int kCursorSides = 4;
    int MoveReady(StFINDINFO* condition, void* order, void* displaySettings, int cursorType);
    int MoveNext(StSWKTINFO* record);
    int MoveFinish();
    // Sets in *flags bit 0 for 3 %, bit 1 for 5 %, bit 2 for 8 % and bit 3
    // for 10 % lines among those the conditions select; option 1.
    int CheckExistSwkByZeiRate(StFINDINFO* condition, int* flags, int option);
    // The number of selected journal lines with a side of the business type.
    int CheckExistSwkByJigyoBunrui(StFINDINFO* condition, int businessType, int* count);

private:
    std::unique_ptr<ClRuleShiwakeWalk> m_pWalk;
};
