// Journal lines handed from SQLite to a walk in batches.
//
// The walk's query calls journal_line_batch_take(batch, values...) for each
// line it selects, which copies the line's values into the batch; the query
// yields a row only when the batch is full. So a walk over a million lines
// steps SQLite once per batch and reads no column through the API, which is
// where most of the time of a line-by-line walk went.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct sqlite3;

namespace ledger {

struct JournalLineBatch {
    static constexpr int kMaxValues = 17;
    static constexpr std::size_t kCapacity = 512;
    using Line = std::array<std::int64_t, kMaxValues>;

    int valuesPerLine = 0;  // values the query passes for each line
    std::size_t count = 0;  // lines held
    std::size_t next = 0;   // the next line to hand out
    std::array<Line, kCapacity> lines{};

    bool HasLine() const { return next < count; }
    const Line& TakeLine() { return lines[next++]; }
    // Forgets every line held, before SQLite is stepped again.
    void Clear() { count = next = 0; }
};

// Registers journal_line_batch_take on the connection (once, when it is
// opened). The function can only be called from statements, never from the
// schema, and only with a batch bound by BindJournalLineBatch. SQLITE_OK or
// an SQLite code.
int RegisterJournalLineBatch(sqlite3* db);

// The SQL call that hands a line's values (SQL expressions, in order) to the
// batch bound to parameter ?pointerParameter; true when the batch is full.
std::string JournalLineBatchCall(int pointerParameter, const std::vector<std::string>& values);

// The type name under which a batch is bound as a pointer (sqlite3_bind_pointer).
extern const char* const kJournalLineBatchType;

}  // namespace ledger
