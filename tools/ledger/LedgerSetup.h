// Setting up a company in a ledger from what a user writes: the company data
// with its tax settings and the user who selects it, and the chart of
// accounts, departments and fixed assets from CSV files (`mizunara ledger
// company`, `accounts`, `departments`, `assets`; docs/formats.md has the
// columns).
//
// Each call is one transaction: on any error nothing changes, and every
// error is reported (for a file, with its line number).
#pragma once

#include <string>
#include <vector>

namespace ledger {

struct CompanySetup {
    std::string dataId;       // 1 to 15 bytes, UTF-8
    int dataNo = 1;           // the number a user selects the data by
    std::string name;         // the company's name, UTF-8
    int periodFrom = 0;       // the accounting period, yyyymmdd; its last day gives the closing day
    int periodTo = 0;
    int interim = 0;          // 1: the data has an interim settlement
    int dataKind = 0;         // 99: past-results data
    int entityKind = 0;       // 0 corporation, 3 individual (1 and 4 too)
    int incomeCategory = 0;   // individuals: 1 business, 2 real estate, 3 several kept apart by department
    int taxClass = 2;         // 0 exempt, 1 simplified, 2 general taxation
    int rounding = 0;         // 0, 1 or 2
    int deductionMethod = 0;  // general taxation: 0 individual correspondence, 1 lump-sum proportional
    int mainBusinessType = 0; // simplified taxation: 0 none, 1 to 6
    int taxInclusive = 0;     // 1: tax-inclusive bookkeeping
    std::string user = "USR01";  // selects the data and becomes the ledger's current user
};

// Adds the company data (or replaces the one of the same data id) with its
// tax settings, and makes the user select it. 0 on success.
int SetUpCompany(const std::string& dbPath, const CompanySetup& company, std::vector<std::string>* errors);

enum class SetupTable { kAccounts, kDepartments, kFixedAssets };

// Adds the rows of a CSV file to a table of the data dataId. 0 on success
// with *added the number of rows.
int ImportSetupCsv(const std::string& dbPath, const std::string& dataId, SetupTable table,
                   const std::string& csvPath, int* added, std::vector<std::string>* errors);

}  // namespace ledger
