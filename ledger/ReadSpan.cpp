#include "ledger/ReadSpan.h"

#include <sqlite3.h>
#include <sched.h>

#include <algorithm>
#include <memory>
#include <string>
#include <system_error>
#include <thread>

#include "engine/EngineTypes.h"
#include "ledger/Connection.h"
#include "ledger/LedgerSession.h"
#include "ledger/Statement.h"

namespace ledger {

namespace {

// Reader connections of a span: as many as the journal walk has workers.
constexpr int kMaxReaders = 2;

struct SpanState {
    int depth = 0;
    std::uint64_t serial = 0;  // the engine connection the span belongs to
    std::vector<std::unique_ptr<SpanReader>> readers;
    // Readers still lent to a walk when their span ended: closed when given back.
    std::vector<std::unique_ptr<SpanReader>> orphans;
    // The check of the span's state for damage: its connection, its thread
    // and, once the thread ended, its verdict ("ok" or what is damaged).
    // The connection is closed by EndCheck after its thread was stopped or
    // joined, never by an owner object that could close it under the
    // thread; its statement is finalized on that thread by hand, since
    // ledger::Statement records failures in the engine session's detail,
    // which only the engine's thread may touch.
    sqlite3* checkDb = nullptr;
    std::thread checker;
    int checkRc = SQLITE_OK;
    std::string checkVerdict;
};

SpanState& Span()
{
    static SpanState state;
    return state;
}

// The cores this process may run on (its affinity mask, which a container
// or taskset may narrow), at least 1.
int UsableCores()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        return std::max(1, CPU_COUNT(&set));
    }
    return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

int Exec(sqlite3* db, const char* sql)
{
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

// Begins a transaction on db and reads, so that its read lock (or its
// snapshot of the write-ahead log) is taken now.
int BeginReading(sqlite3* db)
{
    int rc = Exec(db, "BEGIN");
    if (rc == SQLITE_OK) {
        rc = Exec(db, "SELECT count(*) FROM sqlite_schema");
        if (rc != SQLITE_OK) {
            Exec(db, "ROLLBACK");
        }
    }
    return rc;
}

int ReaderWait(void* self, int /*attempt*/)
{
    auto* reader = static_cast<SpanReader*>(self);
    const std::atomic<bool>* stop = reader->stop;
    return stop != nullptr && *stop ? 0 : WaitForOtherWriter(&reader->waitedMs);
}

// Runs on the checker's thread: SQLite's quick check of the whole file
// (page layout, b-tree order, column types), first problem only.
void CheckLedger(SpanState* span)
{
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(span->checkDb, "PRAGMA quick_check(1)", -1, &stmt, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW) {
            const unsigned char* verdict = sqlite3_column_text(stmt, 0);
            span->checkVerdict = verdict != nullptr ? reinterpret_cast<const char*>(verdict) : "";
            rc = SQLITE_OK;
        }
    }
    if (rc != SQLITE_OK) {
        span->checkVerdict = sqlite3_errmsg(span->checkDb);
    }
    span->checkRc = rc;
    sqlite3_finalize(stmt);
}

// Stops (interrupt) or waits for the check; closes its connection.
void EndCheck(SpanState& span, bool stop)
{
    if (span.checkDb == nullptr) {
        return;
    }
    if (stop) {
        sqlite3_interrupt(span.checkDb);
    }
    if (span.checker.joinable()) {
        span.checker.join();
    }
    sqlite3_close_v2(span.checkDb);
    span.checkDb = nullptr;
}

int StartCheck(SpanState& span, const char* file)
{
    span.checkRc = SQLITE_OK;
    span.checkVerdict = "ok";
    int rc = sqlite3_open_v2(file, &span.checkDb, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc == SQLITE_OK) {
        UseSessionWait(span.checkDb);  // on this thread only, while it begins
        rc = BeginReading(span.checkDb);
        sqlite3_busy_handler(span.checkDb, nullptr, nullptr);
    }
    if (rc != SQLITE_OK) {
        SetFailureDetail(std::string("cannot check the ledger: ") +
                         (span.checkDb != nullptr ? sqlite3_errmsg(span.checkDb) : sqlite3_errstr(rc)));
        EndCheck(span, false);
        return rc;
    }
    try {
        span.checker = std::thread(CheckLedger, &span);
    } catch (const std::system_error& error) {
        SetFailureDetail(std::string("cannot check the ledger: ") + error.what());
        EndCheck(span, false);
        return SQLITE_ERROR;
    }
    return SQLITE_OK;
}

void CloseReaders(SpanState& span)
{
    for (auto& reader : span.readers) {
        if (reader->lent) {
            span.orphans.push_back(std::move(reader));  // a walk's worker may be reading on it
        } else {
            sqlite3_close_v2(reader->db);
        }
    }
    span.readers.clear();
}

// The gate: a write lock held while the span's connections begin reading,
// so that no writer commits in between. A ledger this process may not
// write has no gate; in rollback-journal mode the engine's read lock, taken
// first, keeps writers from committing all the same.
class Gate {
public:
    // 0, or the SQLite code of a failure.
    int Take(const char* file, bool* taken)
    {
        *taken = false;
        if (m_db.Open(file, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX) != SQLITE_OK) {
            m_db.Close();
            return SQLITE_OK;  // cannot be opened for writing: no gate
        }
        UseSessionWait(m_db.Get());
        const int rc = Exec(m_db.Get(), "BEGIN IMMEDIATE");
        if (rc == SQLITE_READONLY || (rc == SQLITE_OK && sqlite3_db_readonly(m_db.Get(), "main") == 1)) {
            return SQLITE_OK;
        }
        if (rc != SQLITE_OK) {
            SetFailureDetail(std::string("cannot begin reading the ledger: ") + sqlite3_errmsg(m_db.Get()));
            return rc;
        }
        *taken = true;
        return SQLITE_OK;
    }
    ~Gate()
    {
        if (m_db) {
            Exec(m_db.Get(), "ROLLBACK");
        }
    }

private:
    Connection m_db;
};

bool WriteAheadLog(sqlite3* db)
{
    Statement mode(db, "PRAGMA journal_mode");
    return mode.Valid() && mode.Step() == SQLITE_ROW && mode.Text(0) == "wal";
}

}  // namespace

