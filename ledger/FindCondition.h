// A condition list of the engine (StFINDINFO entries), read once into a
// tree and then evaluated in C++ or turned into an SQL expression with bound
// values. Entries are combined left to right, each with the next by its
// link: ((e0 AND e1) OR e2) OR e3; a group entry stands for its nested list.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/StFINDINFO.h"

namespace ledger {

// The value of an item for a record that has none (a journal line outside
// the period has no month): every comparison with it is false.
inline constexpr std::int64_t kNoValue = INT64_MIN;

// Three-valued truth, for deciding what a condition may select when some
// items are not known yet.
enum class Truth { False, True, Unknown };

class FindCondition {
public:
    // Reads the list that starts at list (null: a condition that selects
    // everything), accepting only the given items (and groups). 0, or
    // kInvalidArgument for an item not accepted here, an unknown comparison
    // or link, a group without a nested list, nesting deeper than 8 lists or
    // a list of more than 64 entries (an unterminated list).
    int Read(const StFINDINFO* list, std::initializer_list<std::int32_t> items);

    // True when the condition selects everything (no list was given).
    bool SelectsAll() const { return m_entries.empty(); }

    // The value of an item (and side, for the tax class) of the record at
    // hand; kNoValue when the record has none.
    using Values = std::function<std::int64_t(std::int32_t item, std::int16_t side)>;
    bool Evaluate(const Values& values) const;

    // The same with items whose value is not known (known(item) false):
    // Unknown when the answer depends on them.
    Truth EvaluatePartial(const Values& values, const std::function<bool(std::int32_t item)>& known) const;

    // An SQL expression of the condition. term(item, side, compare, value,
    // parameter) gives the SQL of one comparison; parameter(v) appends a
    // value to *binds and gives its numbered parameter (from firstParameter
    // on), so that no value is ever written into the SQL text. Month items
    // go to months(kinds, parameter) instead, with the month kinds (1..12,
    // 15, 18) that a month entry, or a list of month entries only, selects.
    using Parameter = std::function<std::string(std::int64_t value)>;
    using Terms = std::function<std::string(std::int32_t item, std::int16_t side, std::int16_t compare,
                                            std::int32_t value, const Parameter& parameter)>;
    using MonthSet = std::function<std::string(const std::vector<int>& kinds, const Parameter& parameter)>;
    std::string ToSql(const Terms& term, const MonthSet& months, int firstParameter,
                      std::vector<std::int64_t>* binds) const;

    // The plain comparison of an SQL expression with a value: "(expr op ?N)";
    // an expression that is NULL compares false.
    static std::string CompareSql(const std::string& expression, std::int16_t compare, std::int32_t value,
                                  const Parameter& parameter);


private:
    struct Entry {
        std::int32_t item = 0;
        std::int16_t side = 0;
        std::int16_t compare = 0;
        std::int32_t value = 0;
        std::int16_t link = 0;
        std::vector<Entry> nested;  // item 999
    };

    static int ReadList(const StFINDINFO* list, const std::vector<std::int32_t>& items, int depth, int* entriesLeft,
                        std::vector<Entry>* out);
    static Truth EvaluateList(const std::vector<Entry>& entries, const Values& values,
                              const std::function<bool(std::int32_t)>* known);
    static bool OnlyMonths(const std::vector<Entry>& entries);
    static std::vector<int> MonthKinds(const std::vector<Entry>& entries);
    static std::string ListSql(const std::vector<Entry>& entries, const Terms& term, const MonthSet& months,
                               const Parameter& parameter);

    std::vector<Entry> m_entries;
};

}  // namespace ledger
