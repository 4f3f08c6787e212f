/*
 * Runs the ledger setup subcommands. `company` adds or replaces a company data with its tax
 * settings. `accounts`, `departments` and `assets` import one CSV table into a data. `show`
 * describes a ledger. For company, ReadCompanyArguments fills a CompanyArguments from the command
 * line: choice options go through a table of field pointers into its CompanySetup, and other
 * options through ReadValueOption. Bad values pile up in one error list, so every mistake is
 * reported together and SetUpCompany runs only when the list is empty.
 */
#include "tools/mizunara/SetupCommand.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tools/ledger/CsvFile.h"
#include "tools/ledger/LedgerOverview.h"
#include "tools/ledger/LedgerSetup.h"
#include "tools/mizunara/ExitCodes.h"

namespace {

using mizunara::kExitFailure;
using mizunara::kExitUsage;

bool IsHelp(std::string_view arg)
{
    return arg == "--help" || arg == "-h";
}

// Scans every argument, so a help flag given as an option's value (for example --name -h) also
// shows help.
bool AsksForHelp(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (IsHelp(argv[i])) {
            return true;
        }
    }
    return false;
}

// The usage texts take the stream so help goes to stdout and usage after a mistake to stderr.
void PrintCompanyUsage(std::FILE* out)
{
    std::fputs(
        "usage:\n"
        "  mizunara ledger company DB --data-id ID --from DATE --to DATE [options]\n"
        "    adds the company data ID (or replaces the one of that id) with its tax\n"
        "    settings, and makes the user select it; DATE is yyyymmdd, yyyy-mm-dd or\n"
        "    yyyy/mm/dd; the closing day is the day of the period's last date\n"
        "  options (default first):\n"
        "    --name TEXT                the company's name\n"
        "    --data-no N                1; the number the user selects the data by\n"
        "    --entity corporation|individual\n"
        "    --income none|business|real-estate|several   individuals' income category\n"
        "                               (several: kept apart by department)\n"
        "    --interim no|yes           an interim settlement\n"
        "    --taxation general|simplified|exempt\n"
        "    --deduction individual|proportional   general taxation: individual\n"
        "                               correspondence or lump-sum proportional method\n"
        "    --business-type 0-6        simplified taxation: the main business type\n"
        "    --rounding half-up|down|up  consumption-tax rounding\n"
        "    --tax-inclusive no|yes     tax-inclusive bookkeeping\n"
        "    --user ID                  USR01; selects the data, becomes the current user\n"
        "example:\n"
        "  mizunara ledger create out/own.db\n"
        "  mizunara ledger company out/own.db --data-id S2025 --name \"Sakura Shoten\" \\\n"
        "      --from 2025-04-01 --to 2026-03-31 --entity corporation --taxation general \\\n"
        "      --deduction individual --rounding half-up --tax-inclusive no --user USR01\n",
        out);
}

void PrintTableUsage(std::FILE* out)
{
    std::fputs(
        "usage:\n"
        "  mizunara ledger accounts DB DATA_ID FILE.csv\n"
        "    the chart of accounts; columns code (required), name, class_code (required;\n"
        "    0x11000000 or decimal), total_line (0/1), parent (the code of a total line\n"
        "    above or in the data), exclude1, exclude2 (0/1, 1 leaves the account out of\n"
        "    the return's account lists), balance_side (1 debit, 2 credit),\n"
        "    account_id (default: numbered on)\n"
        "  mizunara ledger departments DB DATA_ID FILE.csv\n"
        "    columns code (required, 1 or more), name, kind, link_value, income_kind\n"
        "    (individuals: 1 business, 2 real estate, 3 other)\n"
        "  mizunara ledger assets DB DATA_ID FILE.csv\n"
        "    fixed assets; columns name, kind, acquired_on (required, a date), amount\n"
        "    (required, yen), income_kind, asset_id (default: numbered on)\n"
        "  FILE.csv is UTF-8 or Shift_JIS with a header row; docs/formats.md has the codes;\n"
        "  a file with a bad row changes nothing\n"
        "example:\n"
        "  code,name,class_code,total_line,parent,balance_side\n"
        "  111,Cash,0x11000000,0,,1\n"
        "  mizunara ledger accounts out/own.db S2025 accounts.csv\n",
        out);
}

void PrintShowUsage(std::FILE* out)
{
    std::fputs(
        "usage:\n"
        "  mizunara ledger show DB\n"
        "    the current user, every company data with its period and tax settings,\n"
        "    counts of accounts, departments and fixed assets, journal lines per month,\n"
        "    sides per rate, and whether a saved return is there\n"
        "example:\n"
        "  mizunara ledger show out/ledger.db\n",
        out);
}

// A named value of an option: its code, or -1.
int CodeOf(std::string_view value, const std::map<std::string_view, int>& names)
{
    // Every code in the option tables is zero or more, so -1 cannot be mistaken for a real choice.
    const auto it = names.find(value);
    return it != names.end() ? it->second : -1;
}

