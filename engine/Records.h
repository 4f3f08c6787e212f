// Engine records exchanged byte for byte: the company data record and the
// consumption-tax settings. Byte-packed; sizes and read offsets are checked.
#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)

// Company data record (1,505 bytes). Only the named fields are read by the
// component; the reserved ranges belong to the engine.
struct StDATAINFO {
    char szDataID[16];           // data identifier, NUL-terminated
    std::int32_t nDataNo;        // data number (the selection number of the data)
    std::uint8_t reserved20[4];
    char szCompanyName[260];     // company name, NUL-terminated
    std::int32_t nPeriodFrom;    // first date of the accounting period, yyyymmdd
    std::int32_t nPeriodTo;      // last date of the accounting period, yyyymmdd
    std::uint8_t reserved292[12];
    std::int32_t nInterim;       // 1 when the data has an interim settlement
    std::uint8_t reserved308[18];
    std::int16_t nDataKind;      // 99 marks past-results data
    std::uint8_t reserved328[16];
    std::uint8_t byEntityKind;   // 0, 1 corporations; 3, 4 individuals
    std::uint8_t reserved345[602];
    std::uint8_t byIncomeCategory;  // individuals: 1 business, 2 real estate, 3 several
    std::uint8_t reserved948[557];
};

// Consumption-tax settings (12 bytes).
struct StSHOHIZEIINFO {
    std::uint8_t byTaxClass;          // 0 exempt, 1 simplified, 2 general taxation
    std::uint8_t reserved1;
    std::uint8_t byRounding;          // rounding mode of tax amounts: 0, 1, 2
    std::uint8_t byDeductionMethod;   // 0 individual correspondence, 1 lump-sum proportional
    std::uint8_t byMainBusinessType;  // 0 none, 1..6
    std::uint8_t byTaxInclusive;      // tax-inclusive bookkeeping flag
    std::uint8_t reserved6[6];
};

#pragma pack(pop)

static_assert(sizeof(StDATAINFO) == 1505);
static_assert(offsetof(StDATAINFO, szDataID) == 0);
static_assert(offsetof(StDATAINFO, nDataNo) == 16);
static_assert(offsetof(StDATAINFO, szCompanyName) == 24);
static_assert(offsetof(StDATAINFO, nPeriodFrom) == 284);
static_assert(offsetof(StDATAINFO, nPeriodTo) == 288);
static_assert(offsetof(StDATAINFO, nInterim) == 304);
static_assert(offsetof(StDATAINFO, nDataKind) == 326);
static_assert(offsetof(StDATAINFO, byEntityKind) == 344);
static_assert(offsetof(StDATAINFO, byIncomeCategory) == 947);

static_assert(sizeof(StSHOHIZEIINFO) == 12);
static_assert(offsetof(StSHOHIZEIINFO, byRounding) == 2);
static_assert(offsetof(StSHOHIZEIINFO, byDeductionMethod) == 3);
static_assert(offsetof(StSHOHIZEIINFO, byMainBusinessType) == 4);
static_assert(offsetof(StSHOHIZEIINFO, byTaxInclusive) == 5);
