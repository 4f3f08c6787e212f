// The randomized comparison: companies drawn from seeds, each written into a
// ledger and reported by the program in journal mode and, where the company
// has a saved return, in saved-return mode; each DATA section (the refund
// statements included) is compared value by value with the model's. A
// disagreement names the seed and shows the smallest ledger that still
// disagrees, as SQL.
//
// TAXBRIDGE_MODEL_SEEDS=first:count chooses the seeds (default 1:200);
// scripts/compare-model.sh runs any number of them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>

#include "tests/model/ModelCompany.h"
#include "tests/model/ProgramReport.h"
#include "tests/model/ReportModel.h"
#include "tests/support/TestSupport.h"

namespace modeltest {
namespace {

struct SeedRange {
    std::uint64_t first = 1;
    std::uint64_t count = 200;
};

SeedRange SeedsFromEnvironment()
{
    SeedRange range;
    if (const char* text = std::getenv("TAXBRIDGE_MODEL_SEEDS"); text != nullptr && *text != '\0') {
        const std::string value = text;
        const std::size_t colon = value.find(':');
        range.first = std::stoull(value.substr(0, colon));
        range.count = colon == std::string::npos ? 1 : std::stoull(value.substr(colon + 1));
    }
    return range;
}

// The elements whose values differ, one per line: element, model, program.
std::string Differences(const ReportValues& model, const ReportValues& program)
{
    std::ostringstream out;
    for (const auto& [name, value] : model) {
        const auto found = program.find(name);
        if (found == program.end()) {
            out << "  " << name << ": model '" << value << "', program writes no such element\n";
        } else if (found->second != value) {
            out << "  " << name << ": model '" << value << "', program '" << found->second << "'\n";
        }
    }
    for (const auto& [name, value] : program) {
        if (model.count(name) == 0) {
            out << "  " << name << ": program '" << value << "', not in the model\n";
        }
    }
    return out.str();
}

class Comparison {
public:
    // The differences of the company's report ("" when none), or the
    // program's failure.
    std::string Compare(const ModelCompany& company)
    {
        const ProgramReports program = ProgramData(company, m_dir.Path());
        if (!program.error.empty()) {
            return "  the program's run failed: " + program.error + "\n";
        }
        std::string differences = Differences(ModelJournalData(company), program.journal);
        if (company.hasSavedReturn) {
            const std::string saved = Differences(ModelSavedReturnData(company), program.savedReturn);
            if (!saved.empty()) {
                differences += "  saved-return mode:\n" + saved;
            }
        }
        return differences;
    }

    // Drops rows one by one while the report still disagrees.
    ModelCompany Shrink(ModelCompany company)
    {
        bool dropped = true;
        while (dropped) {
            dropped = DropWhileDiffering(company, company.lines) || DropWhileDiffering(company, company.assets) ||
                      DropWhileDiffering(company, company.departments) ||
                      DropWhileDiffering(company, company.accounts) ||
                      DropWhileDiffering(company, company.savedReturn.figures) || ZeroWhileDiffering(company);
        }
        return company;
    }

private:
    // Sets the saved refund details to 0 one by one while the report still disagrees.
    bool ZeroWhileDiffering(ModelCompany& company)
    {
        bool any = false;
        for (std::int64_t& detail : company.savedReturn.refundDetails) {
            const std::int64_t kept = detail;
            if (kept == 0) {
                continue;
            }
            detail = 0;
            if (Compare(company).empty()) {
                detail = kept;
            } else {
                any = true;
            }
        }
        return any;
    }

    template <typename Rows>
    bool DropWhileDiffering(ModelCompany& company, Rows& rows)
    {
        bool any = false;
        for (std::size_t i = rows.size(); i-- > 0;) {
            auto row = rows[i];
            rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(i));
            if (Compare(company).empty()) {
                rows.insert(rows.begin() + static_cast<std::ptrdiff_t>(i), row);
            } else {
                any = true;
            }
        }
        return any;
    }

    testsupport::ScratchDir m_dir;
};

std::string Describe(const ModelCompany& c)
{
    return "period " + std::to_string(c.periodFrom) + "-" + std::to_string(c.periodTo) + ", months " +
           std::to_string(c.startMonth) + " to " + std::to_string(c.endMonth) + ", interim " +
           std::to_string(c.interim) + ", entity kind " + std::to_string(c.entityKind) + ", income category " +
           std::to_string(c.incomeCategory) + ", taxation class " + std::to_string(c.taxClass) + ", rounding " +
           std::to_string(c.rounding) + ", tax included " + std::to_string(c.taxInclusive) + ", rates " +
           std::to_string(c.rateCount);
}

TEST(ModelComparison, TheReportsAgreeWithTheModelForGeneratedCompanies)
{
    const SeedRange seeds = SeedsFromEnvironment();
    Comparison comparison;
    int failures = 0;
    for (std::uint64_t seed = seeds.first; seed < seeds.first + seeds.count && failures < 3; ++seed) {
        const ModelCompany company = GenerateCompany(seed);
        if (comparison.Compare(company).empty()) {
            continue;
        }
        ++failures;
        const ModelCompany smallest = comparison.Shrink(company);
        ADD_FAILURE() << "seed " << seed << " (TAXBRIDGE_MODEL_SEEDS=" << seed
                      << ":1): the report differs from the model\nsmallest company that differs: "
                      << Describe(smallest) << "\n"
                      << comparison.Compare(smallest) << "its rows:\n"
                      << CompanySql(smallest);
    }
}

// The model's own rounding against the cases the rules spell out, so that a
// disagreement is never the model's arithmetic.
TEST(ModelComparison, TheModelRoundsAsTheRulesSay)
{
    struct Case {
        std::int64_t amount;
        int mode;
        std::int64_t yen;
    };
    const Case cases[] = {
        {4444, 0, 0},   {4445, 0, 1},    {5000, 0, 1},    {29999, 0, 3},  {29999, 1, 2}, {20001, 2, 3},
        {20000, 2, 2},  {-29999, 0, -2}, {-29999, 1, -2}, {-5000, 2, -1}, {124445, 0, 13}, {124444, 0, 12},
        {124490, 0, 13}, {7, 5, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ModelRound(c.amount, c.mode), c.yen) << c.amount << " in mode " << c.mode;
    }
}

}  // namespace
}  // namespace modeltest
