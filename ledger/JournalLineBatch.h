// Journal lines handed from SQLite to a walk in batches.
//
// The walk's query calls journal_line_batch_take(values...) for each line it
// selects, which copies the line's values into the batch of the connection;
// the query yields a row only when the batch is full. So a walk over a
// million lines steps SQLite once per batch and reads no column through the
// API, which is where most of the time of a line-by-line walk went.
//
// The batch does not rely on the plan SQLite picks: when SQLite selects
// more lines before it yields a row (it sorts them first), the batch grows
// to hold them, and the reader puts them in line order.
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

    int valuesPerLine = 0;    // values the query passes for each line
    std::vector<Line> lines;  // room for the lines of one step (kCapacity, more when needed)
    std::size_t count = 0;    // lines filled
    // A value that is no integer stops the query; the line's number (its
    // first value, 0 when that is the one) is kept here.
    bool badValue = false;
    std::int64_t badLine = 0;
};

// Registers journal_line_batch_take on the connection, filling *batch (which
// outlives the connection's statements); with no batch (the engine's own
// connection, where walks are only checked) the function fails. A value
// that is no integer makes it fail too (kBadValueError). It can be
// called from statements only, never from the schema. SQLITE_OK or an
// SQLite code.
int RegisterJournalLineBatch(sqlite3* db, JournalLineBatch* batch);

// The error text of journal_line_batch_take for a value that is no integer.
constexpr const char* kBadValueError = "journal_line_batch_take: a value is no integer";

// The SQL call that hands a line's values (SQL expressions, in order) to the
// batch; true when the batch is full.
std::string JournalLineBatchCall(const std::vector<std::string>& values);

}  // namespace ledger
