// The engine's journal line record (592 bytes), walked by the journal rule.
// Byte-packed; size and read offsets are checked. Fields marked "engine" are
// this engine's own filling of otherwise reserved bytes.
#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)

struct StSWKTINFO {
    std::int32_t nLineNo;              // 0: engine: line number
    std::int32_t nDate;                // 4: engine: date, yyyymmdd
    std::int16_t nClosing;             // 8: engine: 0 ordinary, 15 interim, 18 year-end closing
    std::uint8_t reserved10[78];

    // Debit side.
    std::int32_t nDebitKamokuID;       // 88: account ID
    std::int32_t nDebitBumonCode;      // 92: department code
    std::int64_t debitZeinuki;         // 96: amount without tax, 1/10000 yen
    std::int64_t debitZeigaku;         // 104: tax amount
    std::uint8_t byDebitZeiKubun;      // 112: tax class
    std::uint8_t byDebitJigyoBunrui;   // 113: engine: business type 0..6
    std::uint16_t wDebitZeiRate;       // 114: engine: rate, hundredths of a percent
    std::uint8_t reserved116[12];

    // Credit side.
    std::int32_t nCreditKamokuID;      // 128
    std::int32_t nCreditBumonCode;     // 132
    std::int64_t creditZeinuki;        // 136
    std::int64_t creditZeigaku;        // 144
    std::uint8_t byCreditZeiKubun;     // 152
    std::uint8_t byCreditJigyoBunrui;  // 153: engine
    std::uint16_t wCreditZeiRate;      // 154: engine
    std::uint8_t reserved156[436];
};

#pragma pack(pop)

static_assert(sizeof(StSWKTINFO) == 592);
static_assert(offsetof(StSWKTINFO, nDebitKamokuID) == 88);
static_assert(offsetof(StSWKTINFO, nDebitBumonCode) == 92);
static_assert(offsetof(StSWKTINFO, debitZeinuki) == 96);
static_assert(offsetof(StSWKTINFO, debitZeigaku) == 104);
static_assert(offsetof(StSWKTINFO, byDebitZeiKubun) == 112);
static_assert(offsetof(StSWKTINFO, nCreditKamokuID) == 128);
static_assert(offsetof(StSWKTINFO, nCreditBumonCode) == 132);
static_assert(offsetof(StSWKTINFO, creditZeinuki) == 136);
static_assert(offsetof(StSWKTINFO, creditZeigaku) == 144);
static_assert(offsetof(StSWKTINFO, byCreditZeiKubun) == 152);
