// The engine's account records: the account itself (StKAMOKUINFO, walked by
// the account set) and the account's totals per month index
// (StKAMOKUSUMINFO, walked by the account rule). Byte-packed; sizes and read
// offsets are checked. Fields marked "engine" are this engine's own filling
// of otherwise reserved bytes; the component does not read them.
#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)

// One account (208 bytes).
struct StKAMOKUINFO {
    std::uint8_t reserved0[16];
    std::int32_t nKamokuID;          // 16: account ID (journal sides refer to it)
    std::uint8_t reserved20[2];
    char szKamokuCode[16];           // 22: account code, NUL-terminated
    char szKamokuName[72];           // 38: engine: account name, NUL-terminated
    std::uint8_t byExclude;          // 110: exclusion flag
    std::uint8_t reserved111[33];
    std::uint32_t dwClassCode;       // 144: account class code
    std::int32_t nParentID;          // 148: engine: account ID of the total line above, 0 none
    std::uint8_t byTotalLine;        // 152: engine: 1 for a total line
    std::uint8_t byBalanceSide;      // 153: engine: 1 debit, 2 credit
    std::uint8_t reserved154[54];
};

// Monthly arrays of StKAMOKUSUMINFO: index 1..12 the months of the period,
// 13 the year-end closing entries, 14 the interim closing entries; 0 unused.
constexpr std::size_t kKamokuMonthSlots = 15;

// Totals of one account (636 bytes).
struct StKAMOKUSUMINFO {
    std::uint8_t reserved0[16];
    std::int32_t nKamokuID;          // 16: engine: account ID
    std::uint8_t reserved20[2];
    char szKamokuCode[16];           // 22: engine: account code, NUL-terminated
    char szKamokuName[72];           // 38: engine: account name, NUL-terminated
    std::uint8_t reserved110[16];
    std::uint8_t byExclude1;         // 126: first exclusion flag
    std::uint8_t byTotalLine;        // 127: 1 when the account is a total line
    std::uint8_t byExclude2;         // 128: second exclusion flag
    std::uint8_t reserved129;
    std::uint8_t byBalanceSide;      // 130: 1 debit, 2 credit
    std::uint8_t reserved131[5];
    std::uint32_t dwClassCode;       // 136: account class code
    std::uint8_t reserved140[12];
    std::int64_t debitZeinuki[kKamokuMonthSlots];   // 152: debit totals, tax excluded
    std::int64_t debitZeikomi[kKamokuMonthSlots];   // 272: debit totals, tax included
    std::int64_t creditZeinuki[kKamokuMonthSlots];  // 392: credit totals, tax excluded
    std::int64_t creditZeikomi[kKamokuMonthSlots];  // 512: credit totals, tax included
    std::uint8_t reserved632[4];
};

#pragma pack(pop)

static_assert(sizeof(StKAMOKUINFO) == 208);
static_assert(offsetof(StKAMOKUINFO, nKamokuID) == 16);
static_assert(offsetof(StKAMOKUINFO, szKamokuCode) == 22);
static_assert(offsetof(StKAMOKUINFO, byExclude) == 110);
static_assert(offsetof(StKAMOKUINFO, dwClassCode) == 144);

static_assert(sizeof(StKAMOKUSUMINFO) == 636);
static_assert(offsetof(StKAMOKUSUMINFO, byExclude1) == 126);
static_assert(offsetof(StKAMOKUSUMINFO, byTotalLine) == 127);
static_assert(offsetof(StKAMOKUSUMINFO, byExclude2) == 128);
static_assert(offsetof(StKAMOKUSUMINFO, byBalanceSide) == 130);
static_assert(offsetof(StKAMOKUSUMINFO, dwClassCode) == 136);
static_assert(offsetof(StKAMOKUSUMINFO, debitZeinuki) == 152);
static_assert(offsetof(StKAMOKUSUMINFO, debitZeikomi) == 272);
static_assert(offsetof(StKAMOKUSUMINFO, creditZeinuki) == 392);
static_assert(offsetof(StKAMOKUSUMINFO, creditZeikomi) == 512);
