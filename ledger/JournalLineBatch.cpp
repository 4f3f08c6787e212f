#include "ledger/JournalLineBatch.h"

#include <sqlite3.h>

namespace ledger {

const char* const kJournalLineBatchType = "taxbridge-journal-line-batch";

namespace {

constexpr const char* kFunctionName = "journal_line_batch_take";

void TakeLine(sqlite3_context* context, int argc, sqlite3_value** argv)
{
    auto* batch = argc > 0 ? static_cast<JournalLineBatch*>(sqlite3_value_pointer(argv[0], kJournalLineBatchType))
                           : nullptr;
    if (batch == nullptr || argc - 1 != batch->valuesPerLine || batch->count >= JournalLineBatch::kCapacity) {
        sqlite3_result_error(context, "journal_line_batch_take: no batch with room for the line", -1);
        return;
    }
    JournalLineBatch::Line& line = batch->lines[batch->count++];
    for (int i = 1; i < argc; ++i) {
        line[static_cast<std::size_t>(i - 1)] = sqlite3_value_int64(argv[i]);
    }
    sqlite3_result_int(context, batch->count == JournalLineBatch::kCapacity ? 1 : 0);
}

}  // namespace

int RegisterJournalLineBatch(sqlite3* db)
{
    // Any number of arguments; not deterministic, so it runs for every line.
    return sqlite3_create_function_v2(db, kFunctionName, -1, SQLITE_UTF8 | SQLITE_DIRECTONLY, nullptr, TakeLine,
                                      nullptr, nullptr, nullptr);
}

std::string JournalLineBatchCall(int pointerParameter, const std::vector<std::string>& values)
{
    std::string sql = std::string(kFunctionName) + "(?" + std::to_string(pointerParameter);
    for (const std::string& value : values) {
        sql += ", " + value;
    }
    return sql + ")";
}

}  // namespace ledger
