// Condition lists that the aggregation hands to the engine. Every list lives
// in a zero-filled buffer of fixed size; a group entry points at a nested
// list, so the buffers of one condition stay together and never move.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "engine/StFINDINFO.h"

namespace aggregation {

// Fills one condition entry; the bytes not named stay as they are (zero).
void SetConditionEntry(StFINDINFO& entry, std::int32_t item, std::int16_t side, std::int16_t compare,
                       std::int16_t valueKind, std::int32_t value, std::int16_t link);
// Makes an entry stand for the whole nested list.
void SetGroupEntry(StFINDINFO& entry, StFINDINFO* nestedList, std::int16_t link);

// The journal lines of the period that have a side of certain tax classes:
// (debit side matches OR credit side matches) AND the period condition.
class JournalCondition {
public:
    enum class Kind {
        NoTaxablePurchase,     // class below 21, equal to 24, or 30 and above
        UndeterminedImport,    // class 31 to 37
    };

    JournalCondition(Kind kind, StFINDINFO* periodCondition);
    JournalCondition(const JournalCondition&) = delete;
    JournalCondition& operator=(const JournalCondition&) = delete;

    StFINDINFO* Get() { return m_top.data(); }

private:
    std::array<StFINDINFO, 5> m_top{};
    std::array<StFINDINFO, 15> m_sides{};
    std::array<StFINDINFO, 10> m_debit{};
    std::array<StFINDINFO, 10> m_credit{};
};

// The journal lines of one month kind (15 interim closing, 18 year-end
// closing), whatever the period condition selects.
class MonthKindCondition {
public:
    explicit MonthKindCondition(std::int32_t monthKind);
    StFINDINFO* Get() { return m_entries.data(); }

private:
    std::array<StFINDINFO, 2> m_entries{};
};

// Whether the period condition selects the month index or month kind: one of
// its entries asks for it by equality, or its first two entries (the range)
// enclose it.
bool PeriodConditionCovers(const StFINDINFO* periodCondition, std::int32_t monthIndex);
bool PeriodConditionSelectsKind(const StFINDINFO* periodCondition, std::int32_t monthKind);

// The accounts of any of the class codes (at most 20).
class ClassCodeCondition {
public:
    explicit ClassCodeCondition(std::span<const std::uint32_t> classCodes);
    StFINDINFO* Get() { return m_entries.data(); }

private:
    std::array<StFINDINFO, 20> m_entries{};
};

// The fixed assets acquired from the lower to the upper date, both included.
class AcquisitionDateCondition {
public:
    AcquisitionDateCondition(std::int32_t lowerDate, std::int32_t upperDate);
    StFINDINFO* Get() { return m_entries.data(); }

private:
    std::array<StFINDINFO, 3> m_entries{};
};

}  // namespace aggregation
