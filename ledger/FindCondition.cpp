/*
 * Validates the engine's StFINDINFO arrays and copies them into a tree of Entry values, then
 * answers the condition either in C++ or as SQL. Read walks the arrays recursively, with limits on
 * depth, list length and total entries. EvaluateList folds a list left to right: each entry is
 * joined to the result so far by the previous entry's link, and three-valued And and Or let
 * unknown items yield Unknown. ListSql folds the same way into nested parentheses. It sends month
 * comparisons to the months callback as the kinds they select, which MonthKinds finds by
 * evaluating the list for each kind.
 */
#include "ledger/FindCondition.h"

#include <algorithm>

#include "engine/EngineTypes.h"
#include "ledger/LedgerSession.h"

namespace ledger {

namespace {

// Read starts at depth 1, so at most 8 lists, the top one included, may nest.
constexpr int kMaxDepth = 8;
// A list must reach an entry with kLinkEnd within 64 entries; nothing else ends it.
constexpr int kMaxEntries = 64;
// Entries of a whole list with its groups read out. Groups may share a nested
// list, and each group reads it again, so sharing would otherwise let a small
// buffer stand for millions of entries.
constexpr int kMaxTotalEntries = 4096;

// A record without a value (kNoValue) fails every comparison, < and <= included.
bool Compare(std::int64_t left, std::int16_t compare, std::int64_t right)
{
    if (left == kNoValue) {
        return false;
    }
    switch (compare) {
    case engine::kCompareEqual:
        return left == right;
    case engine::kCompareGreaterEqual:
        return left >= right;
    case engine::kCompareLess:
        return left < right;
    default:  // kCompareLessEqual; Read refuses the others
        return left <= right;
    }
}

// The SQL operator of each comparison, matching Compare case for case.
const char* SqlOperator(std::int16_t compare)
{
    switch (compare) {
    case engine::kCompareEqual:
        return " = ";
    case engine::kCompareGreaterEqual:
        return " >= ";
    case engine::kCompareLess:
        return " < ";
    default:
        return " <= ";
    }
}

// Three-valued AND: False wins over Unknown, and True needs both sides True.
Truth And(Truth a, Truth b)
{
    if (a == Truth::False || b == Truth::False) {
        return Truth::False;
    }
    return a == Truth::True && b == Truth::True ? Truth::True : Truth::Unknown;
}

// Three-valued OR: True wins over Unknown, and False needs both sides False.
Truth Or(Truth a, Truth b)
{
    if (a == Truth::True || b == Truth::True) {
        return Truth::True;
    }
    return a == Truth::False && b == Truth::False ? Truth::False : Truth::Unknown;
}

}  // namespace

int FindCondition::Read(const StFINDINFO* list, std::initializer_list<std::int32_t> items)
{
    // Cleared first, so a null list leaves an empty tree, which selects everything.
    m_entries.clear();
    if (list == nullptr) {
        return 0;
    }
    // One budget is shared by every nested ReadList call, so a shared nested list is counted again
    // each time a group reads it.
    int entriesLeft = kMaxTotalEntries;
    const int code = ReadList(list, std::vector<std::int32_t>(items), 1, &entriesLeft, &m_entries);
    // On failure the partly read tree is dropped, so no entries of a refused list are kept.
    if (code != 0) {
        m_entries.clear();
    }
    return code;
}

int FindCondition::ReadList(const StFINDINFO* list, const std::vector<std::int32_t>& items, int depth,
                            int* entriesLeft, std::vector<Entry>* out)
{
    if (depth > kMaxDepth) {
        return Failure(engine::kInvalidArgument, "condition list: groups nested too deep");
    }
    for (int i = 0;; ++i) {
        if (i >= kMaxEntries) {
            return Failure(engine::kInvalidArgument, "condition list: no entry ends the list");
        }
        // Each entry, group entries included, costs one from the shared budget before it is read;
        // with 4096 the 4097th entry fails.
        if (--*entriesLeft < 0) {
            return Failure(engine::kInvalidArgument, "condition list: too many entries with its groups read out");
        }
        const StFINDINFO& source = list[i];
        Entry entry;
        entry.item = source.nItem;
        entry.side = source.nSide;
        entry.compare = source.nCompare;
        entry.value = source.nValue;
        entry.link = source.nLink;
        // The link of every entry is checked, the last one's too, since kLinkEnd is what ends the
        // list.
        if (entry.link != engine::kLinkEnd && entry.link != engine::kLinkAnd && entry.link != engine::kLinkOr) {
            return Failure(engine::kInvalidArgument, "condition list: unknown link " + std::to_string(entry.link));
        }
        // A group entry stands for its nested list, which is read one level deeper into
        // entry.nested.
        if (entry.item == engine::kItemGroup) {
            if (source.pNestedList == nullptr) {
                return Failure(engine::kInvalidArgument, "condition list: a group without its list");
            }
            if (const int code = ReadList(source.pNestedList, items, depth + 1, entriesLeft, &entry.nested); code != 0) {
                return code;
            }
        } else {
            // Items are checked against the caller's accepted list. Tax class comparisons also
            // need a debit or credit side, since values(item, side) reads one side.
            if (std::find(items.begin(), items.end(), entry.item) == items.end()) {
                return Failure(engine::kInvalidArgument,
                               "condition list: item " + std::to_string(entry.item) + " does not apply here");
            }
            if (entry.compare != engine::kCompareEqual && entry.compare != engine::kCompareGreaterEqual &&
                entry.compare != engine::kCompareLess && entry.compare != engine::kCompareLessEqual) {
                return Failure(engine::kInvalidArgument,
                               "condition list: unknown comparison " + std::to_string(entry.compare));
            }
            if (entry.item == engine::kItemTaxClass && entry.side != engine::kSideDebit &&
                entry.side != engine::kSideCredit) {
                return Failure(engine::kInvalidArgument,
                               "condition list: tax class of side " + std::to_string(entry.side));
            }
        }
        // The entry is kept before its link is tested, so the ending entry belongs to the list.
        out->push_back(std::move(entry));
        if (out->back().link == engine::kLinkEnd) {
            return 0;
        }
    }
}

bool FindCondition::Evaluate(const Values& values) const
{
    // Without a known callback EvaluateList never gives Unknown, so only True selects.
    return m_entries.empty() || EvaluateList(m_entries, values, nullptr) == Truth::True;
}

Truth FindCondition::EvaluatePartial(const Values& values, const std::function<bool(std::int32_t)>& known) const
{
    return m_entries.empty() ? Truth::True : EvaluateList(m_entries, values, &known);
}

Truth FindCondition::EvaluateList(const std::vector<Entry>& entries, const Values& values,
                                  const std::function<bool(std::int32_t)>* known)
{
    // result starts False, which only an empty list would return; ReadList never builds one.
    Truth result = Truth::False;
    std::int16_t link = 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const Entry& entry = entries[i];
        Truth truth = Truth::False;
        if (entry.item == engine::kItemGroup) {
            truth = EvaluateList(entry.nested, values, known);
        } else if (known != nullptr && !(*known)(entry.item)) {
            truth = Truth::Unknown;
        } else {
            truth = Compare(values(entry.item, entry.side), entry.compare, entry.value) ? Truth::True : Truth::False;
        }
        // The previous entry's link joins this entry to the result so far. For example, links And,
        // Or, End on e0, e1, e2 give ((e0 AND e1) OR e2).
        result = i == 0 ? truth : link == engine::kLinkAnd ? And(result, truth) : Or(result, truth);
        link = entry.link;
    }
    return result;
}

