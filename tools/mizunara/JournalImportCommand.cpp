/*
 * Implements the command that imports journal lines from a CSV file into a ledger's data. It
 * checks the arguments and runs ledger::ImportJournalCsv while a terminal progress display reports
 * the rows read. On failure it lists every error; on success it prints the number of lines
 * imported and a summary by month, rate and tax class. Amounts come in 1/10000 yen and are
 * formatted by Yen. Rates come in hundredths of a percent and are formatted by RateText.
 */
#include "tools/mizunara/JournalImportCommand.h"

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>

#include "tools/ledger/JournalImport.h"
#include "tools/mizunara/ExitCodes.h"
#include "tools/mizunara/TerminalProgress.h"

namespace {

using mizunara::kExitFailure;
using mizunara::kExitUsage;
constexpr const char* kCommand = "mizunara ledger import-journal";

// The usage goes to stderr after a usage error and to stdout when it was asked for with --help.
void PrintUsage(std::FILE* out = stderr)
{
    std::fputs(
        "usage:\n"
        "  mizunara ledger import-journal DB DATA_ID FILE.csv\n"
        "    FILE.csv (UTF-8 or Shift_JIS): a header row naming the columns, in any order,\n"
        "    then one journal line a row; a file with a bad row is refused whole\n"
        "  columns (docs/formats.md has the codes):\n"
        "    line_no          required; the line's number, unique in the data\n"
        "    date             required; yyyymmdd, yyyy-mm-dd or yyyy/mm/dd, inside a period\n"
        "    closing          0 (default), 15 interim or 18 year-end closing line\n"
        "    debit_account    account code (else id, else name); empty: no account\n"
        "    debit_department department code; empty or 0: none\n"
        "    debit_amount     yen without the tax, up to four decimals (1080, -12.5)\n"
        "    debit_tax        consumption tax in yen\n"
        "    debit_tax_class  0-29, 31-37, 41-48 (1 taxable sales, 21 taxable purchases...)\n"
        "    debit_rate       8, 8%, 5, 3, 10 (percent) or 800, 500, 300, 1000\n"
        "    debit_business_type  0-6\n"
        "    credit_...       the same for the credit side\n"
        "    memo             the line's description\n"
        "  debit amount + tax must equal credit amount + tax when both sides are given\n"
        "example:\n"
        "  line_no,date,debit_account,debit_amount,credit_account,credit_amount,credit_tax,credit_tax_class,credit_rate\n"
        "  1,2025-04-10,111,108000,511,100000,8000,1,8%\n"
        "  mizunara ledger import-journal out/ledger.db C2025 journal.csv\n",
        out);
}

// 1/10000 yen as yen with thousands separators and the decimals it has.
std::string Yen(std::int64_t units)
{
    // Examples: -12345678 gives "-1,234.5678", 10800000 gives "1,080", and 5000 gives "0.5".
    const bool negative = units < 0;
    // Negating in unsigned arithmetic also handles INT64_MIN, which has no positive int64
    // counterpart.
    const std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(units) : static_cast<std::uint64_t>(units);
    const std::string digits = std::to_string(magnitude / 10000);
    std::string text = negative ? "-" : "";
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A separator goes before each digit whose count of remaining digits is a multiple of
        // three. With "1234" that is before the '2'.
        if (i > 0 && (digits.size() - i) % 3 == 0) {
            text += ',';
        }
        text += digits[i];
    }
    if (const std::uint64_t fraction = magnitude % 10000; fraction != 0) {
        std::string digits = std::to_string(fraction);
        // The fraction is padded to four digits before trailing zeros are dropped. For example, 50
        // becomes "0050", then ".005", which is 0.005 yen.
        digits = std::string(4 - digits.size(), '0') + digits;
        while (digits.back() == '0') {
            digits.pop_back();
        }
        text += "." + digits;
    }
    return text;
}

std::string RateText(int rate)
{
    char text[32];
    // Examples: 800 prints "8 %" and 1050 prints "10.50 %".
    if (rate % 100 == 0) {
        std::snprintf(text, sizeof text, "%d %%", rate / 100);
    } else {
        std::snprintf(text, sizeof text, "%d.%02d %%", rate / 100, rate % 100);
    }
    return text;
}

void PrintImportSummary(const ledger::JournalImportSummary& summary, std::FILE* out)
{
    std::fprintf(out, "by month:\n  %-7s %9s %22s %22s\n", "month", "lines", "debit", "credit");
    for (const auto& [month, totals] : summary.months) {
        // Months are keyed yyyymm, so 202504 prints as 2025-04.
        std::fprintf(out, "  %04d-%02d %9lld %22s %22s\n", month / 100, month % 100,
                     static_cast<long long>(totals.lines), Yen(totals.debit).c_str(), Yen(totals.credit).c_str());
    }
    // name is a generic parameter, so the same table layout serves both the rate formatter and the
    // tax-class lambda. The maps are ordered, so rows come out by ascending key.
    const auto sides = [&](const char* title, const char* key, const std::map<int, ledger::ImportedSides>& groups,
                           auto name) {
        std::fprintf(out, "%s:\n  %-9s %9s %22s %22s\n", title, key, "sides", "amount", "tax");
        for (const auto& [group, totals] : groups) {
            std::fprintf(out, "  %-9s %9lld %22s %22s\n", name(group).c_str(), static_cast<long long>(totals.sides),
                         Yen(totals.amount).c_str(), Yen(totals.tax).c_str());
        }
    };
    sides("by rate", "rate", summary.rates, RateText);
    sides("by tax class", "tax class", summary.taxClasses, [](int taxClass) { return std::to_string(taxClass); });
    std::fprintf(out, "debit total %s yen, credit total %s yen (amounts with their taxes)\n",
                 Yen(summary.debit).c_str(), Yen(summary.credit).c_str());
}

}  // namespace

int RunImportJournalCommand(int argc, char** argv)
{
    // --help or -h anywhere among the arguments prints the usage and succeeds, whatever else is
    // given.
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--help" || std::string(argv[i]) == "-h") {
            PrintUsage(stdout);
            return 0;
        }
    }
    // argv[1], argv[2] and argv[3] are the ledger path, the data id and the CSV file.
    if (argc != 4) {
        std::fprintf(stderr, "%s: expected DB DATA_ID FILE.csv\n", kCommand);
        PrintUsage();
        return kExitUsage;
    }
    ledger::JournalImportResult result;
    int failed = 0;
    {
        // The inner scope ends the progress object before any result or error is printed.
        TerminalProgress progress("reading " + std::string(argv[3]));
        // The callback receives the number of rows read so far.
        failed = ledger::ImportJournalCsv(argv[1], argv[2], argv[3], &result,
                                          [&](std::int64_t rows) { progress.Update(rows); });
    }
    if (failed != 0) {
        std::fprintf(stderr, "%s: nothing was imported from %s:\n", kCommand, argv[3]);
        // Every collected error is listed.
        for (const std::string& error : result.errors) {
            std::fprintf(stderr, "  %s\n", error.c_str());
        }
        return kExitFailure;
    }
    std::printf("imported %d journal lines into data %s of %s\n", result.imported, argv[2], argv[1]);
    PrintImportSummary(result.summary, stdout);
    return 0;
}

