// The engine's search condition entry. A condition list is a run of entries
// in a zero-filled buffer, read from the first entry and combined with the
// next by each entry's link until an entry whose link is kLinkEnd:
// ((e0 AND e1) OR e2) OR e3. A group entry (kItemGroup) stands for the whole
// nested list it points to.
#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)

// One condition entry, byte-packed. On the original 32-bit platform an entry
// is 34 bytes with the link at offset 30. The nested-list pointer at offset
// 26 is 8 bytes wide on 64-bit platforms, so there the link moves to offset
// 34 and an entry is 38 bytes; every other field keeps its offset.
struct StFINDINFO {
    std::int32_t nItem;            // 0: what is compared (kItem*)
    std::int16_t nSide;            // 4: kItemTaxClass only: kSideDebit or kSideCredit; else 0
    std::int16_t nCompare;         // 6: kCompare*
    std::uint8_t reserved8[2];
    std::int16_t nValueKind;       // 10: kValue*
    std::uint8_t reserved12[6];
    std::int32_t nValue;           // 18: month index, tax class, date yyyymmdd or class code
    std::uint8_t reserved22[4];
    StFINDINFO* pNestedList;       // 26: kItemGroup only: first entry of the nested list
    std::int16_t nLink;            // 30 (34 on 64-bit): kLink* to the following entry
    std::uint8_t reservedEnd[2];
};

#pragma pack(pop)

namespace engine {

// Items.
constexpr std::int32_t kItemTaxClass = 3;       // tax class of a journal line side
constexpr std::int32_t kItemClassCode = 16;     // account class code
constexpr std::int32_t kItemMonth = 17;         // month index of a journal line
constexpr std::int32_t kItemAcquiredOn = 203;   // acquisition date of a fixed asset
constexpr std::int32_t kItemGroup = 999;        // a nested condition list

// Sides (kItemTaxClass).
constexpr std::int16_t kSideDebit = 1;
constexpr std::int16_t kSideCredit = 2;

// Comparisons.
constexpr std::int16_t kCompareEqual = 1;
constexpr std::int16_t kCompareGreaterEqual = 4;
constexpr std::int16_t kCompareLess = 5;
constexpr std::int16_t kCompareLessEqual = 6;

// Value kinds.
constexpr std::int16_t kValueMonthIndex = 2;
constexpr std::int16_t kValueTaxClassOrDate = 3;
constexpr std::int16_t kValueClassCode = 19;

// Links to the following entry.
constexpr std::int16_t kLinkEnd = 0;
constexpr std::int16_t kLinkAnd = 1;
constexpr std::int16_t kLinkOr = 2;

// Month kinds of the closing entries in conditions, and the indexes of their
// totals in the engine's monthly arrays.
constexpr std::int32_t kMonthKindInterim = 15;
constexpr std::int32_t kMonthKindYearEnd = 18;
constexpr int kMonthlyIndexYearEnd = 13;
constexpr int kMonthlyIndexInterim = 14;

// Entries of the aggregation period condition.
constexpr std::size_t kPeriodConditionEntries = 4;

}  // namespace engine

static_assert(offsetof(StFINDINFO, nItem) == 0);
static_assert(offsetof(StFINDINFO, nSide) == 4);
static_assert(offsetof(StFINDINFO, nCompare) == 6);
static_assert(offsetof(StFINDINFO, nValueKind) == 10);
static_assert(offsetof(StFINDINFO, nValue) == 18);
static_assert(offsetof(StFINDINFO, pNestedList) == 26);
static_assert(offsetof(StFINDINFO, nLink) == 26 + sizeof(void*));
static_assert(sizeof(StFINDINFO) == 30 + sizeof(void*));
static_assert(sizeof(void*) != 4 || sizeof(StFINDINFO) == 34);
