// The engine's fixed-asset records, filled together by the depreciation
// rule: the asset (StKOTEISHISANINFO) and its yearly and monthly
// depreciation records, which the component zero-fills and does not read.
// Byte-packed; sizes and read offsets are checked.
#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)

// One fixed asset (545 bytes).
struct StKOTEISHISANINFO {
    std::int32_t nAssetID;           // 0: engine: asset ID
    char szAssetName[44];            // 4: engine: name, NUL-terminated
    std::int32_t nAssetKind;         // 48: 9 = deferred asset
    std::int32_t nAcquiredOn;        // 52: engine: acquisition date, yyyymmdd
    std::uint8_t reserved56[312];
    std::int64_t acquisitionAmount;  // 368: acquisition amount, 1/10000 yen
    std::uint8_t reserved376[152];
    std::int16_t nIncomeKind;        // 528: income kind of an individual's asset
    std::uint8_t reserved530[15];
};

// Yearly depreciation of an asset (960 bytes); the engine's.
struct StKOTEINENINFO {
    std::uint8_t reserved[960];
};

// Monthly depreciation of an asset (1536 bytes); the engine's.
struct StKOTEITSUKIINFO {
    std::uint8_t reserved[1536];
};

#pragma pack(pop)

static_assert(sizeof(StKOTEISHISANINFO) == 545);
static_assert(offsetof(StKOTEISHISANINFO, nAssetKind) == 48);
static_assert(offsetof(StKOTEISHISANINFO, acquisitionAmount) == 368);
static_assert(offsetof(StKOTEISHISANINFO, nIncomeKind) == 528);
static_assert(sizeof(StKOTEINENINFO) == 960);
static_assert(sizeof(StKOTEITSUKIINFO) == 1536);
