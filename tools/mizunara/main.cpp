// mizunara: the accounting application's side of the component, for people,
// scripts and tests. `mizunara ledger ...` makes and fills ledgers;
// `mizunara launch ...` starts a run as the accounting application does.
#include <cstdio>
#include <cstring>

#include "tools/mizunara/LaunchCommand.h"
#include "tools/mizunara/LedgerCommand.h"
#include "tools/mizunara/ReportCommand.h"
#include "tools/mizunara/ScreenshotCommand.h"
#include "tools/mizunara/SavedReturnCommand.h"

namespace {

void PrintUsage()
{
    std::fputs(
        "usage:\n"
        "  mizunara ledger create DB [--sample NAME]\n"
        "  mizunara ledger samples\n"
        "  mizunara ledger load-saved-return DB DATA_ID FILE.csv\n"
        "  mizunara launch EDITION [--output PATH] [--message N] [--function N]\n"
        "    EDITION: TaxBridgePlus, TaxBridgeStd or TaxBridgeWing\n"
        "  mizunara screenshot DIR\n",
        stderr);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        PrintUsage();
        return 64;
    }
    if (std::strcmp(argv[1], "ledger") == 0) {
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
    PrintUsage();
    return 64;
}
