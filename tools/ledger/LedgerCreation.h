// Making new ledger files: empty, or filled with a bundled sample company.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace ledger {

struct LedgerSample {
    std::string_view name;         // e.g. "corporation"
    std::string_view description;  // UTF-8, one line
};

// The bundled samples, in a fixed order.
const std::vector<LedgerSample>& LedgerSamples();

// Creates a new ledger file at hostPath (UTF-8), with every table and, when
// sampleName is not empty, the sample's content. An existing file is never
// touched. 0 on success; otherwise non-zero with the reason (UTF-8) in
// *error, and no file is left behind.
int CreateLedger(const std::string& hostPath, std::string_view sampleName, std::string* error);

}  // namespace ledger
