// The accounts of a data (the account table) as the account set and the
// account and tax rules hand them out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/KamokuRecords.h"
#include "ledger/DataScope.h"

namespace ledger {

struct AccountRow {
    StKAMOKUINFO info{};  // filled: ID, code, name, exclusion flag, class code, parent, total line, balance side
    std::uint8_t exclude2 = 0;
};

// Hands every account of the data to `each`, in account ID order, without
// keeping them (a chart of a million accounts costs one row at a time).
// `each` answers 0 to go on, or a code that ends the reading. 0, the code of
// `each`, kStorageError, or kBadValue for a value that does not fit its
// record field.
int ForEachAccount(const DataScope& scope, const std::function<int(const AccountRow&)>& each);

// The number of accounts of the data, for a caller that sizes its storage
// once; 0 or kStorageError.
int CountAccounts(const DataScope& scope, std::size_t* count);

// Every account of the data in account ID order. 0, kStorageError, or
// kBadValue for a value that does not fit its record field.
int ReadAccounts(const DataScope& scope, std::vector<AccountRow>* accounts);

// The account part of an account total record (everything but the totals).
void FillKamokuSum(const AccountRow& account, StKAMOKUSUMINFO* record);

}  // namespace ledger
