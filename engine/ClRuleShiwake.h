// The engine's journal rule: journal lines selected by a condition list.
#pragma once

#include "engine/ClRuleBase.h"
#include "engine/StFINDINFO.h"
#include "engine/StSWKTINFO.h"

class ClRuleShiwake : public ClRuleBase {
public:
    // The number of journal lines the conditions select; displaySettings null.
    int GetSwkCount(StFINDINFO* condition, void* displaySettings, int* count);
    // Prepares the walk; order and displaySettings null, cursor type 4.
    int MoveReady(StFINDINFO* condition, void* order, void* displaySettings, int cursorType);
    int MoveNext(StSWKTINFO* record);
    int MoveFinish();
    // Sets in *flags bit 0 for 3 %, bit 1 for 5 %, bit 2 for 8 % and bit 3
    // for 10 % lines among those the conditions select; option 1.
    int CheckExistSwkByZeiRate(StFINDINFO* condition, int* flags, int option);
    // The number of selected journal lines with a side of the business type.
    int CheckExistSwkByJigyoBunrui(StFINDINFO* condition, int businessType, int* count);
};
