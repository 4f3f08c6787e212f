// Setting up a company from what a user writes: a company data with its
// settings and user, and accounts, departments and fixed assets from CSV.
// A bad value anywhere changes nothing in the ledger.
#include <string>
#include <vector>

#include "tools/ledger/LedgerSetup.h"
#include "tests/ledger/JournalFixture.h"

namespace ledgertest {
namespace {

using testsupport::U8;

// Every test starts from data D1, period 20250401-20260331, with account 111 and account 600,
// which the expected rows show as a total line. CSV rows can then name 600 as a parent, and the
// error cases hit 111 as a taken code, a taken account id 1 and a parent that is no total line.
class LedgerSetupTest : public JournalTest {
protected:
    void SetUp() override
    {
        JournalTest::SetUp();
        AddCompany(1, 1, "D1", "A", 20250401, 20260331);
        AddAccount(1, "111", 0x11000000);
        AddAccount(5, "600", 0x40884400, 1);
    }

    // Writes content to setup.csv, replacing it on each call, and imports it into D1. When added
    // is null, a local count takes the added rows, so ImportSetupCsv always gets a pointer. The
    // import's result is returned, 0 on success.
    int Import(ledger::SetupTable table, const std::string& content, std::vector<std::string>* errors,
               int* added = nullptr)
    {
        const std::string csv = m_dir / "setup.csv";
        testsupport::WriteFile(csv, content);
        int count = 0;
        return ledger::ImportSetupCsv(m_db, "D1", table, csv, added != nullptr ? added : &count, errors);
    }
};

TEST_F(LedgerSetupTest, FilesAreAddedWithCodesParentsAndNumbersFilledIn)
{
    std::vector<std::string> errors;
    int added = 0;
    // Class codes come in hex or decimal: 0x40884400 is stored as 1082672128, and 545275904 is
    // stored as it stands. Parent 610 names the row just above it, so one file can build its own
    // tree, and the quoted name keeps its comma.
    ASSERT_EQ(Import(ledger::SetupTable::kAccounts,
                     U8(u8"code,name,class_code,total_line,parent,balance_side\n"
                        "610,仕入,0x40884400,1,600,1\n"
                        "611,仕入高,545275904,0,610,1\n"
                        "511,\"売上, 高\",0x40888000,0,,2\n"),
                     &errors, &added),
              0)
        << errors.at(0);
    // The three rows get account ids 6 to 8 in file order, after the highest existing id 5, and
    // their parent codes become those ids.
    EXPECT_EQ(added, 3);
    EXPECT_EQ(Rows("SELECT account_id, code, name, class_code, total_line, parent_id, balance_side FROM account "
                   "ORDER BY account_id"),
              U8(u8"1|111|A111|285212672|0|NULL|1|\n"
                 "5|600|A600|1082672128|1|NULL|1|\n"
                 "6|610|仕入|1082672128|1|5|1|\n"
                 "7|611|仕入高|545275904|0|6|1|\n"
                 "8|511|売上, 高|1082687488|0|NULL|2|\n"));
    ASSERT_EQ(Import(ledger::SetupTable::kDepartments, "code,name\n1,Sales\n2,Office\n", &errors), 0);
    ASSERT_EQ(Import(ledger::SetupTable::kFixedAssets, "name,kind,acquired_on,amount\nPC,1,2025-08-01,250000.5\n",
                     &errors),
              0);
    EXPECT_EQ(Rows("SELECT code, name FROM department ORDER BY code"), "1|Sales|\n2|Office|\n");
    // Amounts are kept in ten-thousandths of a yen and dates as numbers: 250000.5 becomes
    // 2500005000 and 2025-08-01 becomes 20250801.
    EXPECT_EQ(Rows("SELECT asset_id, name, kind, acquired_on, amount FROM fixed_asset"),
              "1|PC|1|20250801|2500005000|\n");
}

TEST_F(LedgerSetupTest, ABadRowChangesNothing)
{
    using enum ledger::SetupTable;
    const struct {
        const char* name;
        ledger::SetupTable table;
        const char* csv;
        const char* error;
    } cases[] = {
        {"a code the data has", kAccounts, "code,class_code\n112,0x11000000\n111,0x11000000\n",
         "line 3: the data has an account with the code 111 already"},
        {"a parent that is no total line", kAccounts, "code,class_code,parent\n112,0x11000000,111\n",
         "line 2: column parent: the account 111 is no total line"},
        {"a parent nobody has", kAccounts, "code,class_code,parent\n112,0x11000000,999\n",
         "line 2: column parent: no account above or in the data has the code \"999\""},
        {"a class code that is no number", kAccounts, "code,class_code\n112,0x1G\n",
         "line 2: column class_code: \"0x1G\" is no class code"},
        {"a balance side of 3", kAccounts, "code,class_code,balance_side\n112,0,3\n",
         "line 2: column balance_side: \"3\" is no whole number from 1 to 2"},
        {"an account id used twice", kAccounts, "code,class_code,account_id\n112,0,1\n",
         "line 2: the data has a account 1 already"},
        {"a missing required column", kAccounts, "code,name\n112,x\n", "line 1: the header row lacks the column class_code"},
        {"an unknown column", kDepartments, "code,title\n1,x\n", "line 1: unknown column \"title\"; the columns are code"},
        {"department 0", kDepartments, "code,name\n0,none\n", "line 2: column code: \"0\" is no whole number from 1"},
        {"a department twice", kDepartments, "code\n3\n3\n", "line 3: the data has a department 3 already"},
        {"a date that does not exist", kFixedAssets, "acquired_on,amount\n2025-02-30,1\n",
         "line 2: column acquired_on: \"2025-02-30\" is no date"},
        {"an amount with five decimals", kFixedAssets, "acquired_on,amount\n20250201,1.00001\n",
         "line 2: column amount: \"1.00001\" is no amount"},
        {"a name with a control character", kFixedAssets, "name,acquired_on,amount\n\"a\x01\",20250201,1\n",
         "line 2: column name holds a control character"},
    };
    // The ledger file is read whole before each import and compared byte for byte after it. Any
    // written change fails the case, even one kept from a good row ahead of the bad one, as with
    // 112 before the duplicate 111.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string before = testsupport::ReadFile(m_db);
        std::vector<std::string> errors;
        // A good row first: it is not kept either.
        EXPECT_NE(Import(c.table, c.csv, &errors), 0);
        ASSERT_FALSE(errors.empty());
        // rfind at position 0 can only match at the start, so the expected text is a prefix of the
        // first error and the message may go on after it.
        EXPECT_EQ(errors[0].rfind(c.error, 0), 0u) << errors[0];
        EXPECT_TRUE(testsupport::ReadFile(m_db) == before) << "the ledger file changed";
    }
}

TEST_F(LedgerSetupTest, ACompanyIsEnteredWithItsSettingsAndUser)
{
    ledger::CompanySetup company;
    company.dataId = "S2025";
    company.dataNo = 3;
    company.name = U8(u8"ｻｸﾗ商店");
    company.periodFrom = 20250101;
    company.periodTo = 20251231;
    company.entityKind = 3;
    company.incomeCategory = 1;
    company.taxClass = 1;
    company.mainBusinessType = 5;
    company.taxInclusive = 1;
    company.user = "USR07";
    std::vector<std::string> errors;
    ASSERT_EQ(ledger::SetUpCompany(m_db, company, &errors), 0) << errors.at(0);
    EXPECT_EQ(Rows("SELECT data_no, company_name, period_from, period_to, entity_kind, income_category "
                   "FROM company_data WHERE data_id = 'S2025'"),
              U8(u8"3|ｻｸﾗ商店|20250101|20251231|3|1|\n"));
    // rounding and deduction_method are not set on company above and are expected as 0.
    EXPECT_EQ(Rows("SELECT tax_class, rounding, deduction_method, main_business_type, tax_inclusive FROM tax_settings "
                   "WHERE data_id = 'S2025'"),
              "1|0|0|5|1|\n");
    // USR07's selected_no1 takes the data number 3, and USR07 becomes the current user.
    EXPECT_EQ(Rows("SELECT selected_no1 FROM sys_user WHERE user_id = 'USR07'"), "3|\n");
    EXPECT_EQ(Rows("SELECT value FROM engine_setting WHERE key = 'current_user'"), "USR07|\n");

    // Entered again: the data is changed in its place, not doubled nor moved.
    const std::string seq = Rows("SELECT seq FROM company_data WHERE data_id = 'S2025'");
    // A second data row, seq 9, sits beside S2025 when it is entered again, and the check below
    // needs S2025's seq unchanged.
    AddCompany(9, 4, "LATER", "A", 20250401, 20260331);
    company.name = "B";
    ASSERT_EQ(ledger::SetUpCompany(m_db, company, &errors), 0) << errors.at(0);
    // Rows ends each field with | and each row with a newline, so dropping the last two characters
    // of seq leaves its bare value. One row, the new name and the same seq mean the data was
    // changed in place.
    EXPECT_EQ(Rows("SELECT count(*), max(company_name), seq FROM company_data WHERE data_id = 'S2025'"),
              "1|B|" + seq.substr(0, seq.size() - 2) + "|\n");

    // Each refusal copies the last good setup, named B, and changes one field; data number 1 is
    // taken by D1 from SetUp, and the 16-byte data id is one over the limit. SetUpCompany must
    // fail with the given error prefix and leave the ledger file as it was.
    const struct {
        const char* name;
        void (*change)(ledger::CompanySetup*);
        const char* error;
    } refusals[] = {
        {"a period over a year", [](ledger::CompanySetup* c) { c->periodTo = 20260630; },
         "the period 20250101-20260630 is no accounting period"},
        {"a period backwards", [](ledger::CompanySetup* c) { c->periodTo = 20241231; }, "the period 20250101-20241231"},
        {"a data number of another data", [](ledger::CompanySetup* c) { c->dataNo = 1; },
         "the data number 1 belongs to the data D1"},
        {"a data id over 15 bytes", [](ledger::CompanySetup* c) { c->dataId = "ABCDEFGHIJKLMNOP"; },
         "the data id \"ABCDEFGHIJKLMNOP\" is longer than 15 bytes"},
        {"a taxation class of 3", [](ledger::CompanySetup* c) { c->taxClass = 3; }, "the taxation class 3 is none"},
        {"a business type of 7", [](ledger::CompanySetup* c) { c->mainBusinessType = 7; },
         "the main business type 7 is none"},
        {"an entity kind of 2", [](ledger::CompanySetup* c) { c->entityKind = 2; }, "the entity kind 2 is none"},
    };
    for (const auto& r : refusals) {
        SCOPED_TRACE(r.name);
        const std::string before = testsupport::ReadFile(m_db);
        ledger::CompanySetup bad = company;
        r.change(&bad);
        EXPECT_NE(ledger::SetUpCompany(m_db, bad, &errors), 0);
        ASSERT_FALSE(errors.empty());
        EXPECT_EQ(errors[0].rfind(r.error, 0), 0u) << errors[0];
        EXPECT_TRUE(testsupport::ReadFile(m_db) == before) << "the ledger file changed";
    }
}

}  // namespace
}  // namespace ledgertest
