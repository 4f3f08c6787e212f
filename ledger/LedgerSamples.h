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

}  // namespace ledger