int BeginReadSpan(bool checkLedger)
{
    SpanState& span = Span();
    sqlite3* db = Database();
    if (db == nullptr) {
        return Failure(engine::kNotConnected, "not connected");
    }
    if (span.depth > 0 && span.serial == ConnectionSerial()) {
        ++span.depth;
        return 0;
    }
    AbandonReadSpans();
    const char* file = sqlite3_db_filename(db, "main");
    const bool onFile = file != nullptr && *file != '\0';

    Gate gate;
    bool gated = false;
    if (onFile) {
        if (gate.Take(file, &gated) != SQLITE_OK) {
            return Failure(engine::kStorageError);
        }
    }
    if (BeginReading(db) != SQLITE_OK) {
        return Failure(engine::kStorageError, std::string("cannot begin reading the ledger: ") + sqlite3_errmsg(db));
    }
    // Without the gate, a write-ahead log would let a writer commit between
    // the connections' first reads: the walk then gets no readers of its own.
    const int readers = !onFile || (!gated && WriteAheadLog(db)) ? 0 : std::min(kMaxReaders, UsableCores());
    for (int i = 0; i < readers; ++i) {
        auto reader = std::make_unique<SpanReader>();
        SpanReader& r = *reader;
        span.readers.push_back(std::move(reader));
        int rc = sqlite3_open_v2(file, &r.db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
        if (rc == SQLITE_OK) {
            sqlite3_busy_handler(r.db, ReaderWait, &r);
            rc = RegisterJournalLineBatch(r.db, &r.fill);
        }
        if (rc == SQLITE_OK) {
            rc = BeginReading(r.db);
        }
        if (rc != SQLITE_OK) {
            const std::string reason = r.db != nullptr ? sqlite3_errmsg(r.db) : sqlite3_errstr(rc);
            CloseReaders(span);
            Exec(db, "ROLLBACK");
            return Failure(engine::kStorageError, "cannot open a reader of the ledger: " + reason);
        }
    }
    if (checkLedger && onFile && StartCheck(span, file) != SQLITE_OK) {
        CloseReaders(span);
        Exec(db, "ROLLBACK");
        return Failure(engine::kStorageError);
    }
    span.depth = 1;
    span.serial = ConnectionSerial();
    return 0;
}

void EndReadSpan()
{
    SpanState& span = Span();
    if (span.depth == 0) {
        return;
    }
    if (span.depth == 1) {
        AbandonReadSpans();
    } else {
        --span.depth;
    }
}

bool InReadSpan()
{
    const SpanState& span = Span();
    return span.depth > 0 && span.serial == ConnectionSerial() && Database() != nullptr;
}

int FinishLedgerCheck()
{
    SpanState& span = Span();
    if (span.checkDb == nullptr) {
        return 0;
    }
    EndCheck(span, false);
    if (span.checkRc == SQLITE_OK && span.checkVerdict == "ok") {
        return 0;
    }
    return Failure(engine::kStorageError, "the ledger file is damaged: " + span.checkVerdict);
}

void AbandonReadSpans()
{
    SpanState& span = Span();
    EndCheck(span, true);
    CloseReaders(span);
    if (span.depth > 0 && span.serial == ConnectionSerial()) {
        if (sqlite3* db = Database(); db != nullptr && sqlite3_get_autocommit(db) == 0) {
            if (Exec(db, "COMMIT") != SQLITE_OK) {
                Exec(db, "ROLLBACK");
            }
        }
    }
    span.depth = 0;
}

std::vector<SpanReader*> BorrowSpanReaders(std::size_t wanted, bool* failed)
{
    *failed = false;
    std::vector<SpanReader*> lent;
    if (!InReadSpan()) {
        return lent;
    }
    for (const auto& reader : Span().readers) {
        if (lent.size() == wanted) {
            break;
        }
        if (reader->lent) {
            continue;
        }
        if (sqlite3_get_autocommit(reader->db) != 0) {
            *failed = true;  // its transaction ended: it reads no longer the span's state
            continue;
        }
        reader->lent = true;
        reader->waitedMs = 0;
        lent.push_back(reader.get());
    }
    return lent;
}

void ReturnSpanReaders(const std::vector<SpanReader*>& readers)
{
    std::vector<std::unique_ptr<SpanReader>>& orphans = Span().orphans;
    for (SpanReader* reader : readers) {
        reader->lent = false;
        reader->stop = nullptr;
        const auto orphan = std::find_if(orphans.begin(), orphans.end(),
                                         [reader](const std::unique_ptr<SpanReader>& o) { return o.get() == reader; });
        if (orphan != orphans.end()) {
            sqlite3_close_v2(reader->db);
            orphans.erase(orphan);
        }
    }
}

ReadSpanHold::ReadSpanHold(bool checkLedger) : m_result(BeginReadSpan(checkLedger)), m_serial(ConnectionSerial())
{
}

ReadSpanHold::~ReadSpanHold()
{
    if (m_result == 0 && m_serial == ConnectionSerial()) {
        EndReadSpan();
    }
}

}  // namespace ledger
