// The accounts of a data (the account table) as the account set and the
// account and tax rules hand them out.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/KamokuRecords.h"
#include "ledger/DataScope.h"

namespace ledger {

struct AccountRow {
    StKAMOKUINFO info{};  // filled: ID, code, name, exclusion flag, class code, parent, total line, balance side
    std::uint8_t exclude2 = 0;
};

// Every account of the data in account ID order. 0, kStorageError, or
// kBadValue for a value that does not fit its record field.
int ReadAccounts(const DataScope& scope, std::vector<AccountRow>* accounts);

// The account part of an account total record (everything but the totals).
void FillKamokuSum(const AccountRow& account, StKAMOKUSUMINFO* record);

}  // namespace ledger
