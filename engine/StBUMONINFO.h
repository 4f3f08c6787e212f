// The engine's department record, walked and looked up by the department
// set. Byte-packed; read offsets are checked. The size (160 bytes) is this
// engine's choice; fields marked "engine" are its own.
#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)

struct StBUMONINFO {
    std::int32_t nBumonCode;         // 0: engine: department code (journal sides refer to it)
    std::uint8_t reserved4[12];
    std::int32_t nLinkValue;         // 16: link value; only tested for 0
    char szBumonName[59];            // 20: engine: name, NUL-terminated
    std::uint8_t byKind;             // 79: department kind
    std::uint8_t reserved80[48];
    std::uint8_t byIncomeKind;       // 128: 1 business, 3 real estate, other values other income
    std::uint8_t reserved129[31];
};

#pragma pack(pop)

static_assert(sizeof(StBUMONINFO) == 160);
static_assert(offsetof(StBUMONINFO, nLinkValue) == 16);
static_assert(offsetof(StBUMONINFO, byKind) == 79);
static_assert(offsetof(StBUMONINFO, byIncomeKind) == 128);
