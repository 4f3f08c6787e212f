// The content of the bundled sample ledgers.
#pragma once

#include <string>
#include <string_view>

struct sqlite3;

namespace ledger {

// Fills a new, empty ledger (its tables exist) with a sample's rows; the
// ledger's file path gives its settings folder. A SQLite result code.
using LedgerSampleFiller = int (*)(sqlite3* db, const std::string& hostPath);

// The filler of a sample, or nullptr for an unknown name.
LedgerSampleFiller FindSampleFiller(std::string_view name);

// The Windows form (UTF-8) of the folder that holds the ledger, with a
// trailing backslash, so that runs keep their settings file next to the
// ledger; empty when the drive map does not reach that folder.
std::string SettingsFolderOf(const std::string& hostPath);

// The rows every sample shares: engine settings (current user USR01, the
// settings folder of the ledger at hostPath) and USR01 selecting data
// number 1. A SQLite result code.
int FillCommonRows(sqlite3* db, const std::string& hostPath);

}  // namespace ledger
