// Fuzz target: the engine's condition lists (StFINDINFO) read into a
// FindCondition, evaluated, and turned into SQL.
// Input: numbers that build up to kUsed entries in a fixed, zero-filled
// buffer (nested-list pointers point only into the same buffer), the items
// accepted, the record's values and which items are known.
// Checks: Read accepts exactly the lists a straightforward reading of the
// buffer accepts; Evaluate agrees with evaluating the buffer directly, left
// to right; a partial evaluation never contradicts the full one; the SQL,
// run by SQLite on the same record, selects exactly what Evaluate selects.
#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/StFINDINFO.h"
#include "fuzz/support/FuzzSupport.h"
#include "ledger/FindCondition.h"

namespace {

using ledger::FindCondition;
using ledger::Truth;

constexpr std::size_t kUsed = 12;
// Entries past the used ones stay zero, so a list that runs on ends in the
// buffer (an entry of item 0) however long it is.
constexpr std::size_t kBufferEntries = kUsed + 70;
constexpr int kMaxDepth = 8;
constexpr int kMaxEntries = 64;
// Reading copies a nested list for every group that names it, so lists
// whose groups share nested lists grow exponentially with the nesting (57
// entries nested 7 deep expand to two million); lists that would expand to
// more entries than this are left out, to keep every input quick.
constexpr std::size_t kMaxExpanded = 2000;

constexpr std::int32_t kItems[] = {engine::kItemTaxClass, engine::kItemClassCode, engine::kItemMonth,
                                   engine::kItemAcquiredOn};
constexpr int kMonthKinds[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 15, 18};

struct Record {
    std::int64_t taxDebit, taxCredit, classCode, month, acquiredOn;

