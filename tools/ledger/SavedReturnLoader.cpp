/*
 * Reads a saved-return file, parses it into a sheet and writes it into an existing ledger as the
 * saved return of one company data. LoadSavedReturnFile checks that the path is a regular file and
 * reads all its bytes. It passes them to ParseSavedReturnSheet, refuses a sheet with neither
 * fields nor figures, and then calls StoreSavedReturn. StoreSavedReturn opens the ledger
 * read-write and checks its tables. Inside one transaction it confirms that the data exists,
 * deletes the data's old saved_return and saved_return_figure rows, and inserts the new ones.
 * Every failure returns before Commit, so nothing is committed.
 */
#include "tools/ledger/SavedReturnLoader.h"

#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "ledger/Connection.h"
#include "ledger/LedgerSchema.h"
#include "ledger/Statement.h"
#include "ledger/Transaction.h"

namespace ledger {

namespace {

// While another connection holds a lock, SQLite retries for up to this many milliseconds before a
// statement fails with SQLITE_BUSY.
constexpr int kBusyTimeoutMs = 5000;

// Runs a statement with the data identifier as its first parameter.
bool ExecForData(sqlite3* db, const char* sql, std::string_view dataId)
{
    Statement stmt(db, sql);
    if (!stmt.Valid())
        return false;
    stmt.Bind(1, dataId);
    // Success means the statement ran to completion; a statement that yields a row counts as a
    // failure.
    return stmt.Step() == SQLITE_DONE;
}

bool DataExists(sqlite3* db, std::string_view dataId, bool* exists)
{
    Statement stmt(db, "SELECT 1 FROM company_data WHERE data_id = ?1");
    if (!stmt.Valid())
        return false;
    stmt.Bind(1, dataId);
    const int rc = stmt.Step();
    *exists = rc == SQLITE_ROW;
    return rc == SQLITE_ROW || rc == SQLITE_DONE;
}

bool InsertCodes(sqlite3* db, std::string_view dataId, const SavedReturnSheet& sheet)
{
    const std::vector<SavedReturnField>& fields = SavedReturnFields();
    // The statement gets one column and one placeholder per field. With the fifteen fields, the
    // columns are data_id plus fifteen and the placeholders run ?1 to ?16.
    std::string columns = "data_id";
    std::string values = "?1";
    for (std::size_t i = 0; i < fields.size(); ++i) {
        columns += ", " + std::string(fields[i].column);
        values += ", ?" + std::to_string(i + 2);
    }
    const std::string sql = "INSERT INTO saved_return (" + columns + ") VALUES (" + values + ")";
    Statement stmt(db, sql.c_str());
    if (!stmt.Valid())
        return false;
    stmt.Bind(1, dataId);
    // Field i is bound at ?(i+2) because ?1 holds the data id, so the field table's order decides
    // which value lands in which column.
    for (std::size_t i = 0; i < fields.size(); ++i) {
        // A field the sheet does not name is stored as 0. If several entries share a name, the
        // last one wins.
        std::int64_t value = 0;
        for (const SavedReturnEntry& entry : sheet.fields) {
            if (entry.name == fields[i].name)
                value = entry.value;
        }
        stmt.Bind(static_cast<int>(i + 2), value);
    }
    return stmt.Step() == SQLITE_DONE;
}

bool InsertFigures(sqlite3* db, std::string_view dataId, const SavedReturnSheet& sheet)
{
    // Each figure becomes its own row with a freshly prepared statement. An empty figures list
    // inserts nothing and still succeeds.
    for (const SavedReturnEntry& entry : sheet.figures) {
        Statement stmt(db, "INSERT INTO saved_return_figure (data_id, name, amount) VALUES (?1, ?2, ?3)");
        if (!stmt.Valid())
            return false;
        stmt.Bind(1, dataId);
        stmt.Bind(2, entry.name);
        stmt.Bind(3, entry.value);
        if (stmt.Step() != SQLITE_DONE)
            return false;
    }
    return true;
}

}  // namespace

int StoreSavedReturn(const std::string& dbHostPath, std::string_view dataId, const SavedReturnSheet& sheet,
                     std::string* error)
{
    Connection db;
    // No file is created: the ledger must exist.
    if (db.Open(dbHostPath, SQLITE_OPEN_READWRITE) != SQLITE_OK) {
        *error = "cannot open the ledger " + dbHostPath + ": " + db.Message();
        return 1;
    }
    sqlite3_busy_timeout(db.Get(), kBusyTimeoutMs);
    std::string missingTable;
    // When a table is missing, its name is reported; otherwise SQLite's own message is used.
    const int check = CheckLedgerTables(db.Get(), &missingTable);
    if (check != SQLITE_OK) {
        *error = dbHostPath + " is no ledger: " + (missingTable.empty() ? db.Message() : "no table " + missingTable);
        return 1;
    }

    // The existence check runs inside the transaction, so it and the replacement work on the same
    // state of the ledger.
    Transaction transaction(db.Get());
    if (transaction.Begin() != SQLITE_OK) {
        *error = "cannot write to the ledger " + dbHostPath + ": " + db.Message();
        return 1;
    }
    bool exists = false;
    if (!DataExists(db.Get(), dataId, &exists)) {
        *error = "cannot read the ledger " + dbHostPath + ": " + db.Message();
        return 1;
    }
    if (!exists) {
        *error = "the ledger has no company data " + std::string(dataId);
        return 1;
    }
    // The || chain stops at the first failing step, and Commit is then never reached. The figures
    // are deleted before the saved_return row, and the new row is inserted before its figures.
    if (!ExecForData(db.Get(), "DELETE FROM saved_return_figure WHERE data_id = ?1", dataId) ||
        !ExecForData(db.Get(), "DELETE FROM saved_return WHERE data_id = ?1", dataId) ||
        !InsertCodes(db.Get(), dataId, sheet) || !InsertFigures(db.Get(), dataId, sheet) ||
        transaction.Commit() != SQLITE_OK) {
        *error = "cannot store the saved return in " + dbHostPath + ": " + db.Message();
        return 1;
    }
    return 0;
}

int LoadSavedReturnFile(const std::string& dbHostPath, std::string_view dataId, const std::string& fileHostPath,
                        SavedReturnSheet* sheet, std::vector<std::string>* errors)
{
    // Only this call's messages are returned.
    errors->clear();
    std::error_code status;
    // The error_code overload does not throw. A missing path, a directory or a status that cannot
    // be read all give false here.
    if (!std::filesystem::is_regular_file(fileHostPath, status)) {
        errors->push_back(fileHostPath + " is no file that can be read");
        return 1;
    }
    // Binary mode keeps the bytes as they are, including any byte-order mark and CR before LF; the
    // parser deals with both.
    std::ifstream in(fileHostPath, std::ios::binary);
    if (!in) {
        errors->push_back("cannot read " + fileHostPath);
        return 1;
    }
    std::ostringstream content;
    content << in.rdbuf();
    // bad() is set only by a read failure, not by reaching the end of the file.
    if (in.bad()) {
        errors->push_back("cannot read " + fileHostPath);
        return 1;
    }
    if (!ParseSavedReturnSheet(content.str(), sheet, errors))
        return 1;
    // An empty file is far more likely a mistake than a wish to clear the
    // saved return.
    if (sheet->fields.empty() && sheet->figures.empty()) {
        errors->push_back(fileHostPath + " holds no codes, dates or figures");
        return 1;
    }
    std::string error;
    // A storing failure becomes the single message in *errors.
    if (StoreSavedReturn(dbHostPath, dataId, *sheet, &error) != 0) {
        errors->push_back(error);
        return 1;
    }
    return 0;
}

}  // namespace ledger
