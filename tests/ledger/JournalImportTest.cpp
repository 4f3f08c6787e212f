// Journal lines from CSV: every row goes in, or none does and each bad row
// is named by its line number; UTF-8 and Shift_JIS files; amounts in yen
// with up to four decimals become exact 1/10000 yen.
#include <string>
#include <vector>

#include "ledger/JournalImport.h"
#include "tests/ledger/JournalFixture.h"

namespace ledgertest {
namespace {

using testsupport::U8;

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
                            U8(u8"20250410,1,1,1080.0001,0,4,1000.0001,1,800,5,3,0,\"売上, 4月\"\r\n") +
                            "2025-05-01, 2 ,1,-1234.5678,0.08,4,0.5,1,800,0,0,0,\"two \"\"quoted\"\" words\r\n"
                            "on two lines\"\r\n"
                            "\r\n"
                            "2026/03/31,3,1,99999999999999.9999,,4,1,,,,,18,\r\n";
    ledger::JournalImportResult result;
    ASSERT_EQ(Import(csv, &result), 0) << (result.errors.empty() ? "" : result.errors[0]);
    EXPECT_EQ(result.imported, 3);
    EXPECT_EQ(Rows("SELECT line_no, date, closing, debit_account, debit_amount, debit_tax, credit_amount, "
                   "credit_tax_class, credit_rate, credit_business_type, credit_department, memo FROM journal "
                   "ORDER BY line_no"),
              U8(u8"1|20250410|0|1|10800001|0|10000001|1|800|5|3|売上, 4月|\n") +
                  "2|20250501|0|1|-12345678|800|5000|1|800|0|0|two \"quoted\" words\non two lines|\n"
                  "3|20260331|18|1|999999999999999999|0|10000|0|0|0|0||\n");
    // The totals follow the imported lines.
    EXPECT_EQ(Rows("SELECT sum(lines) FROM journal_line_total"), "3|\n");
}

TEST_F(JournalImportTest, BadRowsAreNamedAndNothingIsImported)
{
    AddLine(7, 20250401, {.account = 1}, {.account = 4});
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
    EXPECT_NE(result.errors[1].find("account 9"), std::string::npos);
    EXPECT_NE(result.errors[8].find("exists already"), std::string::npos);
    EXPECT_EQ(Rows("SELECT count(*) FROM journal"), "1|\n");
    EXPECT_EQ(Rows("SELECT sum(lines) FROM journal_line_total"), "1|\n");

    // A line number twice in the file: the second is refused.
    EXPECT_NE(Import("line_no,date\n1,20250401\n1,20250402\n", &result), 0);
    ASSERT_EQ(result.errors.size(), 1u);
    EXPECT_EQ(result.errors[0].rfind("line 3: journal line 1:", 0), 0u) << result.errors[0];
    EXPECT_EQ(Rows("SELECT count(*) FROM journal"), "1|\n");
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
    const std::string csv = m_dir / "journal.csv";
    testsupport::WriteFile(csv, "line_no,date\n1,20250401\n");
    EXPECT_NE(ledger::ImportJournalCsv(m_db, "D9", csv, &result), 0);
    EXPECT_EQ(result.errors.at(0), "the ledger has no company data D9");
    EXPECT_EQ(Rows("SELECT count(*) FROM journal"), "0|\n");
}

TEST_F(JournalImportTest, OversizedCellsLinesAndRecordsAreRefusedInFewWords)
{
    // A cell, a line or a quoted record beyond its limit is refused with a
    // message of its own (not a constraint of the table the row never met),
    // and no message repeats a long cell whole.
    const std::string kana = U8(u8"あ");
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
