// mizunara: the accounting application's side of the component, for people,
// scripts and tests. `mizunara ledger ...` makes and fills ledgers;
// `mizunara launch ...` starts a run as the accounting application does.
#include <cstdio>
#include <cstring>

#include "platform/choice/WindowSystemChoice.h"
#include "tools/mizunara/LaunchCommand.h"
#include "tools/mizunara/LedgerCommand.h"
#include "tools/mizunara/ReportCommand.h"
#include "tools/mizunara/ScreenshotCommand.h"
#include "tools/mizunara/SavedReturnCommand.h"

namespace {

// Writes the usage text to the given stream: standard output when help is asked for, standard
// error together with exit code 64 when the command is missing or unknown.
void PrintUsage(std::FILE* out)
{
    std::fputs(
        "usage: mizunara COMMAND ...   (mizunara COMMAND --help explains each)\n"
        "  mizunara ledger create DB [--sample NAME]         a new ledger, empty or a sample company\n"
        "  mizunara ledger samples                           the samples with their data ids and users\n"
        "  mizunara ledger company DB --data-id ID --from DATE --to DATE [options]\n"
        "                                                    a company data, its tax settings and user\n"
        "  mizunara ledger accounts|departments|assets DB DATA_ID FILE.csv\n"
        "                                                    chart of accounts, departments, fixed assets\n"
        "  mizunara ledger show DB                           what a ledger holds\n"
        "  mizunara ledger import-journal DB DATA_ID FILE.csv  journal lines from CSV\n"
        "  mizunara ledger load-saved-return DB DATA_ID FILE.csv  a saved consumption-tax return\n"
        "  mizunara ledger generate DB --lines N             a generated company (benchmarks)\n"
        "  mizunara launch EDITION [--output PATH] [--message N] [--function N]\n"
        "                                                    starts a run as the accounting application does\n"
        "    EDITION: TaxBridgePlus, TaxBridgeStd or TaxBridgeWing\n"
        "  mizunara report show FILE [--html OUT.html]       a report as a person reads it\n"
        "  mizunara report --check FILE...                   checks reports against the format\n"
        "  mizunara screenshot DIR                           pictures of the dialogs (Qt builds)\n"
        "example:\n"
        "  mizunara ledger create out/ledger.db --sample corporation\n"
        "  LEDGER_DB=out/ledger.db mizunara launch TaxBridgePlus\n",
        out);
}

// Accepts three spellings of help, checked only in the first argument; a help word after a command
// is left to that command.
bool IsHelp(const char* arg)
{
    return std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0 || std::strcmp(arg, "help") == 0;
}

}  // namespace

// Each command gets the arguments shifted so that its argv[0] is its own command word, as the
// command functions expect. For example, "mizunara launch TaxBridgePlus" passes argc 2 with
// argv[0] "launch".
int main(int argc, char** argv)
{
    // A message from the ledger shows in the window system the environment chooses.
    platform::ChooseWindowSystemFromEnvironment();
    // With no command there is nothing to dispatch, so the usage goes to standard error with exit
    // code 64 rather than 0.
    if (argc < 2) {
        PrintUsage(stderr);
        return 64;
    }
    if (IsHelp(argv[1])) {
        PrintUsage(stdout);
        return 0;
    }
    if (std::strcmp(argv[1], "ledger") == 0) {
        // The check runs before RunLedgerCommand and shifts by two, so the saved-return command
        // sees "load-saved-return" as argv[0]. For example, "mizunara ledger load-saved-return DB
        // 1 F.csv" gives argc 4. Every other ledger subcommand is shifted by one and sees "ledger"
        // as argv[0].
        if (argc >= 3 && std::strcmp(argv[2], "load-saved-return") == 0) {
            return RunLoadSavedReturnCommand(argc - 2, argv + 2);
        }
        return RunLedgerCommand(argc - 1, argv + 1);
    }
    if (std::strcmp(argv[1], "launch") == 0) {
        return RunLaunchCommand(argc - 1, argv + 1);
    }
    if (std::strcmp(argv[1], "report") == 0) {
        return RunReportCommand(argc - 1, argv + 1);
    }
    if (std::strcmp(argv[1], "screenshot") == 0) {
        return RunScreenshotCommand(argc - 1, argv + 1);
    }
    // An unknown command gets the same exit code 64 as a missing one, with its name echoed before
    // the usage.
    std::fprintf(stderr, "mizunara: unknown command '%s'\n", argv[1]);
    PrintUsage(stderr);
    return 64;
}
