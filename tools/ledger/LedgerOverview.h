// What a ledger holds, for a person to read (`mizunara ledger show DB`):
// the current user and who selects what, every company data with its
// period and tax settings, and per data the number of accounts,
// departments and fixed assets, the journal lines per month and the sides
// per rate, and whether a saved return is there.
#pragma once

#include <string>

namespace ledger {

// The overview as UTF-8 text; 0 on success, else non-zero with the reason
// in *error.
int DescribeLedger(const std::string& dbPath, std::string* text, std::string* error);

}  // namespace ledger
