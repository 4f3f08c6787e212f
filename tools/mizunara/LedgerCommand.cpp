#include "tools/mizunara/LedgerCommand.h"

#include <cstdio>
#include <string>
#include <string_view>

#include "ledger/LedgerCreation.h"

namespace {

constexpr int kExitUsage = 64;
constexpr int kExitFailure = 1;

void PrintLedgerUsage()
{
    std::fputs(
        "usage:\n"
        "  mizunara ledger create DB [--sample NAME]   a new ledger, empty or with a sample company\n"
        "  mizunara ledger samples                     the sample names\n",
        stderr);
}

void PrintSamples(std::FILE* out)
{
    for (const ledger::LedgerSample& sample : ledger::LedgerSamples()) {
        std::fprintf(out, "  %-12.*s %.*s\n", static_cast<int>(sample.name.size()), sample.name.data(),
                     static_cast<int>(sample.description.size()), sample.description.data());
    }
}

int RunCreate(int argc, char** argv)
{
    // argv[0] is "create".
    std::string path;
    std::string sample;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--sample") {
            if (i + 1 >= argc) {
                std::fputs("mizunara ledger create: --sample needs a name; the samples are:\n", stderr);
                PrintSamples(stderr);
                return kExitUsage;
            }
            sample = argv[++i];
        } else if (!arg.empty() && arg.front() == '-') {
            std::fprintf(stderr, "mizunara ledger create: unknown option %s\n", argv[i]);
            PrintLedgerUsage();
            return kExitUsage;
        } else if (path.empty()) {
            path = argv[i];
        } else {
            std::fprintf(stderr, "mizunara ledger create: only one ledger file may be named (%s)\n", argv[i]);
            return kExitUsage;
        }
    }
    if (path.empty()) {
        std::fputs("mizunara ledger create: the ledger file is missing\n", stderr);
        PrintLedgerUsage();
        return kExitUsage;
    }
    std::string error;
    if (ledger::CreateLedger(path, sample, &error) != 0) {
        std::fprintf(stderr, "mizunara ledger create: %s\n", error.c_str());
        return kExitFailure;
    }
    if (sample.empty()) {
        std::printf("created the empty ledger %s\n", path.c_str());
    } else {
        std::printf("created the ledger %s with the sample %s\n", path.c_str(), sample.c_str());
    }
    return 0;
}

}  // namespace

int RunLedgerCommand(int argc, char** argv)
{
    if (argc < 2) {
        PrintLedgerUsage();
        return kExitUsage;
    }
    const std::string_view command = argv[1];
    if (command == "create") {
        return RunCreate(argc - 1, argv + 1);
    }
    if (command == "samples") {
        PrintSamples(stdout);
        return 0;
    }
    std::fprintf(stderr, "mizunara ledger: unknown command %s\n", argv[1]);
    PrintLedgerUsage();
    return kExitUsage;
}
