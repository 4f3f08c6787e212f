// Ledgers whose tables are not the ones the engine makes: refused when the
// connection is made, with what is wrong; and a journal changed under an
// open connection is still walked in line order, or stops on the first
// value that is no integer, naming its line.
#include <sqlite3.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/ClAccConnect.h"
#include "engine/ClRuleShiwake.h"
#include "engine/EngineTypes.h"
#include "ledger/LedgerSession.h"
#include "tests/ledger/JournalFixture.h"

namespace ledgertest {
namespace {

using namespace engine;

// The journal's columns with the amounts' type, the key and the table's options as given.
std::string Journal(const std::string& amountType, const std::string& dateType, const std::string& key,
                    const std::string& options)
{
    // Drops the fixture's journal and recreates it with the given types; each side repeats the
    // same seven columns with a debit_ or credit_ prefix, and amountType applies to both the
    // amount and the tax column.
    std::string sql = "DROP TABLE journal; CREATE TABLE journal (data_id TEXT NOT NULL, line_no INTEGER NOT NULL, "
                      "date " +
                      dateType + " NOT NULL, closing INTEGER NOT NULL DEFAULT 0, memo TEXT NOT NULL DEFAULT ''";
    for (const char* side : {"debit_", "credit_"}) {
        const std::string s = side;
        sql += ", " + s + "account INTEGER NOT NULL DEFAULT 0, " + s + "department INTEGER NOT NULL DEFAULT 0, " +
               s + "amount " + amountType + " NOT NULL DEFAULT 0, " + s + "tax " + amountType +
               " NOT NULL DEFAULT 0, " + s + "tax_class INTEGER NOT NULL DEFAULT 0, " + s +
               "rate INTEGER NOT NULL DEFAULT 0, " + s + "business_type INTEGER NOT NULL DEFAULT 0";
    }
    // An empty key leaves out the PRIMARY KEY clause entirely; options follow the closing
    // parenthesis, so "STRICT" makes a strict table and "" a plain one.
    return sql + (key.empty() ? "" : ", PRIMARY KEY " + key) + ") " + options;
}

class TableShapeTest : public JournalTest {};

TEST_F(TableShapeTest, ALedgerWhoseTablesAreNotTheEnginesIsRefusedSayingWhatIsWrong)
{
    struct Case {
        const char* name;
        std::string sql;
        const char* problem;  // part of the message
    };
    // Each case breaks one rule on an otherwise valid copy of the ledger; the first keeps every
    // column INTEGER but drops STRICT, and that alone is refused.
    const Case cases[] = {
        {"a journal that is no STRICT table (texts in amounts kept)",
         Journal("INTEGER", "INTEGER", "(data_id, line_no)", ""), "journal is no STRICT table"},
        {"amounts that are REAL numbers", Journal("REAL", "INTEGER", "(data_id, line_no)", "STRICT"),
         "journal.debit_amount is REAL, not INTEGER"},
        {"amounts that are texts", Journal("TEXT", "INTEGER", "(data_id, line_no)", "STRICT"),
         "journal.debit_amount is TEXT, not INTEGER"},
        {"dates of any type", Journal("INTEGER", "ANY", "(data_id, line_no)", "STRICT"),
         "journal.date is ANY, not INTEGER"},
        {"a journal without its key", Journal("INTEGER", "INTEGER", "", "STRICT"),
         "journal has not the key (data_id, line_no)"},
        {"a journal keyed by the line number alone", Journal("INTEGER", "INTEGER", "(line_no)", "STRICT"),
         "journal has not the key (data_id, line_no)"},
        {"a period that may be NULL",
         "DROP TABLE company_data; CREATE TABLE company_data (seq INTEGER PRIMARY KEY, data_no INTEGER NOT NULL, "
         "data_id TEXT NOT NULL, company_name TEXT NOT NULL DEFAULT '', period_from INTEGER, period_to INTEGER "
         "NOT NULL, interim INTEGER NOT NULL DEFAULT 0, data_kind INTEGER NOT NULL DEFAULT 0, entity_kind INTEGER "
         "NOT NULL DEFAULT 0, income_category INTEGER NOT NULL DEFAULT 0) STRICT",
         "company_data.period_from may be NULL"},
        {"users without their key",
         "DROP TABLE sys_user; CREATE TABLE sys_user (user_id TEXT NOT NULL, selected_no1 INTEGER NOT NULL "
         "DEFAULT 0, selected_no2 INTEGER NOT NULL DEFAULT 0) STRICT",
         "sys_user has not the key (user_id)"},
    };
    // Each case works on its own copy of m_db in a scratch directory, named by LEDGER_DB only for
    // this loop body, so the fixture ledger stays intact for the next case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::ScratchDir dir;
        const std::string path = dir / "ledger.db";
        std::filesystem::copy_file(m_db, path);
        testsupport::ExecSql(path, c.sql);
        testsupport::ScopedEnv env("LEDGER_DB", path.c_str());
        m_shown.clear();
        EXPECT_EQ(Connect(), kBadLedger);
        // Exactly one message is shown per refusal, and FailureDetailFor for kBadLedger must carry
        // the same problem text afterwards.
        ASSERT_EQ(m_shown.size(), 1u);
        EXPECT_NE(m_shown[0].text.find(c.problem), std::string::npos) << m_shown[0].text;
        EXPECT_NE(ledger::FailureDetailFor(kBadLedger).find(c.problem), std::string::npos);
    }
}

class ChangedJournalTest : public JournalTest {
protected:
    // The data is opened before any test replaces the journal, so each change happens under an
    // already open connection.
    void SetUp() override
    {
        JournalTest::SetUp();
        OpenData(20250401, 20260331);
    }

