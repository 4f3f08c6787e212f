/*
 * Walks one data's journal lines on several threads and hands them to one consumer in line number
 * order. Start reads the lowest and highest line numbers and the line total, cuts the numbers into
 * consecutive ranges, and starts one worker per borrowed span reader. Each worker steps its query
 * once per batch and queues its batches, then one end item per range, under one mutex and
 * condition variable. NextBatch takes the queues in range order and gives spent batches back, and
 * the destructor stops, interrupts and joins the workers.
 */
#include "ledger/JournalLineReader.h"

#include <sqlite3.h>
#include <pthread.h>

#include <algorithm>
#include <limits>
#include <system_error>

#include "engine/EngineTypes.h"
#include "ledger/LedgerSession.h"
#include "ledger/Statement.h"

namespace ledger {

namespace {

// Line numbers this far apart or more are read as one range (the ranges'
// arithmetic then stays far from the 64-bit limits).
constexpr std::uint64_t kMaxSplitSpan = std::uint64_t{1} << 62;

}  // namespace

int JournalLineReader::Start(sqlite3* db, const JournalWalkQuery& query, std::unique_ptr<JournalLineReader>* reader)
{
    reader->reset();
    if (db == nullptr) {
        return Failure(engine::kNotConnected, "not connected");
    }
    std::unique_ptr<JournalLineReader> created(new JournalLineReader());
    JournalLineReader& r = *created;

    // Each of min and max on its own reads one end of the key; together
    // they would read every line.
    Statement bounds(db,
                     "SELECT (SELECT min(line_no) FROM journal WHERE data_id = ?1), "
                     "(SELECT max(line_no) FROM journal WHERE data_id = ?1), "
                     "(SELECT coalesce(sum(lines), 0) FROM journal_line_total WHERE data_id = ?1)");
    if (!bounds.Valid()) {
        return Failure(engine::kStorageError);
    }
    bounds.Bind(1, query.dataId);
    if (bounds.Step() != SQLITE_ROW) {
        return Failure(engine::kStorageError);
    }
    if (bounds.IsNull(0)) {
        *reader = std::move(created);  // no lines: the walk ends at once
        return 0;
    }
    r.m_firstLine = bounds.Int64(0);
    const std::int64_t lastLine = bounds.Int64(1);
    const std::int64_t lines = std::max<std::int64_t>(1, bounds.Int64(2));
    // Subtracting as unsigned keeps a first line far below zero and a last line far above it from
    // overflowing.
    const std::uint64_t span = static_cast<std::uint64_t>(lastLine) - static_cast<std::uint64_t>(r.m_firstLine);
    if (span >= kMaxSplitSpan) {
        r.m_ranges = 1;
        r.m_rangeSpan = 0;
    } else {
        const std::uint64_t numbers = span + 1;
        r.m_ranges = std::clamp<std::int64_t>((lines + kLinesPerRange - 1) / kLinesPerRange, 1, kMaxRanges);
        r.m_ranges = std::min<std::int64_t>(r.m_ranges, static_cast<std::int64_t>(numbers));
        r.m_rangeSpan = (numbers + static_cast<std::uint64_t>(r.m_ranges) - 1) / static_cast<std::uint64_t>(r.m_ranges);
    }
    r.m_lastLine = lastLine;

    // The workers read on the span's reader connections, each inside the
    // span's read transaction.
    bool lost = false;
    // Fewer readers than ranges can come back; there is one worker per borrowed reader, and the
    // workers take the ranges in turn.
    r.m_borrowed = BorrowSpanReaders(static_cast<std::size_t>(r.m_ranges), &lost);  // no more than ranges
    if (r.m_borrowed.empty()) {
        return Failure(engine::kStorageError,
                       lost ? "a reader of the ledger no longer reads the state of the run"
                            : "no reader of the ledger for a journal walk (no read span, or a write-ahead log "
                              "that this process may not write)");
    }
    for (SpanReader* conn : r.m_borrowed) {
        r.m_workers.push_back(std::make_unique<Worker>());
        if (const int code = r.OpenWorker(*r.m_workers.back(), conn, query); code != 0) {
            return code;  // the destructor gives back what was borrowed
        }
    }
    // Threads start only after every worker is open, because Read indexes m_workers and uses its
    // size, and a later push_back would change both.
    for (std::size_t i = 0; i < r.m_workers.size(); ++i) {
        try {
            r.m_workers[i]->thread = std::thread(&JournalLineReader::Read, &r, static_cast<int>(i));
        } catch (const std::system_error& error) {
            // The threads that did start are stopped and joined by the destructor of created.
            return Failure(engine::kStorageError, std::string("cannot start a journal walk's reader: ") + error.what());
        }
    }
    *reader = std::move(created);
    return 0;
}

int JournalLineReader::OpenWorker(Worker& worker, SpanReader* conn, const JournalWalkQuery& query)
{
    worker.conn = conn;
    // The connection gets this reader's stop flag and a batch sized for this query; badValue is
    // cleared because the connection's batch is reused across walks.
    conn->stop = &m_stop;
    conn->fill.valuesPerLine = query.valuesPerLine;
    conn->fill.badValue = false;
    if (sqlite3_prepare_v2(conn->db, query.sql.c_str(), -1, &worker.stmt, nullptr) != SQLITE_OK) {
        // Marked finished so the destructor does not interrupt this connection.
        worker.finished = true;
        return Failure(engine::kStorageError,
                       std::string("cannot prepare a journal walk's reader: ") + sqlite3_errmsg(conn->db));
    }
    // SQLITE_TRANSIENT makes SQLite copy the data id, so query need not outlive the statement.
    sqlite3_bind_text(worker.stmt, kWalkDataParameter, query.dataId.data(), static_cast<int>(query.dataId.size()),
                      SQLITE_TRANSIENT);
    for (std::size_t i = 0; i < query.binds.size(); ++i) {
        sqlite3_bind_int64(worker.stmt, kWalkFirstBindParameter + static_cast<int>(i), query.binds[i]);
    }
    // A worker owns kBatchesPerWorker batches of kCapacity lines and waits when all of them are
    // queued, so it runs at most that many batches ahead of the consumer.
    for (std::size_t i = 0; i < kBatchesPerWorker; ++i) {
        worker.free.emplace_back(JournalLineBatch::kCapacity);
    }
    return 0;
}

JournalLineReader::~JournalLineReader()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // m_stop ends the waits for a free batch and the range loop; sqlite3_interrupt ends a step
        // that is running with SQLITE_INTERRUPT.
        m_stop = true;
        for (const auto& worker : m_workers) {
            if (!worker->finished) {
                sqlite3_interrupt(worker->conn->db);
            }
        }
    }
    m_changed.notify_all();
    for (const auto& worker : m_workers) {
        if (worker->thread.joinable()) {
            worker->thread.join();
        }
        // sqlite3_finalize on a null statement does nothing, so workers that already finalized
        // their own statement need no check here.
        sqlite3_finalize(worker->stmt);  // never started, or failed to start
        worker->stmt = nullptr;
    }
    // Readers go back only after every thread has joined, so no thread still uses them.
    ReturnSpanReaders(m_borrowed);
}

