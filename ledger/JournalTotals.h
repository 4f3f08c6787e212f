// The totals the ledger keeps of its journal, so that the engine's account,
// tax and line-count queries never read the journal line by line.
//
// Four tables, kept right by SQLite triggers whatever writes the journal or
// the company data (the engine, mizunara, the sqlite3 command):
//   journal_period          per data: period, closing day and the number of
//                           the first accounting month (from company_data,
//                           its first row in seq order);
//   journal_account_total   per data, department, account and month kind:
//                           debit and credit amounts, taxes and side counts;
//   journal_tax_total       per data, rate, account and month kind: the same
//                           for sides of tax class 1 or 2 only;
//   journal_line_total      per data, month kind and the tax class, rate and
//                           business type of both sides: line counts, the
//                           amounts and taxes of both sides, and the sum of
//                           each side's 5 % of its amount, truncated toward
//                           zero side by side (what a transfer of securities
//                           counts).
// The month kind of a line is 1..12 (its accounting month within the
// period), 15 or 18 (interim or year-end closing line) or 0 (dated outside
// the period, or no company data for it). A change of a data's period
// recomputes that data's totals.
#pragma once

#include <string>

struct sqlite3;

namespace ledger {

// What an insert onto a journal line that exists already is told, by the
// journal's trigger and by a bulk writer that inserts without it.
inline constexpr const char* kJournalLineExists =
    "the journal line exists already: change it with UPDATE, or DELETE it first";

// Places of the period values in a month-kind expression: SQL texts, either
// columns of journal_period or bound parameters.
struct PeriodSql {
    std::string from;
    std::string to;
    std::string closingDay;
    std::string firstMonth;
};

// The SQL expression of the month kind of a journal line with the given
// date and closing texts under a period.
std::string MonthKindSql(const std::string& date, const std::string& closing, const PeriodSql& period);

// Creates the totals tables, their triggers and the journal's date index,
// and computes the totals of every data already in the ledger. Runs inside
// the caller's transaction. SQLITE_OK or an SQLite code.
int CreateJournalTotals(sqlite3* db);

// Creates the totals as CreateJournalTotals does unless the ledger has them
// in their current form already (a ledger made by an older version has none,
// or line totals without the per-side 5 %). Runs inside the caller's
// transaction. SQLITE_OK or an SQLite code.
int UpdateJournalTotals(sqlite3* db);

// Writing many journal lines at once. Keeping the totals line by line costs
// several index searches per line; a bulk writer instead sets the triggers
// aside inside its own write transaction, writes the lines, adds their
// totals at once (JournalTotalsBatch.h) and puts the triggers back. Other
// connections never see the ledger without its triggers or the lines
// without their totals: all of it lives in the caller's transaction, which
// commits only after ResumeJournalTriggers.
//
//   BEGIN IMMEDIATE; SuspendJournalTriggers; INSERT lines (each added to a
//   JournalTotalsBatch); JournalTotalsBatch::Write; ResumeJournalTriggers; COMMIT
//
// Nothing but those inserts may change the journal, company_data or
// journal_period in between; the caller rolls back when a step fails.
// SQLITE_OK or an SQLite code.
int SuspendJournalTriggers(sqlite3* db);

// Creates the triggers again, as CreateJournalTotals made them.
int ResumeJournalTriggers(sqlite3* db);

}  // namespace ledger
