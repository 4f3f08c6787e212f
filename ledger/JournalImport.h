// Importing journal lines from a CSV file into one company data of a ledger
// (`mizunara ledger import-journal`).
//
// The file is UTF-8 (a byte order mark is skipped) when it is valid UTF-8
// throughout, else Shift_JIS (code page 932). The first row names the
// columns, in any order, by the journal's column names: line_no and date
// are required; closing, debit_account, debit_department, debit_amount,
// debit_tax, debit_tax_class, debit_rate, debit_business_type, the same
// for credit_, and memo are optional (0, or empty for memo). Cells follow
// RFC 4180 (commas, double quotes). Amounts and taxes are yen with up to
// four decimals ("-1234.5678"); dates yyyymmdd, yyyy-mm-dd or yyyy/mm/dd;
// rates hundredths of a percent (800 for 8 %); closing 0, 15 or 18.
// Accounts and departments other than 0 must exist in the data.
//
// All rows go in one transaction: when any row is bad, nothing is imported
// and every bad row is reported with its line number in the file. A line or
// a record (with its quoted line ends) over 1 MiB and a cell over 64 KiB
// are bad; messages show at most 40 bytes of a cell.
#pragma once

#include <string>
#include <vector>

namespace ledger {

struct JournalImportResult {
    int imported = 0;                 // journal lines written
    std::vector<std::string> errors;  // UTF-8, each naming the file's line number where it has one
};

// Imports the CSV file at csvPath into the data dataId (UTF-8) of the ledger
// at dbPath. 0 when every row was imported; non-zero (with errors) when
// nothing was.
int ImportJournalCsv(const std::string& dbPath, const std::string& dataId, const std::string& csvPath,
                     JournalImportResult* result);

}  // namespace ledger
