/*
 * Implements the owning SQLite handle. Every path that replaces or drops the handle goes through
 * Close. Moves leave the source empty, so only one object ever closes a given handle.
 */
#include "ledger/Connection.h"

#include <sqlite3.h>

#include <utility>

namespace ledger {

Connection::~Connection()
{
    Close();
}

Connection::Connection(Connection&& other) noexcept : m_db(std::exchange(other.m_db, nullptr)) {}

Connection& Connection::operator=(Connection&& other) noexcept
{
    if (this != &other) {
        Close();
        m_db = std::exchange(other.m_db, nullptr);
    }
    return *this;
}

int Connection::Open(const std::string& hostPath, int flags)
{
    // Closes first, so reopening never leaks the previous handle.
    Close();
    return sqlite3_open_v2(hostPath.c_str(), &m_db, flags, nullptr);
}

std::string Connection::Message() const
{
    return m_db != nullptr ? sqlite3_errmsg(m_db) : "out of memory";
}

sqlite3* Connection::Release()
{
    return std::exchange(m_db, nullptr);
}

void Connection::Close()
{
    sqlite3_close_v2(std::exchange(m_db, nullptr));
}

}  // namespace ledger