// Prints one heading with the command and what happened, then each error indented on its own line.
void PrintErrors(const char* command, const std::string& what, const std::vector<std::string>& errors)
{
    std::fprintf(stderr, "mizunara ledger %s: %s:\n", command, what.c_str());
    for (const std::string& error : errors) {
        std::fprintf(stderr, "  %s\n", error.c_str());
    }
}

// An option whose value is one of named codes, and the field it sets.
using Choices = std::map<std::string_view, int>;
using ChoiceOption = std::pair<int*, Choices>;

// The returned pointers point into the given company, so the map must not outlive it;
// ReadCompanyArguments builds it from the CompanyArguments it fills. The codes are not consecutive
// for every option: individual is 3, and taxation counts from exempt 0 to general 2.
std::map<std::string_view, ChoiceOption> CompanyChoiceOptions(ledger::CompanySetup& company)
{
    // Shared by the yes/no options; the entries are copied into each option's table.
    const Choices yesNo = {{"no", 0}, {"yes", 1}};
    return {
        {"--entity", {&company.entityKind, {{"corporation", 0}, {"individual", 3}}}},
        {"--income", {&company.incomeCategory, {{"none", 0}, {"business", 1}, {"real-estate", 2}, {"several", 3}}}},
        {"--interim", {&company.interim, yesNo}},
        {"--taxation", {&company.taxClass, {{"exempt", 0}, {"simplified", 1}, {"general", 2}}}},
        {"--deduction", {&company.deductionMethod, {{"individual", 0}, {"proportional", 1}}}},
        {"--business-type", {&company.mainBusinessType, {{"0", 0}, {"1", 1}, {"2", 2}, {"3", 3}, {"4", 4}, {"5", 5}, {"6", 6}}}},
        {"--rounding", {&company.rounding, {{"half-up", 0}, {"down", 1}, {"up", 2}}}},
        {"--tax-inclusive", {&company.taxInclusive, yesNo}},
    };
}

// Sets the option's field to the value's code; a value it does not name is
// an error (the field then holds -1).
void ReadChoice(std::string_view option, const std::string& value, const ChoiceOption& target,
                std::vector<std::string>& errors)
{
    // The field is assigned even on an error, so a bad value leaves -1 in it; a later valid
    // occurrence of the same option overwrites the field, but the earlier error stays in the list.
    const int code = CodeOf(value, target.second);
    if (code < 0) {
        std::string choices;
        // The table is a std::map, so the choices are listed in alphabetical order; for --taxation
        // the message reads "exempt, general, simplified".
        for (const auto& [name, unused] : target.second) {
            choices += (choices.empty() ? "" : ", ") + std::string(name);
        }
        errors.push_back(std::string(option) + " takes " + choices + ", not " + value);
    }
    *target.first = code;
}

// What `mizunara ledger company` was told; a value it cannot use is an error
// of the list, reported with the others.
struct CompanyArguments {
    // The setup filled option by option; fields no option names keep whatever CompanySetup starts
    // with.
    ledger::CompanySetup company;
    std::string path;
    // The period has no usable default, so these flags record whether a valid --from and --to were
    // read; a bad date leaves its flag false.
    bool haveFrom = false;
    bool haveTo = false;
    // Collects problems with values; the command line can still be read to its end.
    std::vector<std::string> errors;
};

// Reads an option with a value of its own kind; false when there is no such option.
bool ReadValueOption(std::string_view option, const std::string& value, CompanyArguments& arguments)
{
    ledger::CompanySetup& company = arguments.company;
    if (option == "--data-id") {
        company.dataId = value;
    } else if (option == "--name") {
        company.name = value;
    } else if (option == "--user") {
        company.user = value;
    } else if (option == "--data-no") {
        // A value that is not an integer, or is outside 1 to 32767, is an error, and dataNo keeps
        // its earlier value.
        const auto number = ledger::csv::ParseInteger(value);
        if (!number || *number < 1 || *number > 32767) {
            arguments.errors.push_back("--data-no takes 1 to 32767, not " + value);
        } else {
            company.dataNo = static_cast<int>(*number);
        }
    } else if (option == "--from" || option == "--to") {
        // The parsed date is stored as an int in periodFrom or periodTo; the same call serves both
        // options.
        const auto date = ledger::csv::ParseDate(value);
        if (!date) {
            arguments.errors.push_back(std::string(option) +
                                       " takes a date (yyyymmdd, yyyy-mm-dd or yyyy/mm/dd), not " + value);
        } else {
            (option == "--from" ? company.periodFrom : company.periodTo) = static_cast<int>(*date);
            (option == "--from" ? arguments.haveFrom : arguments.haveTo) = true;
        }
    } else {
        // An option that neither table nor this function knows; the caller treats it as a usage
        // error.
        return false;
    }
    return true;
}

