#include "ledger/JournalLineReader.h"

#include <sqlite3.h>
#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <system_error>

#include "engine/EngineTypes.h"
#include "ledger/LedgerSession.h"
#include "ledger/Statement.h"

namespace ledger {

namespace {

// Line numbers this far apart or more are read as one range (the ranges'
// arithmetic then stays far from the 64-bit limits).
constexpr std::uint64_t kMaxSplitSpan = std::uint64_t{1} << 62;

// The cores this process may run on (its affinity mask, which a container
// or taskset may narrow), at least 1.
std::int64_t UsableCores()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        return std::max(1, CPU_COUNT(&set));
    }
    return std::max<std::int64_t>(1, std::thread::hardware_concurrency());
}

}  // namespace

int JournalLineReader::Start(sqlite3* db, const JournalWalkQuery& query, std::unique_ptr<JournalLineReader>* reader)
{
    reader->reset();
    const char* file = db != nullptr ? sqlite3_db_filename(db, "main") : nullptr;
    if (file == nullptr || *file == '\0') {
        return Failure(engine::kStorageError, "the ledger has no file a journal walk can read");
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

    // Each worker reads within one transaction of its own. In a ledger with
    // a write-ahead log, writers are not kept out by readers, and two
    // workers could read two states of the journal: there one worker reads.
    Statement journalMode(db, "PRAGMA journal_mode");
    const bool writeAheadLog = journalMode.Valid() && journalMode.Step() == SQLITE_ROW &&
                               journalMode.Text(0) == std::string_view("wal");
    const std::int64_t cores = UsableCores();
    const std::int64_t workers = writeAheadLog ? 1 : std::min<std::int64_t>({kMaxWorkers, r.m_ranges, cores});
    for (std::int64_t i = 0; i < workers; ++i) {
        r.m_workers.push_back(std::make_unique<Worker>());
        if (const int code = r.OpenWorker(*r.m_workers.back(), file, query); code != 0) {
            return code;  // the destructor closes what was opened
        }
    }
    for (std::size_t i = 0; i < r.m_workers.size(); ++i) {
        try {
            r.m_workers[i]->thread = std::thread(&JournalLineReader::Read, &r, static_cast<int>(i));
        } catch (const std::system_error& error) {
            return Failure(engine::kStorageError, std::string("cannot start a journal walk's reader: ") + error.what());
        }
    }
    *reader = std::move(created);
    return 0;
}

int JournalLineReader::OpenWorker(Worker& worker, const std::string& file, const JournalWalkQuery& query)
{
    worker.stop = &m_stop;
    worker.fill.valuesPerLine = query.valuesPerLine;
    if (sqlite3_open_v2(file.c_str(), &worker.db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK ||
        sqlite3_busy_handler(worker.db, WaitForWriter, &worker) != SQLITE_OK ||
        RegisterJournalLineBatch(worker.db, &worker.fill) != SQLITE_OK ||
        sqlite3_exec(worker.db, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(worker.db, query.sql.c_str(), -1, &worker.stmt, nullptr) != SQLITE_OK) {
        return Failure(engine::kStorageError, std::string("cannot prepare a journal walk's reader: ") +
                                                  (worker.db != nullptr ? sqlite3_errmsg(worker.db) : "no memory"));
    }
    sqlite3_bind_text(worker.stmt, kWalkDataParameter, query.dataId.data(), static_cast<int>(query.dataId.size()),
                      SQLITE_TRANSIENT);
    for (std::size_t i = 0; i < query.binds.size(); ++i) {
        sqlite3_bind_int64(worker.stmt, kWalkFirstBindParameter + static_cast<int>(i), query.binds[i]);
    }
    for (std::size_t i = 0; i < kBatchesPerWorker; ++i) {
        worker.free.emplace_back(JournalLineBatch::kCapacity);
    }
    return 0;
}

JournalLineReader::~JournalLineReader()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
        for (const auto& worker : m_workers) {
            if (!worker->closed && worker->db != nullptr) {
                sqlite3_interrupt(worker->db);
            }
        }
    }
    m_changed.notify_all();
    for (const auto& worker : m_workers) {
        if (worker->thread.joinable()) {
            worker->thread.join();
        }
        if (!worker->closed) {
            Close(*worker);  // never started
        }
    }
}

void JournalLineReader::Close(Worker& worker)
{
    sqlite3_finalize(worker.stmt);
    worker.stmt = nullptr;
    sqlite3_close(worker.db);
    worker.db = nullptr;
}

int JournalLineReader::WaitForWriter(void* self, int /*attempt*/)
{
    // A worker waits for another writer like the engine's connection does,
    // and not at all once the walk is stopped.
    auto* worker = static_cast<Worker*>(self);
    return *worker->stop ? 0 : WaitForOtherWriter(&worker->waitedMs);
}

std::int64_t JournalLineReader::RangeFirst(std::int64_t range) const
{
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(m_firstLine) +
                                     static_cast<std::uint64_t>(range) * m_rangeSpan);
}

std::int64_t JournalLineReader::RangeLast(std::int64_t range) const
{
    return range + 1 == m_ranges ? m_lastLine : RangeFirst(range + 1) - 1;
}

void JournalLineReader::Read(int index)
{
    Worker& worker = *m_workers[static_cast<std::size_t>(index)];
    pthread_setname_np(pthread_self(), "journal-reader");  // as tools like top and perf show it
    const auto workers = static_cast<std::int64_t>(m_workers.size());
    for (std::int64_t range = index; range < m_ranges && !m_stop; range += workers) {
        sqlite3_reset(worker.stmt);
        sqlite3_bind_int64(worker.stmt, kWalkFirstLineParameter, RangeFirst(range));
        sqlite3_bind_int64(worker.stmt, kWalkLastLineParameter, RangeLast(range));
        int rc = SQLITE_ROW;
        while (rc == SQLITE_ROW) {
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                m_changed.wait(lock, [this, &worker] { return m_stop || !worker.free.empty(); });
                if (m_stop) {
                    break;
                }
                worker.fill.lines = std::move(worker.free.back());
                worker.free.pop_back();
            }
            worker.fill.count = 0;
            rc = sqlite3_step(worker.stmt);
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                if (worker.fill.count > 0) {
                    worker.items.push_back(Item{std::move(worker.fill.lines), worker.fill.count, false, 0, {}});
                } else {
                    worker.free.push_back(std::move(worker.fill.lines));
                }
                if (rc != SQLITE_ROW) {
                    worker.items.push_back(
                        Item{{}, 0, true, rc, rc == SQLITE_DONE ? std::string() : sqlite3_errmsg(worker.db)});
                }
            }
            m_changed.notify_all();
        }
        if (rc != SQLITE_DONE) {
            break;  // failed or stopped: the walk ends with this range
        }
    }
    // Release the read lock as soon as the reading is over.
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        worker.closed = true;
    }
    Close(worker);
}

const JournalLineBatch::Line* JournalLineReader::NextBatch()
{
    if (m_ended) {
        return nullptr;
    }
    std::unique_lock<std::mutex> lock(m_mutex);
    if (!m_current.lines.empty()) {
        m_workers[m_currentWorker]->free.push_back(std::move(m_current.lines));
        m_changed.notify_all();
    }
    m_current = Item();
    m_next = 0;
    while (m_range < m_ranges) {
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
        if (item.code != SQLITE_DONE) {
            m_ended = true;
            m_endCode = item.code;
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
