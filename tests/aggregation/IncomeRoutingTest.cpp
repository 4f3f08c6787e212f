// Which rows an individual's amount reaches: by income category and by the
// department (kind, link value, income kind) the amount belongs to.
#include <gtest/gtest.h>

#include <optional>

#include "aggregation/AccountClasses.h"

using namespace aggregation;

namespace {

// Optional department details that a case copies into a StBUMONINFO record.
struct Department {
    std::uint8_t kind;
    std::int32_t linkValue;
    std::uint8_t incomeKind;
};

TEST(IncomeRoutingTest, CategoryAndDepartmentChooseTheIncome)
{
    struct Case {
        const char* name;
        std::uint8_t category;
        std::optional<Department> department;
        bool business;
        bool realEstate;
        bool other;
    };
    // In these cases, category 1 is always business and 2 always real estate, while 3 follows the
    // department and is business without one. Kind 1 without a link value is business, and also
    // real estate for income kind 3. Kind 1 with a link value reaches other income, plus business
    // or real estate according to its income kind. Category 0 reaches nothing.
    const Case cases[] = {
        {"business income only", 1, std::nullopt, true, false, false},
        {"business income only, any department", 1, Department{0, 0, 3}, true, false, false},
        {"real-estate income only", 2, std::nullopt, false, true, false},
        {"several incomes, no department counts as business", 3, std::nullopt, true, false, false},
        {"several incomes, business department", 3, Department{0, 0, 1}, true, false, false},
        {"several incomes, real-estate department", 3, Department{0, 0, 3}, false, true, false},
        {"several incomes, department of other income", 3, Department{0, 0, 2}, false, false, true},
        {"kind 1 without link is business whatever its income kind", 3, Department{1, 0, 2}, true, false, false},
        {"kind 1 without link, real-estate income kind", 3, Department{1, 0, 3}, true, true, false},
        {"kind 1 with link and business income kind reaches two", 3, Department{1, 7, 1}, true, false, true},
        {"kind 1 with link and real-estate income kind", 3, Department{1, 7, 3}, false, true, true},
        {"unknown category", 0, std::nullopt, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StBUMONINFO record{};
        if (c.department) {
            record.byKind = c.department->kind;
            record.nLinkValue = c.department->linkValue;
            record.byIncomeKind = c.department->incomeKind;
        }
        // Passes a null department pointer when the case has no department.
        const IncomeRouting routing = RouteIncome(c.category, c.department ? &record : nullptr);
        EXPECT_EQ(routing.business, c.business);
        EXPECT_EQ(routing.realEstate, c.realEstate);
        EXPECT_EQ(routing.other, c.other);
    }
}

TEST(IncomeRoutingTest, TaxClassesThatAreNoTaxablePurchase)
{
    // Checks all 256 byte values. Only classes 21 to 29 other than 24 are taxable purchases; every
    // other class counts as no taxable purchase.
    for (int taxClass = 0; taxClass < 256; ++taxClass) {
        SCOPED_TRACE(taxClass);
        const bool taxablePurchase = taxClass >= 21 && taxClass <= 29 && taxClass != 24;
        EXPECT_EQ(IsNoTaxablePurchase(static_cast<std::uint8_t>(taxClass)), !taxablePurchase);
    }
}

}  // namespace
