// Help that is complete: every command and subcommand answers --help with
// its options and an example, a wrong command is named as wrong, and the
// sample list shows each sample's data id and user in aligned columns.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/support/TestSupport.h"

using testsupport::BinDir;
using testsupport::RunProcess;

namespace {

// Runs mizunara once per case and checks the exit code and that every listed text appears
// somewhere in the combined output; the wrong-command cases expect exit code 64 and a usage line.
TEST(Help, EachCommandExplainsItself)
{
    const struct {
        const char* name;
        std::vector<std::string> args;
        int exitCode;
        std::vector<std::string> shown;
    } cases[] = {
        {"top level", {"--help"}, 0, {"import-journal", "generate", "load-saved-return", "report show", "example:"}},
        {"ledger", {"ledger", "--help"}, 0, {"import-journal", "example:"}},
        {"ledger create", {"ledger", "create", "--help"}, 0, {"--sample NAME", "example:"}},
        {"ledger import-journal", {"ledger", "import-journal", "--help"}, 0,
         {"line_no", "debit_tax_class", "credit_...", "8%", "example:"}},
        {"ledger company", {"ledger", "company", "--help"}, 0,
         {"--data-id", "--taxation", "--deduction", "--business-type", "--rounding", "--tax-inclusive", "--user",
          "example:"}},
        {"ledger accounts", {"ledger", "accounts", "--help"}, 0, {"class_code", "parent", "acquired_on", "example:"}},
        {"ledger show", {"ledger", "show", "--help"}, 0, {"mizunara ledger show DB", "example:"}},
        {"ledger load-saved-return", {"ledger", "load-saved-return", "--help"}, 0, {"TaxMethodCode", "example:"}},
        {"launch", {"launch", "--help"}, 0, {"--message", "--function", "--output", "example:"}},
        {"report", {"report", "--help"}, 0, {"--check", "--html", "example:"}},
        {"report show", {"report", "show", "--help"}, 0, {"--html OUT.html", "example:"}},
        {"screenshot", {"screenshot", "--help"}, 0, {"condition-dialog.png", "example:"}},
        {"a wrong command", {"frobnicate"}, 64, {"mizunara: unknown command 'frobnicate'", "usage:"}},
        {"a wrong ledger command", {"ledger", "frob"}, 64, {"mizunara ledger: unknown command 'frob'", "usage:"}},
        {"a wrong edition", {"launch", "TaxBridgeX"}, 64, {"unknown edition 'TaxBridgeX'", "usage:"}},
    };
    // SCOPED_TRACE tags each failure with the case name, since all cases run inside one test.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = RunProcess(BinDir() + "/mizunara", c.args);
        EXPECT_EQ(result.exitCode, c.exitCode) << result.output;
        for (const std::string& shown : c.shown) {
            // A failure prints the text sought and the whole output next to it.
            EXPECT_NE(result.output.find(shown), std::string::npos) << shown << "\n---\n" << result.output;
        }
    }
}

// Column positions come from the header line: each sample's line must have its data id starting at
// the offset of "data id" in the header, and USR01 at the offset of "user".
TEST(Help, SamplesListDataIdsAndUsersInColumns)
{
    const auto result = RunProcess(BinDir() + "/mizunara", {"ledger", "samples"});
    ASSERT_EQ(result.exitCode, 0) << result.output;
    std::istringstream in(result.output);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    // A header line and the two sample lines at least.
    ASSERT_GE(lines.size(), 3u) << result.output;
    const std::size_t idColumn = lines[0].find("data id");
    const std::size_t userColumn = lines[0].find("user");
    ASSERT_NE(idColumn, std::string::npos) << lines[0];
    const struct {
        const char* sample;
        const char* dataId;
    } samples[] = {{"corporation", "C2025"}, {"individual", "K2025"}};
    for (const auto& s : samples) {
        SCOPED_TRACE(s.sample);
        bool found = false;
        for (const std::string& line : lines) {
            // rfind from position 0 tests for a prefix; the trailing space stops a longer name
            // that begins with the sample name from matching.
            if (line.rfind(std::string(s.sample) + " ", 0) == 0) {
                found = true;
                // If "data id" starts at column 14 of the header, "C2025" must start at column 14
                // as well.
                EXPECT_EQ(line.find(s.dataId), idColumn) << line;
                EXPECT_EQ(line.find("USR01"), userColumn) << line;
            }
        }
        // Each sample must start at least one line.
        EXPECT_TRUE(found) << result.output;
    }
}

}  // namespace