bool JournalLineReader::OrderBatch(JournalLineBatch& fill, std::int64_t* lastLine)
{
    const auto first = fill.lines.begin();
    const auto end = first + static_cast<std::ptrdiff_t>(fill.count);
    const auto byLine = [](const JournalLineBatch::Line& a, const JournalLineBatch::Line& b) { return a[0] < b[0]; };
    // Lines come in the order SQLite selected them, so they are sorted by their first value, the
    // line number, only when needed.
    if (!std::is_sorted(first, end, byLine)) {
        std::sort(first, end, byLine);
    }
    if (fill.count == 0) {
        return true;
    }
    if (fill.lines[0][0] <= *lastLine) {
        return false;
    }
    *lastLine = fill.lines[fill.count - 1][0];
    return true;
}

std::int64_t JournalLineReader::RangeFirst(std::int64_t range) const
{
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(m_firstLine) +
                                     static_cast<std::uint64_t>(range) * m_rangeSpan);
}

std::int64_t JournalLineReader::RangeLast(std::int64_t range) const
{
    // The last range ends at m_lastLine; this also covers the single unsplit range, whose span is
    // 0.
    return range + 1 == m_ranges ? m_lastLine : RangeFirst(range + 1) - 1;
}

void JournalLineReader::Read(int index)
{
    Worker& worker = *m_workers[static_cast<std::size_t>(index)];
    JournalLineBatch& fill = worker.conn->fill;
    pthread_setname_np(pthread_self(), "journal-reader");  // as tools like top and perf show it
    const auto workers = static_cast<std::int64_t>(m_workers.size());
    // With 3 workers, worker 1 reads ranges 1, 4, 7 and so on, which is the order NextBatch
    // expects.
    for (std::int64_t range = index; range < m_ranges && !m_stop; range += workers) {
        sqlite3_reset(worker.stmt);
        sqlite3_bind_int64(worker.stmt, kWalkFirstLineParameter, RangeFirst(range));
        sqlite3_bind_int64(worker.stmt, kWalkLastLineParameter, RangeLast(range));
        // The lowest value lets the range's first batch start at any line number.
        std::int64_t lastLine = std::numeric_limits<std::int64_t>::min();
        int rc = SQLITE_ROW;
        while (rc == SQLITE_ROW) {
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                m_changed.wait(lock, [this, &worker] { return m_stop || !worker.free.empty(); });
                if (m_stop) {
                    // Stopping leaves rc at SQLITE_ROW, so the check after this loop also ends the
                    // range loop, and no end item is queued.
                    break;
                }
                fill.lines = std::move(worker.free.back());
                worker.free.pop_back();
            }
            fill.count = 0;
            // The step runs journal_line_batch_take into fill for each selected line, and it
            // returns SQLITE_ROW when the batch is full or SQLITE_DONE after the range's last
            // line.
            rc = sqlite3_step(worker.stmt);
            // The lines taken before a failure are handed out before it.
            const bool ordered = OrderBatch(fill, &lastLine);
            std::string detail;
            if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
                detail = fill.badValue ? "journal line " + std::to_string(fill.badLine) + ": a value is no integer"
                                       : sqlite3_errmsg(worker.conn->db);
            } else if (!ordered) {
                // Out-of-order lines fail the walk, and the batch is not handed out.
                rc = SQLITE_ERROR;
                detail = "the journal's lines came out of line number order";
            }
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                if (fill.count > 0 && ordered) {
                    worker.items.push_back(Item{std::move(fill.lines), fill.count, false, 0, false, {}});
                } else {
                    worker.free.push_back(std::move(fill.lines));
                }
                if (rc != SQLITE_ROW) {
                    // Each range ends with one item that carries its SQLite code, which NextBatch
                    // uses to move on or to end the walk.
                    worker.items.push_back(Item{{}, 0, true, rc, fill.badValue, std::move(detail)});
                }
            }
            m_changed.notify_all();
        }
        if (rc != SQLITE_DONE) {
            break;  // failed or stopped: the walk ends with this range
        }
    }
    // The statement ends here; the connection keeps the span's transaction
    // for the next walk.
    sqlite3_finalize(worker.stmt);
    worker.stmt = nullptr;
    std::lock_guard<std::mutex> lock(m_mutex);
    worker.finished = true;
}

