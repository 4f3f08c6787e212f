// A prepared SQLite statement owned for its lifetime, with the bindings and
// column reads the engine and the ledger tools need. With Connection and
// Transaction it is the one set of SQLite owners of the ledger.
#pragma once

#include <cstdint>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace ledger {

class Statement {
public:
    // Prepares sql on db; Valid() is false when that fails (or db is null),
    // and the database's message is kept as the failure detail.
    Statement(sqlite3* db, const char* sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool Valid() const { return m_stmt != nullptr; }
    void Bind(int index, std::string_view utf8);
    void Bind(int index, std::int64_t value);
    void BindNull(int index);
    // Binds a pointer that only an application function asking for the same
    // type name can see (sqlite3_bind_pointer); the caller keeps it alive.
    void BindPointer(int index, void* pointer, const char* type);
    // SQLITE_ROW, SQLITE_DONE or an error code (the detail is kept).
    int Step();
    // Makes the statement ready to run again; the bindings stay.
    void Reset();
    // The prepared statement, for the few calls not wrapped here.
    sqlite3_stmt* Get() const { return m_stmt; }

    bool IsNull(int column) const;
    // An integer column: false when it holds a text, a blob or a real number
    // that is no whole number; NULL reads as 0.
    bool Integer(int column, std::int64_t* value) const;
    // The integer of a column that can hold nothing else (an INTEGER NOT
    // NULL column of a STRICT table), without the checks of Integer.
    std::int64_t Int64(int column) const;
    // A text column as UTF-8 (empty for NULL).
    std::string_view Text(int column) const;

private:
    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_stmt = nullptr;
};

}  // namespace ledger
