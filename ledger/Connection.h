// An open SQLite database handle owned for its lifetime. Every part of the
// ledger and its tools that opens a database of its own holds it in one of
// these, so that no failure path can leave a handle open.
#pragma once

#include <string>

struct sqlite3;

namespace ledger {

class Connection {
public:
    Connection() = default;
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    Connection(Connection&& other) noexcept;
    Connection& operator=(Connection&& other) noexcept;

    // Opens hostPath (UTF-8) with the sqlite3_open_v2 flags given, closing
    // what was open before. SQLITE_OK or the error code; on failure Message()
    // says why (the handle SQLite leaves behind is kept for that and closed
    // with this object).
    int Open(const std::string& hostPath, int flags);

    sqlite3* Get() const { return m_db; }
    explicit operator bool() const { return m_db != nullptr; }
    // The database's last message, or "out of memory" when no handle exists.
    std::string Message() const;
    // Closes the handle now (sqlite3_close_v2); the object is empty after.
    void Close();
    // Hands the handle over to a caller that keeps it beyond this object
    // (the engine's session connection); the object is empty after.
    sqlite3* Release();

private:
    sqlite3* m_db = nullptr;
};

}  // namespace ledger
