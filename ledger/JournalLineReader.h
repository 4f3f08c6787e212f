// Reads the lines of a journal walk on threads of their own, ahead of the
// walk that hands them out.
//
// Stepping SQLite through a million lines is most of a walk's time. The
// reader splits the data's line numbers into consecutive ranges and gives
// them in turn to a few workers, each with its own read-only connection to
// the ledger file; the walk takes the ranges back in order, so the lines
// still come in line number order, while SQLite reads ahead on every core
// and the caller works on the lines it has. Each worker holds at most a few
// batches, so memory does not grow with the journal.
//
// The workers read on the connections of the read span under way
// (ReadSpan.h), so they see the ledger the engine's connection sees.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ledger/JournalLineBatch.h"
#include "ledger/JournalQuery.h"
#include "ledger/ReadSpan.h"

struct sqlite3;
struct sqlite3_stmt;

namespace ledger {

class JournalLineReader {
public:
    // Finds the data's line numbers on db (the engine's connection, inside
    // a read span), borrows the span's reader connections, prepares the
    // query there and starts reading. 0 and *reader, or an engine code.
    static int Start(sqlite3* db, const JournalWalkQuery& query, std::unique_ptr<JournalLineReader>* reader);
    // Stops the workers (at once, also while SQLite waits for a writer) and
    // gives their connections back to the span.
    ~JournalLineReader();
    JournalLineReader(const JournalLineReader&) = delete;
    JournalLineReader& operator=(const JournalLineReader&) = delete;

    // The next line (query.valuesPerLine values), valid until the next call;
    // null once the walk has no more lines: then EndCode() is SQLITE_DONE,
    // or the SQLite code of a failure described by EndDetail();
    // EndedOnBadValue() tells a value that is no integer from other failures.
    const JournalLineBatch::Line* Next()
    {
        return m_next < m_current.count ? &m_current.lines[m_next++] : NextBatch();
    }
    int EndCode() const { return m_endCode; }
    const std::string& EndDetail() const { return m_endDetail; }
    bool EndedOnBadValue() const { return m_endBadValue; }

private:
    // A range holds about kLinesPerRange of the data's lines (judged by the
    // spread of their numbers), and a worker can hold a whole range and
    // start the next while the walk hands out the range of another worker.
    static constexpr std::int64_t kLinesPerRange = 4096;
    static constexpr std::size_t kBatchesPerWorker = kLinesPerRange / JournalLineBatch::kCapacity + 2;
    static constexpr std::int64_t kMaxRanges = 1 << 20;

    // What a worker hands over, in order: batches of a range, then the end
    // of the range (SQLITE_DONE, or the code and detail of a failure).
    struct Item {
        std::vector<JournalLineBatch::Line> lines;
        std::size_t count = 0;
        bool rangeEnd = false;
        int code = 0;
        bool badValue = false;
        std::string detail;
    };

    struct Worker {
        // The worker thread's own. The statement is finalized by hand: on the
        // worker's thread when it ends, else after the thread was joined
        // (ledger::Statement records failures in the engine session's
        // detail, which only the engine's thread may touch).
        SpanReader* conn = nullptr;
        sqlite3_stmt* stmt = nullptr;
        // Shared, under the reader's mutex.
        std::deque<Item> items;
        std::vector<std::vector<JournalLineBatch::Line>> free;
        bool finished = false;  // the worker reads no more
        std::thread thread;
    };

    JournalLineReader() = default;
    int OpenWorker(Worker& worker, SpanReader* conn, const JournalWalkQuery& query);
    // Puts a batch in line order; false when its lines overlap the lines
    // handed over before it in the range (*lastLine).
    static bool OrderBatch(JournalLineBatch& fill, std::int64_t* lastLine);
    void Read(int index);
    const JournalLineBatch::Line* NextBatch();
    // Line numbers of range r.
    std::int64_t RangeFirst(std::int64_t r) const;
    std::int64_t RangeLast(std::int64_t r) const;

    std::int64_t m_firstLine = 0;   // of the data
    std::int64_t m_lastLine = 0;
    std::uint64_t m_rangeSpan = 0;  // line numbers per range
    std::int64_t m_ranges = 0;
    std::vector<std::unique_ptr<Worker>> m_workers;
    std::vector<SpanReader*> m_borrowed;

    // The walk's own (the caller's thread).
    Item m_current;
    std::size_t m_currentWorker = 0;  // whose storage m_current is
    std::size_t m_next = 0;
    std::int64_t m_range = 0;  // the range being handed out
    bool m_ended = false;
    int m_endCode = 0;
    bool m_endBadValue = false;
    std::string m_endDetail;

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::atomic<bool> m_stop{false};
};

}  // namespace ledger