    std::int64_t Value(std::int32_t item, std::int16_t side) const
    {
        switch (item) {
        case engine::kItemTaxClass: return side == engine::kSideDebit ? taxDebit : taxCredit;
        case engine::kItemClassCode: return classCode;
        case engine::kItemMonth: return month;
        default: return acquiredOn;
        }
    }
};

// A straightforward reading of a list in the buffer: nullopt-like -1 for a
// list the engine must refuse, else the truth for the record; *expanded
// counts the entries of the list with its groups expanded.
int Reference(const StFINDINFO* list, const std::vector<std::int32_t>& accepted, const Record& record, int depth,
              std::size_t* expanded)
{
    if (depth > kMaxDepth) {
        return -1;
    }
    bool result = false;
    std::int16_t link = 0;
    for (int i = 0; i < kMaxEntries; ++i) {
        const StFINDINFO& entry = list[i];
        if (++*expanded > kMaxExpanded) {
            return -1;
        }
        if (entry.nLink != engine::kLinkEnd && entry.nLink != engine::kLinkAnd && entry.nLink != engine::kLinkOr) {
            return -1;
        }
        bool truth = false;
        if (entry.nItem == engine::kItemGroup) {
            if (entry.pNestedList == nullptr) {
                return -1;
            }
            const int nested = Reference(entry.pNestedList, accepted, record, depth + 1, expanded);
            if (nested < 0) {
                return -1;
            }
            truth = nested == 1;
        } else {
            const std::int32_t item = entry.nItem;  // a packed field: copied before use
            if (std::find(accepted.begin(), accepted.end(), item) == accepted.end()) {
                return -1;
            }
            if (entry.nItem == engine::kItemTaxClass && entry.nSide != engine::kSideDebit &&
                entry.nSide != engine::kSideCredit) {
                return -1;
            }
            const std::int64_t left = record.Value(entry.nItem, entry.nSide);
            const std::int64_t right = entry.nValue;
            switch (entry.nCompare) {
            case engine::kCompareEqual: truth = left == right; break;
            case engine::kCompareGreaterEqual: truth = left >= right; break;
            case engine::kCompareLess: truth = left < right; break;
            case engine::kCompareLessEqual: truth = left <= right; break;
            default: return -1;
            }
            truth = truth && left != ledger::kNoValue;
        }
        result = i == 0 ? truth : link == engine::kLinkAnd ? (result && truth) : (result || truth);
        link = entry.nLink;
        if (link == engine::kLinkEnd) {
            return result ? 1 : 0;
        }
    }
    return -1;  // no entry ends the list
}

std::string Column(std::int32_t item, std::int16_t side)
{
    switch (item) {
    case engine::kItemTaxClass: return side == engine::kSideDebit ? "tax_debit" : "tax_credit";
    case engine::kItemClassCode: return "class_code";
    case engine::kItemMonth: return "month";
    default: return "acquired_on";
    }
}

std::string Sql(std::int64_t value)
{
    return value == ledger::kNoValue ? "NULL" : std::to_string(value);
}

// Runs the condition's SQL on the record with SQLite: 1 selected, 0 not.
int SqlSelects(const FindCondition& condition, const Record& record)
{
    std::vector<std::int64_t> binds;
    const std::string where = condition.ToSql(
        [](std::int32_t item, std::int16_t side, std::int16_t compare, std::int32_t value,
           const FindCondition::Parameter& parameter) {
            return FindCondition::CompareSql(Column(item, side), compare, value, parameter);
        },
        [](const std::vector<int>& kinds, const FindCondition::Parameter& parameter) {
            std::string set;
            for (int kind : kinds) {
                set += (set.empty() ? "" : ", ") + parameter(kind);
            }
            return set.empty() ? std::string("0") : "(month IN (" + set + "))";
        },
        1, &binds);
    const std::string sql = "SELECT COALESCE((" + where + "), 0) FROM (SELECT " + Sql(record.taxDebit) +
                            " AS tax_debit, " + Sql(record.taxCredit) + " AS tax_credit, " + Sql(record.classCode) +
                            " AS class_code, " + Sql(record.month) + " AS month, " + Sql(record.acquiredOn) +
                            " AS acquired_on)";
    sqlite3* db = nullptr;
    sqlite3_open(":memory:", &db);
    sqlite3_stmt* stmt = nullptr;
    const int prepared = sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr);
    FUZZ_CHECK(prepared == SQLITE_OK, "the SQL is valid: " + sql + "\n" + sqlite3_errmsg(db));
    for (std::size_t i = 0; i < binds.size(); ++i) {
        sqlite3_bind_int64(stmt, static_cast<int>(i) + 1, binds[i]);
    }
    FUZZ_CHECK(sqlite3_bind_parameter_count(stmt) == static_cast<int>(binds.size()), "one value per parameter");
    FUZZ_CHECK(sqlite3_step(stmt) == SQLITE_ROW, "the SQL runs: " + sql);
    const int selects = sqlite3_column_int(stmt, 0) != 0 ? 1 : 0;
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return selects;
}

std::int32_t Pick(fuzz::ByteReader& reader, std::initializer_list<std::int32_t> usual)
{
    const std::uint8_t choice = reader.Byte();
    if (choice < 240) {
        return usual.begin()[choice % usual.size()];
    }
    return static_cast<std::int32_t>(reader.U32());  // anything at all
}

