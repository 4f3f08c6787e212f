// Journal lines from CSV: every row goes in, or none does and each bad row
// is named by its line number; UTF-8 and Shift_JIS files; amounts in yen
// with up to four decimals become exact 1/10000 yen; accounts, rates and
// tax classes as a user writes them, and no line the return would miss.
#include <string>
#include <vector>

#include "tools/ledger/JournalImport.h"
#include "tests/ledger/JournalFixture.h"

namespace ledgertest {
namespace {

using testsupport::U8;

// Each test starts from company data D1 with the period 20250401-20260331, accounts 1 (code 111)
// and 4 (code 511), and department 3. SetUp does not call OpenData: the import is handed the
// ledger file's path m_db.
class JournalImportTest : public JournalTest {
protected:
    void SetUp() override
    {
        JournalTest::SetUp();
        AddCompany(1, 1, "D1", "A", 20250401, 20260331);
        AddAccount(1, "111", 0x11000000);
        AddAccount(4, "511", 0x40888000);
        AddDepartment(3);
    }

    // Writes the CSV text to journal.csv in the test directory and returns the import's status: 0
    // when every row went in, nonzero when anything was refused.
    int Import(const std::string& content, ledger::JournalImportResult* result)
    {
        const std::string csv = m_dir / "journal.csv";
        testsupport::WriteFile(csv, content);
        return ledger::ImportJournalCsv(m_db, "D1", csv, result);
    }
};

TEST_F(JournalImportTest, AGoodUtf8FileIsImportedExactly)
{
    const std::string csv = "\xEF\xBB\xBF"  // byte order mark
                            "date,line_no,debit_account,debit_amount,debit_tax,credit_account,credit_amount,"
                            "credit_tax_class,credit_rate,credit_business_type,credit_department,closing,memo\r\n" +
                            U8(u8"20250410,1,1,1000.0001,0,4,1000.0001,1,800,5,3,0,\"売上, 4月\"\r\n") +
                            "2025-05-01, 2 ,1,-1234.5678,0.08,4,-1234.4878,1,800,0,0,0,\"two \"\"quoted\"\" words\r\n"
                            "on two lines\"\r\n"
                            "\r\n"
                            "2026/03/31,3,1,99999999999999.9999,,4,99999999999999.9999,,,,,18,\r\n";
    ledger::JournalImportResult result;
    // The first error is printed only to explain a failed import.
    ASSERT_EQ(Import(csv, &result), 0) << (result.errors.empty() ? "" : result.errors[0]);
    EXPECT_EQ(result.imported, 3);
    // The third row shows the largest amount accepted, 99999999999999.9999 yen, stored as
    // 999999999999999999.
    EXPECT_EQ(Rows("SELECT line_no, date, closing, debit_account, debit_amount, debit_tax, credit_amount, "
                   "credit_tax_class, credit_rate, credit_business_type, credit_department, memo FROM journal "
                   "ORDER BY line_no"),
              U8(u8"1|20250410|0|1|10000001|0|10000001|1|800|5|3|売上, 4月|\n") +
                  "2|20250501|0|1|-12345678|800|-12344878|1|800|0|0|two \"quoted\" words\non two lines|\n"
                  "3|20260331|18|1|999999999999999999|0|999999999999999999|0|0|0|0||\n");
    // The totals follow the imported lines.
    EXPECT_EQ(Rows("SELECT sum(lines) FROM journal_line_total"), "3|\n");
}

TEST_F(JournalImportTest, BadRowsAreNamedAndNothingIsImported)
{
    AddLine(7, 20250401, {.account = 1}, {.account = 4});
    // The 10^14 yen amount in the sixth row is one ten-thousandth of a yen past the largest amount
    // the first test accepts.
    const std::string csv =
        "line_no,date,debit_account,debit_amount,credit_tax_class,credit_business_type,closing,debit_department\n"
        "1,20250410,1,100,0,0,0,0\n"          // good
        "2,20250431,1,100,0,0,0,0\n"          // no such day
        "3,20250410,9,100,0,0,0,0\n"          // no account 9
        "4,20250410,1,12.34567,0,0,0,0\n"     // five decimals
        "5,20250410,1,1e5,256,0,0,0\n"        // no amount, no tax class
        "6,20250410,1,100000000000000,0,7,16,0\n"  // 10^14 yen, business type 7, closing 16
        "7,20250410,1,1,0,0,0,0\n"            // the line exists already
        ",20250410,1,1,0,0,0,4\n"             // no line number, no department 4
        "8,20250410,1\n";                     // too few cells
    ledger::JournalImportResult result;
    EXPECT_NE(Import(csv, &result), 0);
    EXPECT_EQ(result.imported, 0);
    const std::vector<std::string> lineNumbers = {"line 3:", "line 4:", "line 5:", "line 6:", "line 6:", "line 7:",
                                                  "line 7:", "line 7:", "line 8:", "line 9:", "line 9:", "line 10:"};
    ASSERT_EQ(result.errors.size(), lineNumbers.size());
    for (std::size_t i = 0; i < lineNumbers.size(); ++i) {
        EXPECT_EQ(result.errors[i].rfind(lineNumbers[i], 0), 0u) << result.errors[i];
    }
    EXPECT_NE(result.errors[0].find("20250431"), std::string::npos);
    EXPECT_NE(result.errors[1].find("no account with the code, id or name \"9\""), std::string::npos);
    // The same words as an insert through SQL gets, although the import
    // writes without the journal's triggers.
    EXPECT_EQ(result.errors[8],
              "line 8: journal line 7: the journal line exists already: change it with UPDATE, or DELETE it first");
    EXPECT_EQ(Rows("SELECT count(*) FROM journal"), "1|\n");
    EXPECT_EQ(Rows("SELECT sum(lines) FROM journal_line_total"), "1|\n");

    // A line number twice in the file: the second is refused.
    EXPECT_NE(Import("line_no,date\n1,20250401\n1,20250402\n", &result), 0);
    ASSERT_EQ(result.errors.size(), 1u);
    EXPECT_EQ(result.errors[0].rfind("line 3: journal line 1:", 0), 0u) << result.errors[0];
    EXPECT_EQ(Rows("SELECT count(*) FROM journal"), "1|\n");
}

TEST_F(JournalImportTest, ValuesAreReadAsAUserWritesThem)
{
    // Accounts by code, id or name; rates as percents or hundredths of a
    // percent; whatever the spelling, the same line is stored.
    Sql(U8(u8"UPDATE account SET name = '現金' WHERE account_id = 1"));
    // Debit 108 equals credit 100 plus tax 8, so every case balances. A small rate such as "8",
    // "5", "3%" or "10" is read as a percent and scaled by 100. "300", "800" and "1000" are kept
    // as hundredths of a percent, and spaces around the % are accepted.
    const struct {
        std::string debitAccount;
        std::string creditAccount;
        const char* rate;
        const char* stored;  // debit_account|credit_account|credit_rate|
    } cases[] = {
        {"111", "511", "8", "1|4|800|"},
        {"1", "4", "8%", "1|4|800|"},
        {U8(u8"現金"), "511", " 8 % ", "1|4|800|"},
        {"111", "4", "800", "1|4|800|"},
        {"111", "511", "5", "1|4|500|"},
        {"111", "511", "3%", "1|4|300|"},
        {"111", "511", "300", "1|4|300|"},
        {"111", "511", "10", "1|4|1000|"},
        {"111", "511", "1000", "1|4|1000|"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.debitAccount + " " + c.creditAccount + " " + c.rate);
        Sql("DELETE FROM journal");
        const std::string csv =
            "line_no,date,debit_account,debit_amount,credit_account,credit_amount,credit_tax,credit_tax_class,"
            "credit_rate\n1,20250410," +
            c.debitAccount + ",108," + c.creditAccount + ",100,8,1,\"" + c.rate + "\"\n";
        ledger::JournalImportResult result;
        ASSERT_EQ(Import(csv, &result), 0) << (result.errors.empty() ? "" : result.errors[0]);
        EXPECT_EQ(Rows("SELECT debit_account, credit_account, credit_rate FROM journal"), std::string(c.stored) + "\n");
    }
}

TEST_F(JournalImportTest, EveryLineTheReturnWouldMissIsRefusedAndTheLedgerIsUntouched)
{
    // Account 7's code "4" is also account 4's id. "4" therefore matches two accounts, while "111"
    // and "511" stay unique.
    AddAccount(7, "4", 0x40888000);  // its code is account 4's id
    AddLine(99, 20250401, {.account = 1}, {.account = 4});
    // The whole file is read as bytes, so each refused import must leave the ledger file
    // byte-for-byte equal, not just the journal table.
    const std::string before = testsupport::ReadFile(m_db);
    const std::string header =
        "line_no,date,debit_account,debit_department,debit_amount,credit_account,credit_amount,credit_tax,"
        "credit_tax_class,credit_rate,credit_business_type\n"
        "1,20250410,111,0,108,511,100,8,1,8,1\n";  // a good line before the bad one
    // In the balance case, debit 50000 yen plus tax 0 stands against credit 54000 yen plus tax 0.
    // The three rate cases are refused for the reasons the case names give: thousandths, a rate
    // not in use, and a percent above 100.
    const struct {
        const char* name;
        const char* row;
        const char* error;
    } cases[] = {
        {"a rate in thousandths", "2,20250410,111,0,108,511,100,8,1,0.08,1",
         "line 3: column credit_rate: \"0.08\" is no rate"},
        {"a rate nobody uses", "2,20250410,111,0,108,511,100,8,1,7,1", "line 3: column credit_rate: \"7\" is no rate"},
        {"a percent above 100", "2,20250410,111,0,108,511,100,8,1,800%,1",
         "line 3: column credit_rate: \"800%\" is no rate"},
        {"a taxed sale without a rate", "2,20250410,111,0,108,511,100,8,1,,1",
         "line 3: credit side: tax class 1 is summed by rate, and the column credit_rate gives none"},
        {"an unknown tax class", "2,20250410,111,0,108,511,100,8,30,8,1",
         "line 3: column credit_tax_class: 30 is no tax class"},
        {"an unknown account code", "2,20250410,999,0,108,511,100,8,1,8,1",
         "line 3: column debit_account: the data has no account with the code, id or name \"999\""},
        {"a code that is another account's id", "2,20250410,111,0,108,4,100,8,1,8,1",
         "line 3: column credit_account: \"4\" names more than one account"},
        {"an unknown department", "2,20250410,111,5,108,511,100,8,1,8,1",
         "line 3: column debit_department: the data has no department 5"},
        {"a line outside every period", "2,20260401,111,0,108,511,100,8,1,8,1",
         "line 3: date 20260401 lies outside every accounting period of the data (20250401-20260331)"},
        {"sides that do not balance", "2,20250410,111,0,50000,511,54000,0,0,0,0",
         "line 3: the sides do not balance: debit amount and tax 50000 yen, credit amount and tax 54000 yen"},
        {"a business type beyond 6", "2,20250410,111,0,108,511,100,8,1,8,7",
         "line 3: column credit_business_type: \"7\" is no whole number from 0 to 6"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ledger::JournalImportResult result;
        EXPECT_NE(Import(header + c.row + "\n", &result), 0);
        EXPECT_EQ(result.imported, 0);
        ASSERT_EQ(result.errors.size(), 1u) << result.errors.at(0);
        EXPECT_EQ(result.errors[0].rfind(c.error, 0), 0u) << result.errors[0];
        // A refused import leaves the summary empty as well.
        EXPECT_TRUE(result.summary.months.empty());
        EXPECT_TRUE(testsupport::ReadFile(m_db) == before) << "the ledger file changed";
    }
}

TEST_F(JournalImportTest, TheSummaryAddsUpWhatWasImported)
{
    const std::string csv =
        "line_no,date,debit_account,debit_amount,debit_tax,debit_tax_class,debit_rate,credit_account,credit_amount,"
        "credit_tax,credit_tax_class,credit_rate\n"
        "1,20250410,111,108,0,0,0,511,100,8,1,8\n"
        "2,20250420,111,105,0,0,0,511,100,5,1,5\n"
        "3,20250505,511,50.5,4.04,21,8,111,54.54,0,0,0\n"
        "4,20250506,111,7,0,0,0,,,,,\n";  // one side of a compound entry
    ledger::JournalImportResult result;
    ASSERT_EQ(Import(csv, &result), 0) << (result.errors.empty() ? "" : result.errors[0]);
    const ledger::JournalImportSummary& s = result.summary;
    ASSERT_EQ(s.months.size(), 2u);
    EXPECT_EQ(s.months.at(202504).lines, 2);
    EXPECT_EQ(s.months.at(202504).debit, Yen(213));
    EXPECT_EQ(s.months.at(202504).credit, Yen(213));
    EXPECT_EQ(s.months.at(202505).lines, 2);
    EXPECT_EQ(s.months.at(202505).debit, 545400 + Yen(7));
    EXPECT_EQ(s.months.at(202505).credit, 545400);
    ASSERT_EQ(s.rates.size(), 2u);
    EXPECT_EQ(s.rates.at(800).sides, 2);
    EXPECT_EQ(s.rates.at(800).amount, Yen(100) + 505000);
    EXPECT_EQ(s.rates.at(800).tax, Yen(8) + 40400);
    EXPECT_EQ(s.rates.at(500).tax, Yen(5));
    EXPECT_EQ(s.taxClasses.at(0).sides, 4);
    EXPECT_EQ(s.taxClasses.at(1).sides, 2);
    EXPECT_EQ(s.taxClasses.at(21).amount, 505000);
    EXPECT_EQ(s.debit, Yen(220) + 545400);
    EXPECT_EQ(s.credit, Yen(213) + 545400);
}

TEST_F(JournalImportTest, HeaderRowsThatCannotBeReadRefuseTheFile)
{
    const struct {
        const char* csv;
        const char* error;
    } cases[] = {
        {"line_no,date,debit_amt\n1,20250401,1\n", "line 1: unknown column \"debit_amt\""},
        {"data_id,line_no,date\nD1,1,20250401\n", "line 1: unknown column \"data_id\" (the data is named"},
        {"line_no,debit_amount\n1,1\n", "line 1: the header row lacks the column date"},
        {"line_no,date,date\n", "line 1: column \"date\" appears twice"},
        {"", "the file has no header row"},
        {"line_no,date,memo\n1,20250401,\"open\n", "line 2: a quoted cell is not closed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.csv);
        ledger::JournalImportResult result;
        EXPECT_NE(Import(c.csv, &result), 0);
        ASSERT_FALSE(result.errors.empty());
        EXPECT_EQ(result.errors[0].rfind(c.error, 0), 0u) << result.errors[0];
    }
    ledger::JournalImportResult result;
    // An unknown column is followed by the columns there are.
    EXPECT_NE(Import("line_no,date,debit\n", &result), 0);
    ASSERT_EQ(result.errors.size(), 2u);
    EXPECT_EQ(result.errors[1], "the columns are line_no and date (required), closing, memo, and debit_ or credit_ "
                                "with account, department, amount, tax, tax_class, rate, business_type");
    const std::string csv = m_dir / "journal.csv";
    testsupport::WriteFile(csv, "line_no,date\n1,20250401\n");
    // D9 does not exist in the ledger, so the import fails before touching the journal.
    EXPECT_NE(ledger::ImportJournalCsv(m_db, "D9", csv, &result), 0);
    EXPECT_EQ(result.errors.at(0), "the ledger has no company data D9");
    EXPECT_EQ(Rows("SELECT count(*) FROM journal"), "0|\n");
}

TEST_F(JournalImportTest, ALedgerWhoseAccountsCannotBeReadRefusesTheFile)
{
    // Without the name column, reading the accounts fails before any row is read, and the message
    // starts with "cannot read the ledger: ".
    Sql("ALTER TABLE account DROP COLUMN name");
    ledger::JournalImportResult result;
    EXPECT_NE(Import("line_no,date\n1,20250401\n", &result), 0);
    ASSERT_FALSE(result.errors.empty());
    EXPECT_EQ(result.errors[0].rfind("cannot read the ledger: ", 0), 0u) << result.errors[0];
    EXPECT_EQ(Rows("SELECT count(*) FROM journal"), "0|\n");
}

TEST_F(JournalImportTest, OversizedCellsLinesAndRecordsAreRefusedInFewWords)
{
    // A cell, a line or a quoted record beyond its limit is refused with a
    // message of its own (not a constraint of the table the row never met),
    // and no message repeats a long cell whole.
    const std::string kana = U8(u8"あ");
    // 10000 kana of 3 bytes each make a 30000-byte date cell.
    std::string manyKana;
    for (int i = 0; i < 10000; ++i) {
        manyKana += kana;
    }
    std::string longRecord = "line_no,date,memo\n1,20250401,\"";
    for (int i = 0; i < 40000; ++i) {
        longRecord += std::string(30, 'm') + "\n";
    }
    longRecord += "\"\n2,20250401,after\n";
    struct Case {
        const char* name;
        std::string csv;
        std::string error;  // the beginning of the first error
    };
    // 2 << 20 makes a 2 MiB line. Shown cells are cut to 40 bytes plus "...", hence "1" followed
    // by 39 x. For kana, 40 bytes would split the 14th character (13 × 3 = 39 bytes), so only 13
    // whole kana are kept.
    const Case cases[] = {
        {"a memo over 64 KiB", "line_no,date,memo\n1,20250401," + std::string(70000, 'm') + "\n",
         "line 2: column memo: the cell is longer than 65536 bytes"},
        {"a line over 1 MiB", "line_no,date,memo\n1,20250401," + std::string(2 << 20, 'm') + "\n2,20250402,x\n",
         "line 2: the line is longer than 1048576 bytes"},
        {"a quoted record over 1 MiB", longRecord,
         "line 2: the record (from this line to line 40002) is longer than 1048576 bytes"},
        {"a long bad amount is shown cut", "line_no,date,debit_amount\n1,20250401,1" + std::string(60000, 'x') + "\n",
         "line 2: column debit_amount: \"1" + std::string(39, 'x') + "...\" is no amount"},
        {"a long bad date is cut at a character boundary", "line_no,date\n1," + manyKana + "\n",
         "line 2: column date: \"" + kana + kana + kana + kana + kana + kana + kana + kana + kana + kana + kana +
             kana + kana + "...\" is no date"},
        {"a long unknown column is shown cut", "line_no,date," + std::string(5000, 'c') + "\n",
         "line 1: unknown column \"" + std::string(40, 'c') + "...\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ledger::JournalImportResult result;
        EXPECT_NE(Import(c.csv, &result), 0);
        EXPECT_EQ(result.imported, 0);
        ASSERT_FALSE(result.errors.empty());
        EXPECT_EQ(result.errors[0].rfind(c.error, 0), 0u) << result.errors[0].substr(0, 200);
        // Every error stays under 200 bytes, so no long cell is repeated whole.
        for (const std::string& error : result.errors) {
            EXPECT_LT(error.size(), 200u) << error.substr(0, 200);
        }
        EXPECT_EQ(Rows("SELECT count(*) FROM journal"), "0|\n");
    }
}

TEST_F(JournalImportTest, AStrayQuoteBeforeManyLinesIsFoundInOnePass)
{
    // Everything after the stray quote is one record, and every line is read
    // once however long the record grows.
    std::string csv = "line_no,date,memo\n1,20250401,\"stray\n";
    // 19998 more rows follow the stray quote, and all of them fall inside the one unclosed record.
    for (int i = 2; i < 20000; ++i) {
        csv += std::to_string(i) + ",20250401,memo of line " + std::to_string(i) + "\n";
    }
    ledger::JournalImportResult result;
    EXPECT_NE(Import(csv, &result), 0);
    ASSERT_EQ(result.errors.size(), 1u);
    EXPECT_EQ(result.errors[0], "line 2: a quoted cell is not closed");
    EXPECT_EQ(Rows("SELECT count(*) FROM journal"), "0|\n");
}

TEST_F(JournalImportTest, AShiftJisFileIsReadAsShiftJis)
{
    // Narrow literals are code page 932 here: this file is Shift_JIS, and its
    // 表 and ソ carry the second byte 5C.
    const std::string csv = "line_no,date,memo\n1,20250401,表計算ソフト\n";
    ledger::JournalImportResult result;
    ASSERT_EQ(Import(csv, &result), 0) << (result.errors.empty() ? "" : result.errors[0]);
    EXPECT_EQ(Rows("SELECT memo FROM journal"), U8(u8"表計算ソフト|\n"));
}

}  // namespace
}  // namespace ledgertest
