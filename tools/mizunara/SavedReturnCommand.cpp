/*
 * Loads a saved return from a NAME,VALUE CSV file into one company data of a ledger, as the
 * `load-saved-return` subcommand. The command line is checked here and then handed to
 * ledger::LoadSavedReturnFile. That call fills a SavedReturnSheet and an error list. On success
 * the sheet's counts are reported on stdout; on failure its errors are printed under one heading
 * on stderr.
 */
#include "tools/mizunara/SavedReturnCommand.h"

#include <cstdio>
#include <string>
#include <vector>

#include "tools/ledger/SavedReturnLoader.h"
#include "tools/mizunara/ExitCodes.h"

namespace {

using mizunara::kExitFailure;
using mizunara::kExitUsage;
// Prefix of every error message, so that messages name the full command the user typed.
constexpr const char* kCommand = "mizunara ledger load-saved-return";

// Defaults to stderr for usage errors; the help path passes stdout so that asked-for help can be
// piped.
void PrintUsage(std::FILE* out = stderr)
{
    std::fputs(
        "usage:\n"
        "  mizunara ledger load-saved-return DB DATA_ID FILE.csv\n"
        "    FILE.csv (UTF-8 or Shift_JIS): lines NAME,VALUE; NAME is a code or date\n"
        "    (TaxMethodCode, DeductionMethodCode, SalesTaxCalcCode, PurchaseTaxCalcCode,\n"
        "    TransitionalCode, AccPeriodFrom, AccPeriodTo, TaxPeriodFrom, TaxPeriodTo, RangeFrom,\n"
        "    RangeTo, InterimSettlementCode, RefundBasisK, RefundBasisH, RefundAssetBasisH) or\n"
        "    the element name of a figure (or RefundDetail1..RefundDetail16) with an amount in\n"
        "    yen with up to four decimals and no separators; '#' starts a comment line\n"
        "example:\n"
        "  mizunara ledger load-saved-return out/ledger.db C2025 resources/samples/saved-return-general.csv\n",
        out);
}

}  // namespace

int RunLoadSavedReturnCommand(int argc, char** argv)
{
    // A help flag anywhere wins over a wrong argument count, even in the place of DB, DATA_ID or
    // FILE.
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--help" || std::string(argv[i]) == "-h") {
            PrintUsage(stdout);
            return 0;
        }
    }
    // argv[0] is the subcommand itself, so exactly three operands make argc 4.
    if (argc != 4) {
        PrintUsage();
        return kExitUsage;
    }
    const std::string db = argv[1];
    const std::string dataId = argv[2];
    const std::string file = argv[3];
    ledger::SavedReturnSheet sheet;
    std::vector<std::string> errors;
    // Any nonzero result counts as failure; every collected error is listed under the one heading.
    if (ledger::LoadSavedReturnFile(db, dataId, file, &sheet, &errors) != 0) {
        std::fprintf(stderr, "%s: nothing was loaded from %s\n", kCommand, file.c_str());
        for (const std::string& error : errors)
            std::fprintf(stderr, "  %s\n", error.c_str());
        return kExitFailure;
    }
    // The sheet's two parts are counted apart: fields holds the codes and dates, figures the
    // amounts.
    std::printf("loaded the saved return of %s from %s: %zu codes and dates, %zu figures\n", dataId.c_str(),
                file.c_str(), sheet.fields.size(), sheet.figures.size());
    return 0;
}
