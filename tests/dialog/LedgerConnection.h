// A new ledger with the two engine folders set, connected for the lifetime
// of the object, so that the engine's file manager answers.
#pragma once

#include <sqlite3.h>

#include <stdexcept>
#include <string>

#include "engine/ClAccConnect.h"
#include "ledger/LedgerSchema.h"
#include "tests/support/TestSupport.h"

namespace dialogtest {

class LedgerConnection {
public:
    // Folders in Windows form (ASCII here).
    LedgerConnection(const std::string& hostPath, const std::string& outputFolder, const std::string& settingsFolder)
        : m_path(hostPath), m_env("LEDGER_DB", hostPath)
    {
        sqlite3* db = nullptr;
        if (sqlite3_open(hostPath.c_str(), &db) != SQLITE_OK || ledger::CreateSchema(db) != SQLITE_OK) {
            sqlite3_close(db);
            throw std::runtime_error("cannot create the test ledger");
        }
        sqlite3_close(db);
        SetSetting("output_folder", outputFolder);
        SetSetting("settings_folder", settingsFolder);
        if (ClAccConnect::Inst()->Initiate() != 0) {
            throw std::runtime_error("cannot connect the test ledger");
        }
    }

    ~LedgerConnection()
    {
        ClAccConnect::Inst()->Terminate();
        ClAccConnect::Inst()->Release();
    }

    LedgerConnection(const LedgerConnection&) = delete;
    LedgerConnection& operator=(const LedgerConnection&) = delete;

    // Sets an engine_setting value (ASCII, no quotes).
    void SetSetting(const std::string& key, const std::string& value) const
    {
        testsupport::ExecSql(m_path, "INSERT OR REPLACE INTO engine_setting(key, value) VALUES('" + key + "', '" +
                                         value + "')");
    }

private:
    std::string m_path;
    testsupport::ScopedEnv m_env;
};

}  // namespace dialogtest