std::string FindCondition::ToSql(const Terms& term, const MonthSet& months, int firstParameter,
                                 std::vector<std::int64_t>* binds) const
{
    // No condition gives the SQL constant 1, which is true for every row.
    if (m_entries.empty()) {
        return "1";
    }
    // binds[k] always becomes ?(firstParameter + k). With firstParameter 3 and binds empty, the
    // first value is ?3 and the next ?4.
    const Parameter parameter = [firstParameter, binds](std::int64_t value) {
        binds->push_back(value);
        std::string name = "?";
        name.append(std::to_string(firstParameter + static_cast<int>(binds->size()) - 1));
        return name;
    };
    return ListSql(m_entries, term, months, parameter);
}

std::string FindCondition::CompareSql(const std::string& expression, std::int16_t compare, std::int32_t value,
                                      const Parameter& parameter)
{
    std::string sql = "(";
    // The value goes in only as a parameter; the expression and the operator are the only SQL
    // text.
    sql.append(expression).append(SqlOperator(compare)).append(parameter(value)).append(")");
    return sql;
}

bool FindCondition::OnlyMonths(const std::vector<Entry>& entries)
{
    for (const Entry& entry : entries) {
        // A group counts as months only when its whole nested list does.
        if (entry.item == engine::kItemGroup ? !OnlyMonths(entry.nested) : entry.item != engine::kItemMonth) {
            return false;
        }
    }
    return true;
}

std::vector<int> FindCondition::MonthKinds(const std::vector<Entry>& entries)
{
    // The fourteen month kinds a journal line can have, tried in turn.
    static constexpr int kKinds[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12,
                                     engine::kMonthKindInterim, engine::kMonthKindYearEnd};
    std::vector<int> kinds;
    for (int kind : kKinds) {
        // Every item reads as the kind being tried. That works because the list holds month
        // entries only: for example, month <= 3 selects kinds 1, 2 and 3.
        const auto value = [kind](std::int32_t, std::int16_t) { return static_cast<std::int64_t>(kind); };
        if (EvaluateList(entries, value, nullptr) == Truth::True) {
            kinds.push_back(kind);
        }
    }
    return kinds;
}

std::string FindCondition::ListSql(const std::vector<Entry>& entries, const Terms& term, const MonthSet& months,
                                   const Parameter& parameter)
{
    // A list of month entries only, nested groups included, becomes one months call with the kinds
    // the whole list selects.
    if (OnlyMonths(entries)) {
        return months(MonthKinds(entries), parameter);
    }
    // ((e0 AND e1) OR e2) OR e3: every step in parentheses, so that SQL's
    // precedence of AND over OR never regroups the list.
    std::string sql;
    std::int16_t link = 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const Entry& entry = entries[i];
        std::string text;
        if (entry.item == engine::kItemGroup) {
            text = ListSql(entry.nested, term, months, parameter);
        } else if (entry.item == engine::kItemMonth) {
            // A month entry inside a mixed list is turned into kinds on its own. Its link is set
            // to kLinkEnd so the copy is a one-entry list.
            Entry single = entry;
            single.link = engine::kLinkEnd;
            text = months(MonthKinds({single}), parameter);
        } else {
            text = term(entry.item, entry.side, entry.compare, entry.value, parameter);
        }
        if (i == 0) {
            sql = text;
        } else {
            std::string combined = "(";
            combined.append(sql).append(link == engine::kLinkAnd ? " AND " : " OR ").append(text).append(")");
            sql = std::move(combined);
        }
        link = entry.link;
    }
    return sql;
}

}  // namespace ledger
