/*
 * Makes a new ledger file at hostPath. It checks the sample name, creates the file exclusively,
 * has SQLite build the schema in it and, when a sample is named, fills it. The function returns 0,
 * or 1 with the reason in *error. A failure after the file exists deletes the file again.
 */
#include "ledger/LedgerCreation.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "ledger/LedgerSamples.h"
#include "ledger/LedgerSchema.h"

namespace ledger {

namespace {

// Owns an open database handle.
class Handle {
public:
    // sqlite3_close_v2 does nothing with a null handle, so a failed open is covered.
    ~Handle() { sqlite3_close_v2(m_db); }
    sqlite3** Out() { return &m_db; }
    sqlite3* Get() const { return m_db; }

private:
    sqlite3* m_db = nullptr;
};

}  // namespace

int CreateLedger(const std::string& hostPath, std::string_view sampleName, std::string* error)
{
    LedgerSampleFiller filler = nullptr;
    if (!sampleName.empty()) {
        filler = FindSampleFiller(sampleName);
        if (filler == nullptr) {
            *error = "unknown sample \"" + std::string(sampleName) + "\"; the samples are:";
            for (const LedgerSample& sample : LedgerSamples()) {
                *error += " " + std::string(sample.name);
            }
            return 1;
        }
    }

    // Creating the file exclusively: an existing ledger (or any other file)
    // is refused, even when another process creates it at the same moment.
    const int fd = open(hostPath.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (fd < 0) {
        const int osError = errno;
        *error = osError == EEXIST ? hostPath + " already exists; a new ledger is never written over a file"
                                   : "cannot create " + hostPath + ": " + std::strerror(osError);
        return 1;
    }
    close(fd);

    int rc = SQLITE_OK;
    {
        Handle db;
        // READWRITE without CREATE: the empty file just made opens as an empty database.
        rc = sqlite3_open_v2(hostPath.c_str(), db.Out(), SQLITE_OPEN_READWRITE, nullptr);
        if (rc == SQLITE_OK) {
            rc = CreateSchema(db.Get());
        }
        if (rc == SQLITE_OK && filler != nullptr) {
            rc = filler(db.Get(), hostPath);
        }
        // The message is read inside the block, before Handle closes the connection.
        // sqlite3_open_v2 usually sets a handle even when it fails, and sqlite3_errstr covers the
        // case where it does not.
        if (rc != SQLITE_OK) {
            *error = "cannot create the ledger " + hostPath + ": " +
                     (db.Get() != nullptr ? sqlite3_errmsg(db.Get()) : sqlite3_errstr(rc));
        }
    }
    if (rc != SQLITE_OK) {
        // This runs after the connection is closed, and removes only the file this call created.
        unlink(hostPath.c_str());
        return 1;
    }
    return 0;
}

}  // namespace ledger
