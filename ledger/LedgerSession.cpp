#include "ledger/LedgerSession.h"

#include <sqlite3.h>
#include <unistd.h>

#include "engine/EngineTypes.h"
#include "ledger/Connection.h"
#include "ledger/JournalLineBatch.h"
#include "ledger/LedgerSchema.h"
#include "ledger/ReadSpan.h"
#include "platform/Cp932.h"

namespace ledger {

namespace {

struct SessionState {
    // The engine's connection, from OpenDatabase to CloseDatabase (the
    // engine's Initiate and Terminate); closed only there, so that its end
    // never depends on the order static objects are destroyed at exit.
    sqlite3* db = nullptr;
    int busyWaitedMs = 0;      // time this connection has waited for other writers
    std::uint64_t serial = 0;  // counts the connections opened
    std::string pendingDetail;
    int failureCode = 0;
    std::string failureDetail;
};

SessionState& State()
{
    static SessionState state;
    return state;
}

// Every statement of the engine's connection draws on one wait for other
// writers (WaitForOtherWriter).
int WaitForOtherWriterOfSession(void* state, int /*attempt*/)
{
    return WaitForOtherWriter(&static_cast<SessionState*>(state)->busyWaitedMs);
}

std::string DisplayPath(const std::string& hostPath)
{
    if (std::optional<std::string> sjis = cp932::FromUtf8(hostPath)) {
        return *sjis;
    }
    return "（ファイル名に表示できない文字があります）";
}

}  // namespace

int WaitForOtherWriter(int* waitedMs)
{
    // The wait is a budget for all the statements that share waitedMs: once
    // it is spent, a ledger that stays locked fails each later statement at
    // once, so a run on a locked ledger ends within seconds instead of
    // waiting again and again.
    constexpr int kBusyTimeoutMs = 5000;
    constexpr int kBusyPollMs = 20;
    if (*waitedMs >= kBusyTimeoutMs) {
        return 0;
    }
    usleep(kBusyPollMs * 1000);
    *waitedMs += kBusyPollMs;
    return 1;
}

std::uint64_t ConnectionSerial()
{
    return State().serial;
}

void UseSessionWait(sqlite3* db)
{
    sqlite3_busy_handler(db, WaitForOtherWriterOfSession, &State());
}

sqlite3* Database()
{
    return State().db;
}

int OpenDatabase(const std::string& hostPath, std::string* userMessage)
{
    CloseDatabase();
    const std::string shown = DisplayPath(hostPath);
    if (access(hostPath.c_str(), F_OK) != 0) {
        *userMessage = "台帳ファイルが見つかりません。\n" + shown;
        return Failure(engine::kBadLedger, "ledger file not found: " + hostPath);
    }
    Connection connection;
    const int rc = connection.Open(hostPath, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX);
    sqlite3* const db = connection.Get();
    if (rc != SQLITE_OK) {
        const std::string reason = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        *userMessage = "台帳ファイルを開けません。\n" + shown;
        return Failure(engine::kBadLedger, reason);
    }
    State().busyWaitedMs = 0;
    sqlite3_busy_handler(db, WaitForOtherWriterOfSession, &State());

    std::string missingTable;
    const int check = CheckLedgerTables(db, &missingTable);
    if (check != 0) {
        const std::string reason = sqlite3_errmsg(db);
        if (check == SQLITE_NOTADB) {
            *userMessage = "指定されたファイルは台帳ではありません（データベースではありません）。\n" + shown;
        } else if (!missingTable.empty()) {
            *userMessage = "指定されたファイルは台帳ではありません（" + missingTable + " 表がありません）。\n" + shown;
        } else {
            *userMessage = "台帳ファイルを読めません。\n" + shown;
        }
        return Failure(engine::kBadLedger, missingTable.empty() ? reason : "missing table " + missingTable);
    }
    std::string problem;
    if (CheckLedgerColumns(db, &problem) != SQLITE_OK) {
        const std::string reason = problem.empty() ? sqlite3_errmsg(db) : problem;
        *userMessage = problem.empty() ? "台帳ファイルを読めません。\n" + shown
                                       : "台帳の表の形式が正しくありません（" + problem + "）。\n" + shown;
        return Failure(engine::kBadLedger, problem.empty() ? reason : "the ledger's tables are not as made: " + problem);
    }
    if (UpgradeSchema(db) != SQLITE_OK || RegisterJournalLineBatch(db, nullptr) != SQLITE_OK) {
        const std::string reason = sqlite3_errmsg(db);
        *userMessage = "台帳ファイルを現在の形式に更新できません。\n" + shown;
        return Failure(engine::kBadLedger, "cannot upgrade the ledger: " + reason);
    }
    State().db = connection.Release();
    ++State().serial;
    return 0;
}

void CloseDatabase()
{
    SessionState& state = State();
    if (state.db != nullptr) {
        AbandonReadSpans();
        sqlite3_close_v2(state.db);
        state.db = nullptr;
    }
}

bool ReadStamp(std::uint64_t stamp[3])
{
    sqlite3* db = State().db;
    if (db == nullptr) {
        return false;
    }
    bool reading = InReadSpan();
    for (sqlite3_stmt* stmt = sqlite3_next_stmt(db, nullptr); stmt != nullptr; stmt = sqlite3_next_stmt(db, stmt)) {
        if (sqlite3_stmt_busy(stmt)) {
            reading = true;
            break;
        }
    }
    if (!reading) {
        return false;
    }
    // With the read lock held the pager's counter is current; it changes with
    // every commit, of this connection or another.
    unsigned int version = 0;
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_DATA_VERSION, &version) != SQLITE_OK) {
        return false;
    }
    stamp[0] = State().serial;
    stamp[1] = version;
    stamp[2] = static_cast<std::uint64_t>(sqlite3_total_changes64(db));
    return true;
}

void SetFailureDetail(std::string_view utf8)
{
    State().pendingDetail.assign(utf8);
}

int Failure(int code)
{
    SessionState& state = State();
    state.failureCode = code;
    state.failureDetail = std::move(state.pendingDetail);
    state.pendingDetail.clear();
    return code;
}

int Failure(int code, std::string_view utf8Detail)
{
    SetFailureDetail(utf8Detail);
    return Failure(code);
}

std::string FailureDetailFor(int code)
{
    const SessionState& state = State();
    return state.failureCode == code ? state.failureDetail : std::string();
}

}  // namespace ledger
