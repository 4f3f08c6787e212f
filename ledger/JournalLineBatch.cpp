#include "ledger/JournalLineBatch.h"

#include <sqlite3.h>

namespace ledger {

namespace {

constexpr const char* kFunctionName = "journal_line_batch_take";

void TakeLine(sqlite3_context* context, int argc, sqlite3_value** argv)
{
    auto* batch = static_cast<JournalLineBatch*>(sqlite3_user_data(context));
    if (batch == nullptr || argc != batch->valuesPerLine || batch->count >= batch->lines.size()) {
        sqlite3_result_error(context, "journal_line_batch_take: no batch with room for the line", -1);
        return;
    }
    JournalLineBatch::Line& line = batch->lines[batch->count++];
    for (int i = 0; i < argc; ++i) {
        line[static_cast<std::size_t>(i)] = sqlite3_value_int64(argv[i]);
    }
    sqlite3_result_int(context, batch->count == batch->lines.size() ? 1 : 0);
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
    std::string sql = std::string(kFunctionName) + "(";
    for (std::size_t i = 0; i < values.size(); ++i) {
        sql += (i == 0 ? "" : ", ") + values[i];
    }
    return sql + ")";
}

}  // namespace ledger