    // The walk of every line with every value: the line numbers handed out
    // and the code that ended it.
    static std::vector<int> Walk(int* end)
    {
        // MoveReady gets no conditions, and MoveNext is never called if it fails, so *end holds
        // the code of whichever call ended the walk.
        ClRuleShiwake rule;
        rule.SetCurDataID("D1");
        std::vector<int> lines;
        *end = rule.MoveReady(nullptr, nullptr, nullptr, 0);
        StSWKTINFO record{};
        // *end is assigned inside the condition so that the stopping code, kEndOfData on a clean
        // walk, is left for the caller.
        while (*end == 0 && (*end = rule.MoveNext(&record)) == 0) {
            lines.push_back(Val(record.nLineNo));
        }
        return lines;
    }
};

TEST_F(ChangedJournalTest, AJournalWithoutItsKeyIsStillWalkedInLineOrder)
{
    // Without the key SQLite sorts the lines before it yields the first one,
    // so more lines than a batch holds arrive in one step, in the order they
    // were written.
    constexpr int kLines = 3000;
    Sql(Journal("INTEGER", "INTEGER", "", "STRICT") +
        "; WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < " + std::to_string(kLines) +
        ") INSERT INTO journal (data_id, line_no, date, debit_account, credit_account) "
        "SELECT 'D1', (i * 1999) % " + std::to_string(kLines) + " + 1, 20250410, 1, 2 FROM n");
    int end = 0;
    const std::vector<int> lines = Walk(&end);
    // FailureDetailFor is streamed only on failure, to show why the walk ended.
    EXPECT_EQ(end, kEndOfData) << ledger::FailureDetailFor(end);
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(kLines));
    for (int i = 0; i < kLines; ++i) {
        // ASSERT stops at the first misplaced line instead of reporting up to 3000 failures.
        ASSERT_EQ(lines[static_cast<std::size_t>(i)], i + 1);
    }
}

TEST_F(ChangedJournalTest, AValueThatIsNoIntegerStopsTheWalkNamingItsLine)
{
    struct Case {
        const char* name;
        const char* amount;  // SQL of line 2's debit amount
    };
    const Case cases[] = {
        {"a text with digit groups", "'10,000,000,000'"},
        {"a real number", "1.5e3"},
        {"a text date", nullptr},
        {"NULL", "NULL"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without column types or STRICT, SQLite keeps the text, real and NULL values as written,
        // so the bad value reaches the walk rather than being refused on insert.
        Sql("DROP TABLE journal; CREATE TABLE journal (data_id, line_no, date, closing DEFAULT 0, memo DEFAULT '', "
            "debit_account DEFAULT 0, debit_department DEFAULT 0, debit_amount DEFAULT 0, debit_tax DEFAULT 0, "
            "debit_tax_class DEFAULT 0, debit_rate DEFAULT 0, debit_business_type DEFAULT 0, credit_account "
            "DEFAULT 0, credit_department DEFAULT 0, credit_amount DEFAULT 0, credit_tax DEFAULT 0, credit_tax_class "
            "DEFAULT 0, credit_rate DEFAULT 0, credit_business_type DEFAULT 0, PRIMARY KEY (data_id, line_no))");
        Sql("INSERT INTO journal (data_id, line_no, date, debit_amount) VALUES ('D1', 1, 20250410, 5), "
            "('D1', 2, " +
            std::string(c.amount != nullptr ? "20250410, " + std::string(c.amount) : "'2025-04-10', 7") +
            "), ('D1', 3, 20250410, 9)");
        int end = 0;
        const std::vector<int> lines = Walk(&end);
        EXPECT_EQ(end, kBadValue);
        EXPECT_EQ(lines, std::vector<int>{1});
        EXPECT_NE(ledger::FailureDetailFor(kBadValue).find("journal line 2"), std::string::npos)
            << ledger::FailureDetailFor(kBadValue);
    }
}

}  // namespace
}  // namespace ledgertest
