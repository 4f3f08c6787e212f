// Ledgers of a generated company with a journal of any size, for
// benchmarks: a chart of about 150 accounts with total lines in every
// group the refund statements read, 20 departments, fixed assets, and
// journal lines of every kind a trading company books (sales, purchases,
// expenses, returns, exempt and non-taxable sales, securities, bad debts,
// imports, transfers, closing entries), at 8 % mostly and some at the old
// rates 5 % and 3 %; never at 10 % nor in the undetermined import classes,
// so that a run goes through to the report.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace ledger {

struct GeneratedLedger {
    std::int64_t lines = 0;
    // "corporation" (general taxation, April to March, tax excluded) or
    // "individual" (simplified taxation with business types, calendar
    // year, tax included, incomes kept apart by department).
    std::string kind = "corporation";
    std::uint64_t seed = 1;  // the same seed gives the same ledger
    // Called now and then with the journal lines written so far and lines.
    std::function<void(std::int64_t done, std::int64_t total)> progress = nullptr;
};

// Creates the ledger file at hostPath (which must not exist). 0, or
// non-zero with the reason (UTF-8) in *error and no file left behind.
int GenerateLedger(const std::string& hostPath, const GeneratedLedger& options, std::string* error);

}  // namespace ledger
