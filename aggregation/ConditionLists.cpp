/*
 * Fills the fixed, zero-initialised StFINDINFO buffers that make up the engine's condition lists.
 * Each entry holds an item, a side, a comparison, a value kind, a value and a link code, and a
 * list runs until the entry whose link is kLinkEnd. A group entry points at another array, so
 * and/or nesting is built from separate buffers held in one object. The condition classes fill
 * their buffers in the constructor and hand out the first entry, so the object must outlive every
 * engine call that reads it. The two period functions read back a period list built elsewhere.
 */
#include "aggregation/ConditionLists.h"

#include <cassert>

namespace aggregation {

using namespace engine;

void SetConditionEntry(StFINDINFO& entry, std::int32_t item, std::int16_t side, std::int16_t compare,
                       std::int16_t valueKind, std::int32_t value, std::int16_t link)
{
    entry.nItem = item;
    entry.nSide = side;
    entry.nCompare = compare;
    entry.nValueKind = valueKind;
    entry.nValue = value;
    entry.nLink = link;
}

void SetGroupEntry(StFINDINFO& entry, StFINDINFO* nestedList, std::int16_t link)
{
    // Only the item, the nested pointer and the link are written; the comparison and value fields
    // keep whatever the entry held.
    entry.nItem = kItemGroup;
    entry.pNestedList = nestedList;
    entry.nLink = link;
}

namespace {

void SetSideEntries(StFINDINFO* entries, JournalCondition::Kind kind, std::int16_t side)
{
    if (kind == JournalCondition::Kind::NoTaxablePurchase) {
        // Gives class < 21 OR class == 24 OR class >= 30, the same test as IsNoTaxablePurchase.
        SetConditionEntry(entries[0], kItemTaxClass, side, kCompareLess, kValueTaxClassOrDate, 21, kLinkOr);
        SetConditionEntry(entries[1], kItemTaxClass, side, kCompareEqual, kValueTaxClassOrDate, 24, kLinkOr);
        SetConditionEntry(entries[2], kItemTaxClass, side, kCompareGreaterEqual, kValueTaxClassOrDate, 30, kLinkEnd);
    } else {
        // Gives 31 <= class AND class <= 37.
        SetConditionEntry(entries[0], kItemTaxClass, side, kCompareGreaterEqual, kValueTaxClassOrDate, 31, kLinkAnd);
        SetConditionEntry(entries[1], kItemTaxClass, side, kCompareLessEqual, kValueTaxClassOrDate, 37, kLinkEnd);
    }
}

}  // namespace

// The top and side entries point into this object's own arrays, which is why copying is deleted.
// periodCondition is stored as a pointer, not copied, so it must stay alive while the engine uses
// this list. The result is (debit group OR credit group) AND the period list.
JournalCondition::JournalCondition(Kind kind, StFINDINFO* periodCondition)
{
    SetSideEntries(m_debit.data(), kind, kSideDebit);
    SetSideEntries(m_credit.data(), kind, kSideCredit);
    SetGroupEntry(m_sides[0], m_debit.data(), kLinkOr);
    SetGroupEntry(m_sides[1], m_credit.data(), kLinkEnd);
    SetGroupEntry(m_top[0], m_sides.data(), kLinkAnd);
    SetGroupEntry(m_top[1], periodCondition, kLinkEnd);
}

MonthKindCondition::MonthKindCondition(std::int32_t monthKind)
{
    SetConditionEntry(m_entries[0], kItemMonth, 0, kCompareEqual, kValueMonthIndex, monthKind, kLinkEnd);
}

bool PeriodConditionCovers(const StFINDINFO* periodCondition, std::int32_t monthIndex)
{
    // Assumes the first two entries hold the range. Example: with bounds 4 and 9, index 3 gives
    // false and index 9 gives true.
    return periodCondition[0].nValue <= monthIndex && monthIndex <= periodCondition[1].nValue;
}

bool PeriodConditionSelectsKind(const StFINDINFO* periodCondition, std::int32_t monthKind)
{
    // The entries after the range, reached through the links.
    for (std::size_t i = 1; i + 1 < kPeriodConditionEntries && periodCondition[i].nLink != kLinkEnd; ++i) {
        const StFINDINFO& entry = periodCondition[i + 1];
        if (entry.nItem == kItemMonth && entry.nCompare == kCompareEqual && entry.nValue == monthKind) {
            return true;
        }
    }
    return false;
}

ClassCodeCondition::ClassCodeCondition(std::span<const std::uint32_t> classCodes)
{
    // When assertions are off, codes past 20 are dropped and the twentieth entry ends the list. An
    // empty span leaves every entry zero-filled.
    assert(!classCodes.empty() && classCodes.size() <= m_entries.size());
    for (std::size_t i = 0; i < classCodes.size() && i < m_entries.size(); ++i) {
        const bool last = i + 1 == classCodes.size() || i + 1 == m_entries.size();
        SetConditionEntry(m_entries[i], kItemClassCode, 0, kCompareEqual, kValueClassCode,
                          static_cast<std::int32_t>(classCodes[i]), last ? kLinkEnd : kLinkOr);
    }
}

AcquisitionDateCondition::AcquisitionDateCondition(std::int32_t lowerDate, std::int32_t upperDate)
{
    // Both bounds are inclusive, and dates use the same value kind as tax classes.
    SetConditionEntry(m_entries[0], kItemAcquiredOn, 0, kCompareGreaterEqual, kValueTaxClassOrDate, lowerDate,
                      kLinkAnd);
    SetConditionEntry(m_entries[1], kItemAcquiredOn, 0, kCompareLessEqual, kValueTaxClassOrDate, upperDate, kLinkEnd);
}

}  // namespace aggregation
