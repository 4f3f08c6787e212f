// The departments of a data (the department table) as department records.
#pragma once

#include <vector>

#include "engine/StBUMONINFO.h"
#include "ledger/DataScope.h"

namespace ledger {

// Every department of the data in code order. 0, kStorageError, or
// kBadValue for a value that does not fit its record field.
int ReadDepartments(const DataScope& scope, std::vector<StBUMONINFO>* departments);

}  // namespace ledger
