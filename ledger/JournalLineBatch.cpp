/*
 * Implements journal_line_batch_take, the SQL function that copies each selected line's integer
 * values into the batch given at registration and returns 1 once that batch holds kCapacity lines.
 * Also registers that function and builds the SQL text that calls it.
 */
#include "ledger/JournalLineBatch.h"

#include <sqlite3.h>

#include <new>

namespace ledger {

namespace {

constexpr const char* kFunctionName = "journal_line_batch_take";

void TakeLine(sqlite3_context* context, int argc, sqlite3_value** argv)
{
    auto* batch = static_cast<JournalLineBatch*>(sqlite3_user_data(context));
    // The argument count must equal the batch's valuesPerLine, which the reader sets before it
    // prepares its query.
    if (batch == nullptr || argc != batch->valuesPerLine) {
        sqlite3_result_error(context, "journal_line_batch_take: no batch for the line", -1);
        return;
    }
    for (int i = 0; i < argc; ++i) {
        if (sqlite3_value_type(argv[i]) != SQLITE_INTEGER) {
            batch->badValue = true;
            // The first value is the line number; when that value is not an integer, 0 is kept
            // instead.
            batch->badLine = sqlite3_value_type(argv[0]) == SQLITE_INTEGER ? sqlite3_value_int64(argv[0]) : 0;
            sqlite3_result_error(context, kBadValueError, -1);
            return;
        }
    }
    // Every slot is already filled, so a line past kCapacity grows the vector instead of being
    // dropped.
    if (batch->count == batch->lines.size()) {
        try {
            batch->lines.emplace_back();
        } catch (const std::bad_alloc&) {
            sqlite3_result_error_nomem(context);
            return;
        }
    }
    JournalLineBatch::Line& line = batch->lines[batch->count++];
    for (int i = 0; i < argc; ++i) {
        line[static_cast<std::size_t>(i)] = sqlite3_value_int64(argv[i]);
    }
    sqlite3_result_int(context, batch->count >= JournalLineBatch::kCapacity ? 1 : 0);
}

}  // namespace

int RegisterJournalLineBatch(sqlite3* db, JournalLineBatch* batch)
{
    // Any number of arguments; not deterministic, so it runs for every line.
    return sqlite3_create_function_v2(db, kFunctionName, -1, SQLITE_UTF8 | SQLITE_DIRECTONLY, batch, TakeLine,
                                      nullptr, nullptr, nullptr);
}

std::string JournalLineBatchCall(const std::vector<std::string>& values)
{
    // Values are joined with commas, so {"a", "b"} gives journal_line_batch_take(a, b).
    std::string sql = std::string(kFunctionName) + "(";
    for (std::size_t i = 0; i < values.size(); ++i) {
        sql += (i == 0 ? "" : ", ") + values[i];
    }
    return sql + ")";
}

}  // namespace ledger
