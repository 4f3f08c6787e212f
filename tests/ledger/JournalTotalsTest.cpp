// The totals the ledger keeps of its journal stay right whatever writes the
// journal or the company data: the tests write with plain SQL on a
// connection of their own, as the sqlite3 command would.
#include <sqlite3.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "engine/ClAccConnect.h"
#include "engine/ClRuleKamoku.h"
#include "engine/ClRuleShiwake.h"
#include "engine/EngineTypes.h"
#include "tests/ledger/JournalFixture.h"
#include "tools/ledger/JournalImport.h"

namespace ledgertest {
namespace {

using namespace engine;

class JournalTotalsTest : public JournalTest {
protected:
    // The debit totals (tax excluded) of an account per slot, as the engine gives them.
    std::string DebitSlots(int account)
    {
        ClRuleKamoku rule;
        rule.SetCurDataID("D1");
        EXPECT_EQ(rule.MoveReady(1, 0, 0, nullptr, nullptr, 0), 0);
        StKAMOKUSUMINFO record{};
        std::string slots;
        while (rule.MoveNext(&record) == 0) {
            if (record.nKamokuID != account) {
                continue;
            }
            for (std::size_t i = 0; i < kKamokuMonthSlots; ++i) {
                if (record.debitZeinuki[i] != 0) {
                    slots += std::to_string(i) + ":" + std::to_string(record.debitZeinuki[i] / 10000) + " ";
                }
            }
        }
        return slots;
    }

    // A data of one period with cash, purchases, sales and department 4,
    // for the import cases.
    void OpenDataWithChart()
    {
        OpenData(20250421, 20260420);
        AddAccount(1, "111", 0x11000000);
        AddAccount(2, "611", 0x20400000);
        AddAccount(3, "511", 0x40888000);
        AddDepartment(4);
    }

