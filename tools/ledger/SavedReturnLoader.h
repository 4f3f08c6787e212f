// Putting a saved consumption-tax return into a ledger from its readable
// file (SavedReturnSheet.h), as the accounting application's return screen
// would save it: the data's earlier saved return is replaced as a whole.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tools/ledger/SavedReturnSheet.h"

namespace ledger {

// Replaces the saved return of the data in the ledger file at dbHostPath
// (UTF-8) with the sheet, in one transaction: the saved_return row and every
// saved_return_figure row of the data. 0 on success; otherwise non-zero with
// the reason (UTF-8) in *error and the ledger unchanged.
int StoreSavedReturn(const std::string& dbHostPath, std::string_view dataId, const SavedReturnSheet& sheet,
                     std::string* error);

// Reads the file at fileHostPath and stores it as the data's saved return.
// 0 on success, with *sheet holding what was stored; otherwise non-zero with
// one message per problem (UTF-8; "line N: ..." for refused lines) in
// *errors, and nothing stored.
int LoadSavedReturnFile(const std::string& dbHostPath, std::string_view dataId, const std::string& fileHostPath,
                        SavedReturnSheet* sheet, std::vector<std::string>* errors);

}  // namespace ledger
