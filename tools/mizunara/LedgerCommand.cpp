/*
 * Dispatches the `mizunara ledger` subcommands and implements create, generate and samples itself.
 * RunLedgerCommand passes import-journal, company, the setup tables and show to their own
 * functions, with argv shifted so that argv[0] is the subcommand. Only then does it scan for
 * --help, so those subcommands answer --help themselves. The samples list comes from creating each
 * sample in a scratch folder and reading back its data id and user through the ledger session
 * calls.
 */
#include "tools/mizunara/LedgerCommand.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include <unistd.h>

#include "ledger/CompanyDataRows.h"
#include "ledger/CurrentUser.h"
#include "ledger/LedgerSession.h"
#include "platform/Cp932.h"
#include "tools/ledger/LedgerCreation.h"
#include "tools/ledger/LedgerGenerator.h"
#include "tools/mizunara/ExitCodes.h"
#include "tools/mizunara/JournalImportCommand.h"
#include "tools/mizunara/SetupCommand.h"
#include "tools/mizunara/TerminalProgress.h"

namespace {

using mizunara::kExitFailure;
using mizunara::kExitUsage;

// Errors print this usage to stderr by default. An explicit request for help passes stdout.
void PrintLedgerUsage(std::FILE* out = stderr)
{
    std::fputs(
        "usage:\n"
        "  mizunara ledger create DB [--sample NAME]\n"
        "      a new ledger file DB, empty or with a sample company (see samples);\n"
        "      an existing file is never touched\n"
        "  mizunara ledger samples\n"
        "      the sample companies: name, data id, user and what they hold\n"
        "  mizunara ledger company DB --data-id ID --from DATE --to DATE [options]\n"
        "      a company data with its tax settings and user (company --help)\n"
        "  mizunara ledger accounts|departments|assets DB DATA_ID FILE.csv\n"
        "      the chart of accounts, departments or fixed assets from CSV (accounts --help)\n"
        "  mizunara ledger show DB\n"
        "      what the ledger holds: companies, settings, counts, journal per month and rate\n"
        "  mizunara ledger import-journal DB DATA_ID FILE.csv\n"
        "      journal lines from CSV (UTF-8 or Shift_JIS) into the data DATA_ID; the\n"
        "      header row names the journal's columns (import-journal --help lists them);\n"
        "      a file with a bad row is refused whole, with its line numbers\n"
        "  mizunara ledger load-saved-return DB DATA_ID FILE.csv\n"
        "      a saved consumption-tax return (see resources/samples/*.csv)\n"
        "  mizunara ledger generate DB --lines N [--kind corporation|individual] [--seed S]\n"
        "      a new ledger with a generated company of N journal lines (benchmarks)\n"
        "example:\n"
        "  mizunara ledger create out/ledger.db --sample corporation\n",
        out);
}

// What FactsOf reads back for one sample. Both fields stay empty when the scratch ledger could not
// be made or opened.
struct SampleFacts {
    std::string dataId;
    std::string user;
};

// The data id and the current user of a sample, read from a ledger made of
// it in a scratch file, so the list says what `create --sample` gives.
SampleFacts FactsOf(std::string_view sample)
{
    SampleFacts facts;
    const char* tmp = std::getenv("TMPDIR");
    // mkdtemp replaces the trailing XXXXXX in place, hence the writable string buffer. An empty
    // TMPDIR counts as unset.
    std::string folder = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/mizunara-XXXXXX";
    if (mkdtemp(folder.data()) == nullptr) {
        return facts;
    }
    const std::string path = folder + "/sample.db";
    std::string error;
    // OpenDatabase opens the new file for the session calls below, which take no handle. The
    // current user and the selected company are read from what it opened, and CloseDatabase ends
    // that before the next sample opens its own.
    if (ledger::CreateLedger(path, sample, &error) == 0 && ledger::OpenDatabase(path, &error) == 0) {
        ledger::CurrentUserId(&facts.user);
        StDATAINFO record{};
        if (ledger::ReadSelectedCompanyData(&record) == 0) {
            // szDataID is held in CP932 and is converted to UTF-8 for the listing.
            facts.dataId = cp932::ToUtf8Lossy(record.szDataID);
        }
        ledger::CloseDatabase();
    }
    // The scratch file and folder are removed after any successful mkdtemp, also when creation
    // failed. rmdir only succeeds on an empty folder.
    std::remove(path.c_str());
    rmdir(folder.c_str());
    return facts;
}

void PrintSamples(std::FILE* out)
{
    std::fprintf(out, "%-14s %-8s %-8s %s\n", "sample", "data id", "user", "what it holds");
    for (const ledger::LedgerSample& sample : ledger::LedgerSamples()) {
        const SampleFacts facts = FactsOf(sample.name);
        // sample.name and sample.description are string_views, so they print with %.*s and an
        // explicit length.
        std::fprintf(out, "%-14.*s %-8s %-8s %.*s\n", static_cast<int>(sample.name.size()), sample.name.data(),
                     facts.dataId.c_str(), facts.user.c_str(), static_cast<int>(sample.description.size()),
                     sample.description.data());
    }
}

int RunCreate(int argc, char** argv)
{
    // argv[0] is "create".
    std::string path;
    std::string sample;
    // Arguments come in any order. --sample takes the next one, any other argument starting with
    // '-' is refused, and the first plain argument is the path.
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--sample") {
            if (i + 1 >= argc) {
                std::fputs("mizunara ledger create: --sample needs a name; the samples are:\n", stderr);
                // A bare --sample lists the samples so the caller can choose one. This builds each
                // sample's scratch ledger first.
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
    // An empty sample name makes an empty ledger, as the two success messages below tell apart.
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

int RunGenerate(int argc, char** argv)
{
    // argv[0] is "generate".
    std::string path;
    ledger::GeneratedLedger options;
    bool haveLines = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // An option with no value left fails this test and drops to the '-' branch, which reports
        // an unknown option or a missing value.
        const bool hasValue = i + 1 < argc;
        if (arg == "--lines" && hasValue) {
            char* end = nullptr;
            const long long lines = std::strtoll(argv[++i], &end, 10);
            // The whole argument must be a number. For "5k", end stops at 'k' and the value is
            // refused. The upper bound is 100000000 lines.
            if (*end != '\0' || lines < 0 || lines > 100'000'000) {
                std::fprintf(stderr, "mizunara ledger generate: --lines takes 0 to 100000000, not %s\n", argv[i]);
                return kExitUsage;
            }
            options.lines = lines;
            haveLines = true;
        } else if (arg == "--kind" && hasValue) {
            options.kind = argv[++i];
        } else if (arg == "--seed" && hasValue) {
            // The seed is taken without checks, and text that is not a number reads as 0.
            options.seed = std::strtoull(argv[++i], nullptr, 10);
        } else if (!arg.empty() && arg.front() == '-') {
            std::fprintf(stderr, "mizunara ledger generate: unknown option or missing value %s\n", argv[i]);
            return kExitUsage;
        } else if (path.empty()) {
            path = argv[i];
        } else {
            std::fprintf(stderr, "mizunara ledger generate: only one ledger file may be named (%s)\n", argv[i]);
            return kExitUsage;
        }
    }
    if (path.empty() || !haveLines) {
        std::fputs("mizunara ledger generate: the ledger file and --lines are needed\n", stderr);
        PrintLedgerUsage();
        return kExitUsage;
    }
    std::string error;
    int failed = 0;
    {
        TerminalProgress progress("generating " + path);
        options.progress = [&](std::int64_t done, std::int64_t total) { progress.Update(done, total); };
        failed = ledger::GenerateLedger(path, options, &error);
    }
    if (failed != 0) {
        std::fprintf(stderr, "mizunara ledger generate: %s\n", error.c_str());
        return kExitFailure;
    }
    std::printf("created the ledger %s: a generated %s with %lld journal lines\n", path.c_str(),
                options.kind.c_str(), static_cast<long long>(options.lines));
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
    // These four are routed before the --help scan below, so the usage's "company --help" and the
    // like reach their own help texts.
    if (command == "import-journal") {
        return RunImportJournalCommand(argc - 1, argv + 1);
    }
    if (command == "company") {
        return RunCompanyCommand(argc - 1, argv + 1);
    }
    if (command == "accounts" || command == "departments" || command == "assets") {
        return RunSetupTableCommand(argc - 1, argv + 1);
    }
    if (command == "show") {
        return RunShowCommand(argc - 1, argv + 1);
    }
    // For create, generate and samples, --help anywhere after the subcommand prints the ledger
    // usage to stdout and returns 0 before any file is made.
    for (int i = 2; i < argc; ++i) {
        if (std::string_view(argv[i]) == "--help" || std::string_view(argv[i]) == "-h") {
            PrintLedgerUsage(stdout);
            return 0;
        }
    }
    if (command == "create") {
        return RunCreate(argc - 1, argv + 1);
    }
    if (command == "generate") {
        return RunGenerate(argc - 1, argv + 1);
    }
    if (command == "samples") {
        PrintSamples(stdout);
        return 0;
    }
    if (command == "--help" || command == "-h" || command == "help") {
        PrintLedgerUsage(stdout);
        return 0;
    }
    std::fprintf(stderr, "mizunara ledger: unknown command '%s'\n", argv[1]);
    PrintLedgerUsage();
    return kExitUsage;
}