    int LineCount(StFINDINFO* condition)
    {
        ClRuleShiwake rule;
        rule.SetCurDataID("D1");
        int count = -1;
        EXPECT_EQ(rule.GetSwkCount(condition, nullptr, &count), 0);
        return count;
    }
};

TEST_F(JournalTotalsTest, InsertUpdateAndDeleteThroughPlainSql)
{
    OpenData(20250401, 20260331);
    AddAccount(1, "111", 0x11000000);
    AddAccount(2, "611", 0x20400000);
    AddLine(1, 20250410, {.account = 2, .amount = Yen(100), .taxClass = 21, .rate = 800}, {.account = 1});
    AddLine(2, 20250415, {.account = 2, .amount = Yen(20), .taxClass = 21, .rate = 800}, {.account = 1});
    EXPECT_EQ(DebitSlots(2), "1:120 ");
    Condition second;
    second.Month(kCompareEqual, 2);
    EXPECT_EQ(LineCount(second.List()), 0);

    Sql("UPDATE journal SET date = 20250505, debit_amount = 300000 WHERE line_no = 2");
    EXPECT_EQ(DebitSlots(2), "1:100 2:30 ");
    EXPECT_EQ(LineCount(second.List()), 1);

    Sql("UPDATE journal SET debit_account = 1, credit_account = 2 WHERE line_no = 1");
    EXPECT_EQ(DebitSlots(2), "2:30 ");
    EXPECT_EQ(DebitSlots(1), "1:100 ");

    Sql("UPDATE journal SET closing = 18, date = 20260331 WHERE line_no = 2");
    EXPECT_EQ(DebitSlots(2), "13:30 ");

    Sql("UPDATE journal SET data_id = 'D2' WHERE line_no = 1");
    EXPECT_EQ(DebitSlots(1), "");
    EXPECT_EQ(LineCount(nullptr), 1);

    // Replacing a line would bypass the delete trigger: refused, totals unchanged.
    const std::string before = Totals();
    for (const char* statement :
         {"INSERT OR REPLACE INTO journal (data_id, line_no, date) VALUES ('D1', 2, 20250401)",
          "INSERT INTO journal (data_id, line_no, date) VALUES ('D1', 2, 20250401)",
          "UPDATE OR REPLACE journal SET data_id = 'D1', line_no = 2 WHERE line_no = 1"}) {
        SCOPED_TRACE(statement);
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(m_db.c_str(), &db), SQLITE_OK);
        EXPECT_NE(sqlite3_exec(db, statement, nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }
    EXPECT_EQ(Totals(), before);
    EXPECT_EQ(Rows("SELECT count(*) FROM journal"), "2|\n");

    Sql("DELETE FROM journal WHERE line_no = 2");
    EXPECT_EQ(LineCount(nullptr), 0);
    // No row is left that counts nothing.
    EXPECT_EQ(Rows("SELECT count(*) FROM journal_account_total WHERE data_id = 'D1'"), "0|\n");
    EXPECT_EQ(Rows("SELECT count(*) FROM journal_line_total WHERE data_id = 'D1'"), "0|\n");
    EXPECT_EQ(Rows("SELECT count(*) FROM journal_tax_total"), "0|\n");
}

TEST_F(JournalTotalsTest, PeriodChangesAndLateCompanyDataRecomputeTheMonths)
{
    // Journal lines first, their company data afterwards.
    Sql("INSERT INTO account (data_id, account_id, code) VALUES ('D1', 2, '611')");
    AddLine(1, 20250425, {.account = 2, .amount = Yen(1)}, {.account = 1});
    AddLine(2, 20250515, {.account = 2, .amount = Yen(2)}, {.account = 1});
    AddCompany(1, 1, "D1", "A", 20250401, 20260331);
    SelectData(1);
    ASSERT_EQ(Connect(), 0);
    EXPECT_EQ(DebitSlots(2), "1:1 2:2 ");
    // Closing day 20: 25 April lies in May's accounting month.
    Sql("UPDATE company_data SET period_to = 20260320");
    EXPECT_EQ(DebitSlots(2), "2:3 ");
    // A later row with the same data identifier does not change the period.
    Sql("INSERT INTO company_data (seq, data_no, data_id, period_from, period_to) VALUES (9, 9, 'D1', 20200101, "
        "20201231)");
    EXPECT_EQ(DebitSlots(2), "2:3 ");
    Sql("DELETE FROM company_data WHERE seq = 1");
    SelectData(9);
    EXPECT_EQ(DebitSlots(2), "");  // the remaining row's period holds neither line
}

TEST_F(JournalTotalsTest, KeptTotalsEqualTotalsComputedAfresh)
{
    OpenData(20250421, 20260420);
    std::mt19937 random(7);
    const auto pick = [&random](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    const int dates[] = {20250420, 20250421, 20250520, 20250521, 20251031, 20260420, 20260421};
    const int classes[] = {0, 1, 2, 5, 21, 24, 35};
    for (int step = 0; step < 300; ++step) {
        const int lineNo = pick(1, 40);
        const std::string where = " WHERE data_id = 'D1' AND line_no = " + std::to_string(lineNo);
        switch (pick(0, 3)) {
        case 0:
            Sql("DELETE FROM journal" + where);
            break;
        case 1:
            Sql("UPDATE journal SET date = " + std::to_string(dates[pick(0, 6)]) + ", debit_amount = " +
                std::to_string(pick(-9, 99)) + ", credit_tax_class = " + std::to_string(classes[pick(0, 6)]) +
                ", debit_department = " + std::to_string(pick(0, 2)) + where);
            break;
        default:
            Sql("DELETE FROM journal" + where +
                "; INSERT INTO journal (data_id, line_no, date, closing, debit_account, debit_amount, "
                "debit_tax, debit_tax_class, debit_rate, debit_business_type, credit_account, credit_amount, "
                "credit_tax_class, credit_rate) VALUES ('D1', " +
                std::to_string(lineNo) + ", " + std::to_string(dates[pick(0, 6)]) + ", " +
                std::to_string(pick(0, 5) == 0 ? 18 : 0) + ", " + std::to_string(pick(1, 4)) + ", " +
                std::to_string(pick(1, 999)) + ", " + std::to_string(pick(0, 9)) + ", " +
                std::to_string(classes[pick(0, 6)]) + ", " + std::to_string(pick(0, 1) * 800) + ", " +
                std::to_string(pick(0, 6)) + ", " + std::to_string(pick(1, 4)) + ", " + std::to_string(pick(1, 999)) +
                ", " + std::to_string(classes[pick(0, 6)]) + ", 500)");
            break;
        }
    }
    const std::string kept = Totals();
    ASSERT_NE(kept, "");
    EXPECT_EQ(RecomputedTotals(), kept);
}

// A journal file of lines over the period's edges (closing day 20), closing
// lines, both tax classes the tax totals keep, other classes, departments,
// old and current rates and negative amounts; line numbers from first on.
std::string JournalFile(int first, int count)
{
    const char* dates[] = {"20250421", "20250520", "20250521", "20251031", "20260420"};
    std::string csv = "line_no,date,closing,debit_account,debit_department,debit_amount,debit_tax,"
                      "debit_tax_class,debit_rate,credit_account,credit_department,credit_amount,credit_tax,"
                      "credit_tax_class,credit_rate,credit_business_type\n";
    for (int i = 0; i < count; ++i) {
        const int amount = (i % 7 == 3 ? -1 : 1) * (1000 + 37 * i);
        const int tax = amount / 10;
        const std::string closing = i % 11 == 5 ? "18" : i % 13 == 6 ? "15" : "0";
        const std::string rate = i % 3 == 0 ? "5" : "8%";
        const std::string line = std::to_string(first + i) + "," + dates[i % 5] + "," + closing + ",";
        const std::string both = std::to_string(amount + tax);
        if (i % 2 == 0) {  // a purchase: taxed debit side
            csv += line + "611," + (i % 4 == 0 ? "4" : "") + "," + std::to_string(amount) + "," +
                   std::to_string(tax) + "," + (i % 6 == 0 ? "25" : "21") + "," + rate + ",111,," + both +
                   ",0,0,,0\n";
        } else {  // a sale or its return: taxed credit side
            csv += line + "111,," + both + ",0,0,,511," + (i % 5 == 1 ? "4" : "") + "," + std::to_string(amount) +
                   "," + std::to_string(tax) + "," + (i % 9 == 1 ? "2" : "1") + "," + rate + "," +
                   std::to_string(i % 4) + "\n";
        }
    }
    return csv;
}

// However the journal is written (the bulk import into an empty journal
// and beside other lines, a refused import, plain SQL inserts, updates and
// deletes after an import, a change of the period), the totals are those a
// recomputation from the journal gives, and the ledger keeps its triggers
// and the date index.
TEST_F(JournalTotalsTest, EveryWayOfWritingKeepsTheTotalsARecomputationGives)
{
    OpenDataWithChart();
    const std::string schemaQuery = "SELECT type, name, sql FROM sqlite_schema WHERE type IN ('trigger', 'index') "
                                    "ORDER BY name";
    const std::string schema = Rows(schemaQuery);
    ASSERT_NE(schema.find("journal_by_date"), std::string::npos);
    const auto import = [this](const std::string& csv) {
        testsupport::WriteFile(m_dir / "journal.csv", csv);
        ledger::JournalImportResult result;
        return ledger::ImportJournalCsv(m_db, "D1", m_dir / "journal.csv", &result);
    };
    const struct {
        const char* way;
        std::function<void()> write;
        int lines;  // in the journal after it
    } ways[] = {
        {"import into an empty journal", [&] { EXPECT_EQ(import(JournalFile(1, 120)), 0); }, 120},
        {"import beside other lines", [&] { EXPECT_EQ(import(JournalFile(121, 80)), 0); }, 200},
        {"refused import", [&] { EXPECT_NE(import(JournalFile(190, 30)), 0); }, 200},
        {"insert",
         [&] {
             AddLine(500, 20250521, {.account = 2, .amount = Yen(7), .taxClass = 1, .rate = 800}, {.account = 1});
         },
         201},
        {"update", [&] { Sql("UPDATE journal SET date = 20250421, debit_amount = -3 WHERE line_no % 3 = 0"); }, 201},
        {"delete", [&] { Sql("DELETE FROM journal WHERE line_no % 4 = 1"); }, 151},
        {"period change", [&] { Sql("UPDATE company_data SET period_to = 20260410"); }, 151},
    };
    for (const auto& [way, write, lines] : ways) {
        SCOPED_TRACE(way);
        write();
        EXPECT_EQ(Rows("SELECT count(*) FROM journal"), std::to_string(lines) + "|\n");
        EXPECT_EQ(Rows("SELECT sum(lines) FROM journal_line_total"), std::to_string(lines) + "|\n");
        const std::string kept = Totals();
        EXPECT_EQ(RecomputedTotals(), kept);
        EXPECT_EQ(Rows(schemaQuery), schema);
    }
}

// An import is one transaction: while it writes, another connection sees
// the journal as it was, with its triggers.
TEST_F(JournalTotalsTest, AnImportIsUnseenUntilItCommits)
{
    OpenDataWithChart();
    AddLine(90000, 20250521, {.account = 2, .amount = Yen(7)}, {.account = 1});
    testsupport::WriteFile(m_dir / "journal.csv", JournalFile(1, 9000));
    std::vector<std::string> seen;
    ledger::JournalImportResult result;
    ASSERT_EQ(ledger::ImportJournalCsv(m_db, "D1", m_dir / "journal.csv", &result,
                                       [&](std::int64_t) {
                                           seen.push_back(Rows(
                                               "SELECT (SELECT count(*) FROM journal), (SELECT sum(lines) FROM "
                                               "journal_line_total), (SELECT count(*) FROM sqlite_schema WHERE "
                                               "type = 'trigger')"));
                                       }),
              0);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front(), "1|1|11|\n");
    EXPECT_EQ(Rows("SELECT count(*), (SELECT sum(lines) FROM journal_line_total) FROM journal"), "9001|9001|\n");
}

TEST_F(JournalTotalsTest, ALedgerOfTheFirstFormatGetsItsTotalsWhenOpened)
{
    OpenData(20250401, 20260331);
    AddLine(1, 20250510, {.account = 2, .amount = Yen(5), .taxClass = 1, .rate = 800}, {.account = 1});
    const std::string kept = Totals();
    ClAccConnect::Inst()->Terminate();
    // The first format: no totals, and the journal as it was then.
    Sql("DROP TABLE journal_account_total; DROP TABLE journal_tax_total; DROP TABLE journal_line_total; "
        "DROP TABLE journal_period; DROP TABLE journal; "
        "CREATE TABLE journal (data_id TEXT NOT NULL, line_no INTEGER NOT NULL, date INTEGER NOT NULL, "
        "closing INTEGER NOT NULL DEFAULT 0, debit_account INTEGER NOT NULL DEFAULT 0, "
        "debit_department INTEGER NOT NULL DEFAULT 0, debit_amount INTEGER NOT NULL DEFAULT 0, "
        "debit_tax INTEGER NOT NULL DEFAULT 0, debit_tax_class INTEGER NOT NULL DEFAULT 0, "
        "debit_rate INTEGER NOT NULL DEFAULT 0, debit_business_type INTEGER NOT NULL DEFAULT 0, "
        "credit_account INTEGER NOT NULL DEFAULT 0, credit_department INTEGER NOT NULL DEFAULT 0, "
        "credit_amount INTEGER NOT NULL DEFAULT 0, credit_tax INTEGER NOT NULL DEFAULT 0, "
        "credit_tax_class INTEGER NOT NULL DEFAULT 0, credit_rate INTEGER NOT NULL DEFAULT 0, "
        "credit_business_type INTEGER NOT NULL DEFAULT 0, PRIMARY KEY (data_id, line_no)) STRICT; "
        "INSERT INTO journal (data_id, line_no, date, debit_account, debit_amount, debit_tax_class, debit_rate, "
        "credit_account) VALUES ('D1', 1, 20250510, 2, 50000, 1, 800, 1); "
        "PRAGMA user_version = 1");
    ASSERT_EQ(Connect(), 0);
    EXPECT_EQ(Totals(), kept);
    EXPECT_EQ(Rows("PRAGMA user_version"), "3|\n");
    Sql("INSERT INTO journal (data_id, line_no, date, debit_account, debit_amount) VALUES ('D1', 2, 20250511, 2, 1)");
    EXPECT_EQ(Rows("SELECT sum(debit_sides) FROM journal_account_total"), "2|\n");
}

TEST_F(JournalTotalsTest, LineTotalsWithoutThePerSideFivePercentAreComputedAgainWhenOpened)
{
    OpenData(20250401, 20260331);
    AddLine(1, 20250510, {.account = 1}, {.account = 2, .amount = 10001, .taxClass = 7, .rate = 800});
    AddLine(2, 20250511, {.account = 1}, {.account = 2, .amount = 19, .taxClass = 7, .rate = 800});
    const std::string kept = Totals();
    ASSERT_NE(Rows("SELECT sum(credit_five_percent) FROM journal_line_total"), "0|\n");
    ClAccConnect::Inst()->Terminate();
    // The second format: line totals of amounts and taxes only, kept by
    // triggers that knew no more.
    Sql("DROP TRIGGER journal_totals_insert; DROP TRIGGER journal_totals_delete; "
        "DROP TRIGGER journal_totals_update; DROP TRIGGER journal_period_insert; "
        "DROP TRIGGER journal_period_update; DROP TRIGGER journal_period_delete; "
        "ALTER TABLE journal_line_total DROP COLUMN debit_five_percent; "
        "ALTER TABLE journal_line_total DROP COLUMN credit_five_percent; "
        "PRAGMA user_version = 2");
    ASSERT_EQ(Connect(), 0);
    EXPECT_EQ(Rows("PRAGMA user_version"), "3|\n");
    EXPECT_EQ(Totals(), kept);
    // The triggers keep the new column from now on.
    Sql("INSERT INTO journal (data_id, line_no, date, credit_account, credit_amount, credit_tax_class, credit_rate) "
        "VALUES ('D1', 3, 20250512, 2, 39, 7, 800)");
    EXPECT_EQ(Rows("SELECT sum(credit_five_percent) FROM journal_line_total"), "501|\n");
}

}  // namespace
}  // namespace ledgertest