const JournalLineBatch::Line* JournalLineReader::NextBatch()
{
    // Once ended, NextBatch returns null without taking the lock, however often it is called.
    if (m_ended) {
        return nullptr;
    }
    std::unique_lock<std::mutex> lock(m_mutex);
    if (!m_current.lines.empty()) {
        // The previous batch goes back to the worker that filled it, which may be waiting for it.
        m_workers[m_currentWorker]->free.push_back(std::move(m_current.lines));
        m_changed.notify_all();
    }
    m_current = Item();
    m_next = 0;
    while (m_range < m_ranges) {
        // Range r belongs to worker r modulo the worker count, the same split Read uses, so that
        // worker's queue holds this range's items before those of its later ranges.
        const auto index = static_cast<std::size_t>(m_range % static_cast<std::int64_t>(m_workers.size()));
        Worker& worker = *m_workers[index];
        m_changed.wait(lock, [&worker] { return !worker.items.empty(); });
        Item item = std::move(worker.items.front());
        worker.items.pop_front();
        if (!item.rangeEnd) {
            m_current = std::move(item);
            m_currentWorker = index;
            return &m_current.lines[m_next++];
        }
        // A failed range ends the walk with its code and detail, and the items of later ranges are
        // never taken.
        if (item.code != SQLITE_DONE) {
            m_ended = true;
            m_endCode = item.code;
            m_endBadValue = item.badValue;
            m_endDetail = item.detail;
            return nullptr;
        }
        ++m_range;
    }
    m_ended = true;
    m_endCode = SQLITE_DONE;
    return nullptr;
}

}  // namespace ledger
