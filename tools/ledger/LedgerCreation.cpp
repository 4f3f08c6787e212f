/*
 * Creates a new SQLite ledger file without ever replacing an existing one. The name is first
 * claimed as an empty file, which is then opened through Connection and given the schema, and,
 * when a sample is named, filled by that sample's filler. On any failure after the claim, the file
 * is removed again.
 */
#include "tools/ledger/LedgerCreation.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "ledger/Connection.h"
#include "ledger/LedgerSchema.h"
#include "tools/ledger/LedgerSamples.h"

namespace ledger {

int CreateLedger(const std::string& hostPath, std::string_view sampleName, std::string* error)
{
    LedgerSampleFiller filler = nullptr;
    if (!sampleName.empty()) {
        // The sample is looked up before the file is made, so an unknown name leaves nothing on
        // disk; the error lists every bundled sample name.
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
        // errno is saved at once, before any further call could change it, and EEXIST gets its own
        // message.
        const int osError = errno;
        *error = osError == EEXIST ? hostPath + " already exists; a new ledger is never written over a file"
                                   : "cannot create " + hostPath + ": " + std::strerror(osError);
        return 1;
    }
    // The descriptor only claimed the name; SQLite opens the empty file itself and treats a
    // zero-length file as a new database.
    close(fd);

    int rc = SQLITE_OK;
    {
        // The connection lives in this block, so it is closed before unlink removes the file.
        Connection db;
        rc = db.Open(hostPath, SQLITE_OPEN_READWRITE);
        if (rc == SQLITE_OK) {
            rc = CreateSchema(db.Get());
        }
        if (rc == SQLITE_OK && filler != nullptr) {
            rc = filler(db.Get(), hostPath);
        }
        // When the open itself failed there may be no handle, so the generic text for the code
        // from sqlite3_errstr is used instead.
        if (rc != SQLITE_OK) {
            *error = "cannot create the ledger " + hostPath + ": " +
                     (db.Get() != nullptr ? sqlite3_errmsg(db.Get()) : sqlite3_errstr(rc));
        }
    }
    if (rc != SQLITE_OK) {
        // Only a file this call created is removed, since O_EXCL refused any file that was already
        // there.
        unlink(hostPath.c_str());
        return 1;
    }
    return 0;
}

}  // namespace ledger
