// The engine's depreciation rule: the fixed assets selected by a condition
// list (acquisition dates), each with its yearly and monthly records.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/ClRuleBase.h"
#include "engine/FixedAssetRecords.h"
#include "engine/StFINDINFO.h"

class ClRuleGenkashokyaku : public ClRuleBase {
public:
    ClRuleGenkashokyaku();
    ~ClRuleGenkashokyaku() override;

    // Prepares the selection; sort type 0, sum type 0.
    int MoveReady(StFINDINFO* condition, int sortType, int sumType);
    int GetCount(int* count);
    // Fills the three records of the asset at index (0 .. count - 1).
    int Move(int index, StKOTEISHISANINFO* asset, StKOTEINENINFO* yearly, StKOTEITSUKIINFO* monthly);
    int MoveFinish();

private:
    std::vector<std::int64_t> m_assetIds;  // the selected assets, in asset ID order
    std::string m_strSelectedDataID;       // UTF-8, the data they belong to
    bool m_bReady = false;
};
