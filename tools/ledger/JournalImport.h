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
// closing 0, 15 or 18.
//
// What the return is summed from is checked, so that no line is left out
// of it unseen:
// - accounts by their code, else by their id, else by their name (each
//   only when it names one account of the data); departments by code;
// - rates as percents (3, 5, 8, 10, also "8%") or in hundredths of a
//   percent (300, 500, 800, 1000): a number below 100 or with "%" is a
//   percent; a side whose tax class the return sums needs a rate;
// - tax classes those of the engine (0-29, 31-37, 41-48), business types
//   0-6, dates inside one of the data's accounting periods;
// - a line's two sides balance: debit amount + debit tax equals credit
//   amount + credit tax (the amount excludes the tax). A side without
//   account, amount and tax is absent: such a line is one side of a
//   compound entry and is not checked.
//
// All rows go in one transaction: when any row is bad, nothing is imported
// and every bad row is reported with its line number in the file. A line or
// a record (with its quoted line ends) over 1 MiB and a cell over 64 KiB
// are bad; messages show at most 40 bytes of a cell.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace ledger {

// Amounts in 1/10000 yen.
struct ImportedSides {
    std::int64_t sides = 0;  // journal sides (a line has up to two)
    std::int64_t amount = 0;
    std::int64_t tax = 0;
};

struct ImportedMonth {
    std::int64_t lines = 0;
    std::int64_t debit = 0;   // amounts and taxes of the debit sides
    std::int64_t credit = 0;  // the same of the credit sides
};

// What was imported, for a user to check against their books.
struct JournalImportSummary {
    std::map<int, ImportedMonth> months;     // by yyyymm of the line's date
    std::map<int, ImportedSides> rates;      // by rate (800 = 8 %); sides with a rate
    std::map<int, ImportedSides> taxClasses; // by tax class; every side present
    std::int64_t debit = 0;                  // amounts and taxes of all debit sides
    std::int64_t credit = 0;
};

struct JournalImportResult {
    int imported = 0;                 // journal lines written
    std::vector<std::string> errors;  // UTF-8, each naming the file's line number where it has one
    JournalImportSummary summary;     // of the lines written
};

// The rate of a cell as a user writes it ("8", "8%", "800"), in hundredths
// of a percent; nothing when it is none of 0, 3, 5, 8 and 10 %.
std::optional<int> ParseJournalRate(const std::string& text);

// True for the tax classes the engine knows.
bool IsKnownTaxClass(int taxClass);

// Imports the CSV file at csvPath into the data dataId (UTF-8) of the ledger
// at dbPath. 0 when every row was imported; non-zero (with errors) when
// nothing was.
// progress, when given, is called now and then with the rows read so far.
int ImportJournalCsv(const std::string& dbPath, const std::string& dataId, const std::string& csvPath,
                     JournalImportResult* result, const std::function<void(std::int64_t rows)>& progress = {});

}  // namespace ledger