std::int64_t RecordValue(fuzz::ByteReader& reader, bool month)
{
    const std::uint8_t choice = reader.Byte();
    if (choice < 16) {
        return ledger::kNoValue;
    }
    if (month) {
        return kMonthKinds[choice % std::size(kMonthKinds)];
    }
    return static_cast<std::int8_t>(choice) + static_cast<std::int64_t>(reader.I16());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::ByteReader reader(std::string_view(reinterpret_cast<const char*>(data), size));
    const std::uint8_t acceptedBits = reader.Byte();
    const std::uint8_t knownBits = reader.Byte();
    const std::size_t start = reader.Byte() % kUsed;
    Record record{};
    record.taxDebit = RecordValue(reader, false);
    record.taxCredit = RecordValue(reader, false);
    record.classCode = RecordValue(reader, false);
    record.month = RecordValue(reader, true);
    record.acquiredOn = RecordValue(reader, false);

    std::vector<StFINDINFO> buffer(kBufferEntries);
    std::memset(buffer.data(), 0, buffer.size() * sizeof(StFINDINFO));
    for (std::size_t i = 0; i < kUsed && !reader.Empty(); ++i) {
        StFINDINFO& entry = buffer[i];
        entry.nItem = Pick(reader, {engine::kItemTaxClass, engine::kItemClassCode, engine::kItemMonth,
                                    engine::kItemAcquiredOn, engine::kItemGroup});
        entry.nSide = static_cast<std::int16_t>(Pick(reader, {engine::kSideDebit, engine::kSideCredit, 0}));
        entry.nCompare = static_cast<std::int16_t>(Pick(reader, {engine::kCompareEqual, engine::kCompareGreaterEqual,
                                                                 engine::kCompareLess, engine::kCompareLessEqual}));
        entry.nValue = static_cast<std::int8_t>(reader.Byte());
        if (reader.Byte() >= 240) {
            entry.nValue = reader.I32();
        }
        entry.nLink = static_cast<std::int16_t>(Pick(reader, {engine::kLinkEnd, engine::kLinkAnd, engine::kLinkOr}));
        const std::uint8_t nested = reader.Byte();
        entry.pNestedList = nested < 16 ? nullptr : &buffer[nested % kUsed];
    }

    std::vector<std::int32_t> accepted;
    for (std::size_t i = 0; i < std::size(kItems); ++i) {
        if ((acceptedBits >> i & 1) == 0) {
            accepted.push_back(kItems[i]);
        }
    }
    std::size_t expanded = 0;
    const int expected = Reference(&buffer[start], accepted, record, 1, &expanded);
    if (expanded > kMaxExpanded) {
        return 0;
    }

    FindCondition condition;
    int code = 0;
    switch (accepted.size()) {
    case 0: code = condition.Read(&buffer[start], {}); break;
    case 1: code = condition.Read(&buffer[start], {accepted[0]}); break;
    case 2: code = condition.Read(&buffer[start], {accepted[0], accepted[1]}); break;
    case 3: code = condition.Read(&buffer[start], {accepted[0], accepted[1], accepted[2]}); break;
    default: code = condition.Read(&buffer[start], {accepted[0], accepted[1], accepted[2], accepted[3]}); break;
    }
    FUZZ_CHECK((code == 0) == (expected >= 0), "Read accepts exactly the sound lists, code " + std::to_string(code));
    if (code != 0) {
        FUZZ_CHECK(condition.SelectsAll(), "a refused list leaves no condition behind");
        return 0;
    }
    FUZZ_CHECK(!condition.SelectsAll(), "a list was read");

    const auto values = [&record](std::int32_t item, std::int16_t side) { return record.Value(item, side); };
    const bool selects = condition.Evaluate(values);
    FUZZ_CHECK(selects == (expected == 1), "Evaluate agrees with the list read left to right");

    const auto known = [knownBits](std::int32_t item) {
        for (std::size_t i = 0; i < std::size(kItems); ++i) {
            if (kItems[i] == item) {
                return (knownBits >> i & 1) != 0;
            }
        }
        return true;
    };
    const Truth partial = condition.EvaluatePartial(values, known);
    FUZZ_CHECK(partial == Truth::Unknown || (partial == Truth::True) == selects,
               "a partial answer never contradicts the full one");
    const Truth complete = condition.EvaluatePartial(values, [](std::int32_t) { return true; });
    FUZZ_CHECK(complete == (selects ? Truth::True : Truth::False), "with every item known the answer is certain");

    FUZZ_CHECK(SqlSelects(condition, record) == (selects ? 1 : 0), "the SQL selects what Evaluate selects");
    return 0;
}