// Reads the command line into the arguments; the exit code when it cannot be
// used at all (the reason printed), nullopt otherwise.
std::optional<int> ReadCompanyArguments(int argc, char** argv, CompanyArguments& arguments)
{
    // Built once per run, so its pointers refer to this arguments' company.
    const std::map<std::string_view, ChoiceOption> choices = CompanyChoiceOptions(arguments.company);
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // Any argument starting with '-' is taken as an option, so a ledger path starting with '-'
        // cannot be given.
        if (!arg.empty() && arg.front() == '-') {
            // Every option takes a value; a last argument that is an option is a usage error.
            if (i + 1 >= argc) {
                std::fprintf(stderr, "mizunara ledger company: %s needs a value\n", argv[i]);
                return kExitUsage;
            }
            // The index is advanced past the value, so the value is never read as an option or a
            // path.
            const std::string value = argv[++i];
            if (const auto option = choices.find(arg); option != choices.end()) {
                ReadChoice(arg, value, option->second, arguments.errors);
            } else if (!ReadValueOption(arg, value, arguments)) {
                // i now points at the value, so the option's name is at i - 1.
                std::fprintf(stderr, "mizunara ledger company: unknown option %s\n", argv[i - 1]);
                PrintCompanyUsage(stderr);
                return kExitUsage;
            }
        } else if (arguments.path.empty()) {
            arguments.path = argv[i];
        } else {
            std::fprintf(stderr, "mizunara ledger company: only one ledger file may be named (%s)\n", argv[i]);
            return kExitUsage;
        }
    }
    // Checked after the whole command line is read; an unparsable --from or --to also ends up here
    // because its flag stays false.
    if (arguments.path.empty() || arguments.company.dataId.empty() || !arguments.haveFrom || !arguments.haveTo) {
        std::fputs("mizunara ledger company: the ledger file, --data-id, --from and --to are needed\n", stderr);
        PrintCompanyUsage(stderr);
        return kExitUsage;
    }
    // nullopt means the arguments can be used, though they may still carry value errors for the
    // caller to report.
    return std::nullopt;
}

}  // namespace

int RunCompanyCommand(int argc, char** argv)
{
    if (AsksForHelp(argc, argv)) {
        PrintCompanyUsage(stdout);
        return 0;
    }
    CompanyArguments arguments;
    // Returns the usage exit code when the command line cannot be used; the reason has already
    // been printed.
    if (const std::optional<int> unusable = ReadCompanyArguments(argc, argv, arguments)) {
        return *unusable;
    }
    const ledger::CompanySetup& company = arguments.company;
    std::vector<std::string>& errors = arguments.errors;
    // Value errors keep SetUpCompany from running; otherwise its own errors are appended to the
    // same list, so both kinds share one report.
    if (errors.empty() && ledger::SetUpCompany(arguments.path, company, &errors) == 0) {
        // The period is printed as the two stored integers joined by a dash.
        std::printf("the data %s of %s: %s, %d-%d, selected by %s\n", company.dataId.c_str(),
                    arguments.path.c_str(), company.name.c_str(), company.periodFrom, company.periodTo,
                    company.user.c_str());
        return 0;
    }
    // Reached both for value errors and for a failed setup.
    PrintErrors("company", "nothing was changed in " + arguments.path, errors);
    return kExitFailure;
}

int RunSetupTableCommand(int argc, char** argv)
{
    if (AsksForHelp(argc, argv)) {
        PrintTableUsage(stdout);
        return 0;
    }
    // argv[0] names the subcommand; any name other than accounts or departments selects fixed
    // assets.
    const std::string_view command = argv[0];
    const ledger::SetupTable table = command == "accounts"      ? ledger::SetupTable::kAccounts
                                     : command == "departments" ? ledger::SetupTable::kDepartments
                                                                : ledger::SetupTable::kFixedAssets;
    const char* what = command == "accounts" ? "accounts" : command == "departments" ? "departments" : "fixed assets";
    // The table is chosen before the count check so that the message can name the subcommand used.
    if (argc != 4) {
        std::fprintf(stderr, "mizunara ledger %s: expected DB DATA_ID FILE.csv\n", argv[0]);
        PrintTableUsage(stderr);
        return kExitUsage;
    }
    int added = 0;
    std::vector<std::string> errors;
    // added is filled only on success; on failure the usage says nothing is changed, so no partial
    // count is reported.
    if (ledger::ImportSetupCsv(argv[1], argv[2], table, argv[3], &added, &errors) != 0) {
        PrintErrors(argv[0], std::string("nothing was imported from ") + argv[3], errors);
        return kExitFailure;
    }
    std::printf("added %d %s to data %s of %s\n", added, what, argv[2], argv[1]);
    return 0;
}

int RunShowCommand(int argc, char** argv)
{
    if (AsksForHelp(argc, argv)) {
        PrintShowUsage(stdout);
        return 0;
    }
    if (argc != 2) {
        std::fputs("mizunara ledger show: expected DB\n", stderr);
        PrintShowUsage(stderr);
        return kExitUsage;
    }
    std::string text;
    std::string error;
    // The whole description is built into text first, so a failure prints only the error and none
    // of the text.
    if (ledger::DescribeLedger(argv[1], &text, &error) != 0) {
        std::fprintf(stderr, "mizunara ledger show: %s\n", error.c_str());
        return kExitFailure;
    }
    // The text is written as it is, with no newline added.
    std::fputs(text.c_str(), stdout);
    return 0;
}
