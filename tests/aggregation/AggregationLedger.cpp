/*
 * Builds each test's ledger and keeps the engine connected to it. SetUp creates an empty ledger
 * file at the fixture's path, writes current user U1, then connects the engine; TearDown
 * disconnects and releases it. Test data goes in as INSERT statements assembled as text, all under
 * data id 'D1', with journal line numbers and asset ids taken from counters that ResetLedger
 * restarts at 1. Record, Settings and SetMonths read back through the engine's data manager what
 * SetCompany wrote, so they belong after SetCompany in a test.
 */
#include "tests/aggregation/AggregationLedger.h"

#include <cstdio>
#include <cstring>

#include "dialog/AccountingPeriod.h"
#include "engine/ClAccConnect.h"
#include "engine/ClDataMgr.h"
#include "engine/ClSetBase.h"
#include "tools/ledger/LedgerCreation.h"

namespace aggregationtest {

namespace {

// Plain decimal text for an SQL literal; a negative value keeps its leading minus sign.
std::string Number(std::int64_t value)
{
    return std::to_string(value);
}

// The seven values follow the order of one side's columns in AddLine's column list: account,
// department, amount, tax, tax class, rate, business type. AddLine uses this for the debit side
// and then the credit side, so both orders must stay in step.
std::string SideValues(const Side& side)
{
    return Number(side.account) + ", " + Number(side.department) + ", " + Number(side.amount) + ", " +
           Number(side.tax) + ", " + Number(side.taxClass) + ", " + Number(side.rate) + ", " +
           Number(side.businessType);
}

}  // namespace

void AggregationLedgerTest::SetUp()
{
    std::string error;
    // Returns 0 on success; on failure the error text is printed, and the ASSERT ends SetUp so the
    // test body does not run.
    ASSERT_EQ(ledger::CreateLedger(m_ledger, "", &error), 0) << error;
    // Written before Initiate connects the engine. Both of U1's selection numbers are 1, the same
    // as the seq and data_no of the company row that SetCompany inserts.
    Sql("INSERT INTO engine_setting (key, value) VALUES ('current_user', 'U1');"
        "INSERT INTO sys_user (user_id, selected_no1, selected_no2) VALUES ('U1', 1, 1);");
    // Initiate returns 0 on success; it runs only after the user rows exist.
    ASSERT_EQ(ClAccConnect::Inst()->Initiate(), 0);
}

void AggregationLedgerTest::TearDown()
{
    // Terminate comes before Release on the engine singleton, and ResetLedger relies on this same
    // pair of calls.
    ClAccConnect::Inst()->Terminate();
    ClAccConnect::Inst()->Release();
}

void AggregationLedgerTest::ResetLedger()
{
    TearDown();
    // The file is deleted while the engine is disconnected, so the SetUp that follows creates the
    // ledger from nothing. A failure of std::remove is ignored.
    std::remove(m_ledger.c_str());
    // Restarting the counters makes the first journal line and the first asset of the new ledger
    // number 1 again.
    m_nextLine = 1;
    m_nextAsset = 1;
    SetUp();
}

void AggregationLedgerTest::SetCompany(const Company& company)
{
    // One Sql call runs two statements. The company row is always seq 1, data_no 1, data id 'D1';
    // rounding, deduction method and main business type are fixed at 0.
    Sql("INSERT INTO company_data (seq, data_no, data_id, company_name, period_from, period_to, interim, "
        "data_kind, entity_kind, income_category) VALUES (1, 1, 'D1', 'T', " +
        Number(company.periodFrom) + ", " + Number(company.periodTo) + ", " + Number(company.interim) + ", 0, " +
        Number(company.entityKind) + ", " + Number(company.incomeCategory) + ");" +
        "INSERT INTO tax_settings (data_id, tax_class, rounding, deduction_method, main_business_type, "
        "tax_inclusive, rate_count) VALUES ('D1', " +
        Number(company.taxClass) + ", 0, 0, 0, " + Number(company.taxInclusive) + ", " +
        Number(company.rateCount) + ");");
}

void AggregationLedgerTest::AddAccount(const Account& account)
{
    // A parentId of 0 is written as NULL, so the account has no parent row; the code goes in as
    // quoted text.
    Sql("INSERT INTO account (data_id, account_id, code, name, class_code, exclude1, exclude2, total_line, "
        "parent_id, balance_side) VALUES ('D1', " +
        Number(account.id) + ", '" + account.code + "', 'A', " + Number(account.classCode) + ", " +
        Number(account.exclude1) + ", " + Number(account.exclude2) + ", " + Number(account.totalLine) + ", " +
        (account.parentId != 0 ? Number(account.parentId) : std::string("NULL")) + ", " +
        Number(account.balanceSide) + ");");
}

void AggregationLedgerTest::AddLine(int date, const Side& debit, const Side& credit, int closing)
{
    // m_nextLine++ gives each line the next number. Dates are yyyymmdd integers, for example
    // 20250415.
    Sql("INSERT INTO journal (data_id, line_no, date, closing, debit_account, debit_department, debit_amount, "
        "debit_tax, debit_tax_class, debit_rate, debit_business_type, credit_account, credit_department, "
        "credit_amount, credit_tax, credit_tax_class, credit_rate, credit_business_type) VALUES ('D1', " +
        Number(m_nextLine++) + ", " + Number(date) + ", " + Number(closing) + ", " + SideValues(debit) + ", " +
        SideValues(credit) + ");");
}

void AggregationLedgerTest::AddAsset(int kind, int acquiredOn, std::int64_t amount, int incomeKind)
{
    // Asset ids come from their own counter, which is independent of the journal line numbers.
    Sql("INSERT INTO fixed_asset (data_id, asset_id, name, kind, acquired_on, amount, income_kind) VALUES ('D1', " +
        Number(m_nextAsset++) + ", 'F', " + Number(kind) + ", " + Number(acquiredOn) + ", " + Number(amount) + ", " +
        Number(incomeKind) + ");");
}

void AggregationLedgerTest::AddDepartment(int code, int kind, int linkValue, int incomeKind)
{
    Sql("INSERT INTO department (data_id, code, name, kind, link_value, income_kind) VALUES ('D1', " + Number(code) +
        ", 'B', " + Number(kind) + ", " + Number(linkValue) + ", " + Number(incomeKind) + ");");
}

StDATAINFO AggregationLedgerTest::Record() const
{
    StDATAINFO record{};
    // dynamic_cast returns null if the object is not a ClSetData. EXPECT_NE records the failure
    // but does not stop, so Record then returns a zeroed record.
    auto* companyData = dynamic_cast<ClSetData*>(ClDataMgr::Inst()->GetSetObject(5, 1));
    EXPECT_NE(companyData, nullptr);
    if (companyData != nullptr) {
        // Returns 0 on success and fills record with the selected company data.
        EXPECT_EQ(companyData->GetSelectedInfo(&record), 0);
    }
    return record;
}

StSHOHIZEIINFO AggregationLedgerTest::Settings() const
{
    StSHOHIZEIINFO settings{};
    auto* taxSettings = dynamic_cast<ClSetShohizei*>(ClDataMgr::Inst()->GetSetObject(4, 1));
    EXPECT_NE(taxSettings, nullptr);
    if (taxSettings != nullptr) {
        // The tax settings object is attached to the data manager's set manager and pointed at the
        // selected record's data id before Get reads it.
        const StDATAINFO record = Record();
        taxSettings->AttachSetMgr(ClDataMgr::Inst()->GetSetMgr());
        taxSettings->SetCurDataID(record.szDataID);
        EXPECT_EQ(taxSettings->Get(&settings), 0);
    }
    return settings;
}

void AggregationLedgerTest::SetMonths(int startMonth, int endMonth)
{
    // Clears the whole condition array first, so nothing from an earlier SetMonths call survives
    // into this one.
    std::memset(m_aggregation.m_periodCondition, 0, sizeof m_aggregation.m_periodCondition);
    // Months are calendar month numbers. For a period that runs April to March, SetMonths(4, 3)
    // covers the whole year and SetMonths(4, 9) covers its first six months.
    BuildPeriodCondition(m_aggregation.m_periodCondition, Record(), static_cast<std::int16_t>(startMonth),
                         static_cast<std::int16_t>(endMonth));
}

}  // namespace aggregationtest
