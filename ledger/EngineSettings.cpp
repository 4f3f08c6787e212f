/*
 * Looks up one engine_setting row by key on the session's database. When no row matches, the value
 * is left empty.
 */
#include "ledger/EngineSettings.h"

#include <sqlite3.h>

#include "engine/EngineTypes.h"
#include "ledger/LedgerSession.h"
#include "ledger/Statement.h"

namespace ledger {

int ReadEngineSetting(std::string_view key, std::optional<std::string>* value)
{
    // Reset first, so a caller sees nullopt on every failure as well as for a missing key.
    value->reset();
    sqlite3* db = Database();
    if (db == nullptr) {
        return Failure(engine::kNotConnected, "not connected");
    }
    Statement stmt(db, "SELECT value FROM engine_setting WHERE key = ?1");
    if (!stmt.Valid()) {
        return Failure(engine::kStorageError);
    }
    stmt.Bind(1, key);
    const int rc = stmt.Step();
    if (rc == SQLITE_ROW) {
        *value = std::string(stmt.Text(0));
        return 0;
    }
    // No row (SQLITE_DONE) is success without a value; any other step result is a storage error.
    return rc == SQLITE_DONE ? 0 : Failure(engine::kStorageError);
}

}  // namespace ledger
