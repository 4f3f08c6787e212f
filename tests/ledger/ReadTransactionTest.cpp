// One state of the ledger for a whole span of reads: counts from the totals
// and the lines of journal walks (read on connections of their own) agree,
// whatever another program writes meanwhile, in rollback-journal and
// write-ahead-log ledgers alike.
#include <sqlite3.h>

#include <vector>

#include "engine/ClAccReadTransaction.h"
#include "engine/ClRuleShiwake.h"
#include "engine/EngineTypes.h"
#include "ledger/LedgerSession.h"
#include "tests/ledger/JournalFixture.h"

namespace ledgertest {
namespace {

using namespace engine;

// Another program's connection to the ledger; it never waits for a lock.
class OtherWriter {
public:
    explicit OtherWriter(const std::string& path) { EXPECT_EQ(sqlite3_open(path.c_str(), &m_db), SQLITE_OK); }
    ~OtherWriter() { sqlite3_close(m_db); }
    OtherWriter(const OtherWriter&) = delete;
    OtherWriter& operator=(const OtherWriter&) = delete;
    // The result of the statements, run as one transaction.
    int Write(const std::string& sql)
    {
        const int rc = sqlite3_exec(m_db, ("BEGIN IMMEDIATE; " + sql + "; COMMIT").c_str(), nullptr, nullptr, nullptr);
        if (sqlite3_get_autocommit(m_db) == 0) {
            sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        }
        return rc;
    }

private:
    sqlite3* m_db = nullptr;
};

class ReadTransactionTest : public JournalTest {
protected:
    void SetUp() override
    {
        JournalTest::SetUp();
        OpenData(20250401, 20260331);
    }

    // Lines 1..count, every one a sale in April.
    void AddSales(int count)
    {
        Sql("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + std::to_string(count) +
            ") INSERT INTO journal (data_id, line_no, date, debit_account, credit_account, credit_amount, "
            "credit_tax_class, credit_rate) SELECT 'D1', i, 20250410, 1, 2, i, 1, 800 FROM n");
    }

    static std::string AddSale(int lineNo)
    {
        return "INSERT INTO journal (data_id, line_no, date, debit_account, credit_account, credit_amount, "
               "credit_tax_class, credit_rate) VALUES ('D1', " +
               std::to_string(lineNo) + ", 20250410, 1, 2, 1, 1, 800)";
    }

    // The number of lines the totals count, and the line numbers a walk hands out.
    static int Count(ClRuleShiwake& rule)
    {
        int count = -1;
        EXPECT_EQ(rule.GetSwkCount(nullptr, nullptr, &count), 0);
        return count;
    }
    static std::vector<int> Walk(ClRuleShiwake& rule, int stopAfter = -1)
    {
        std::vector<int> lines;
        EXPECT_EQ(rule.MoveReady(nullptr, nullptr, nullptr, ClRuleShiwake::kCursorSides), 0);
        StSWKTINFO record{};
        int rc = 0;
        while (lines.size() != static_cast<std::size_t>(stopAfter) && (rc = rule.MoveNext(&record)) == 0) {
            lines.push_back(Val(record.nLineNo));
        }
        if (stopAfter < 0) {
            EXPECT_EQ(rc, kEndOfData);
        }
        return lines;
    }
    static std::vector<int> Numbers(int count)
    {
        std::vector<int> numbers;
        for (int i = 1; i <= count; ++i) {
            numbers.push_back(i);
        }
        return numbers;
    }
};

TEST_F(ReadTransactionTest, EveryReadSeesTheStateTheTransactionBeganWith)
{
    struct Case {
        const char* name;
        bool writeAheadLog;
        int otherWriterResult;  // what the other program's commit meets
    };
    const Case cases[] = {
        {"rollback journal: the other writer waits", false, SQLITE_BUSY},
        {"write-ahead log: the other writer commits, unseen", true, SQLITE_OK},
    };
    constexpr int kLines = 20000;  // several ranges, read by more than one worker
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ledger::CloseDatabase();
        Sql("DELETE FROM journal");
        Sql(c.writeAheadLog ? "PRAGMA journal_mode = WAL" : "PRAGMA journal_mode = DELETE");
        AddSales(kLines);
        ASSERT_EQ(Connect(), 0);
        ClRuleShiwake rule;
        rule.SetCurDataID("D1");
        OtherWriter other(m_db);
        {
            ClAccReadTransaction oneState;
            ASSERT_EQ(oneState.Result(), 0);
            EXPECT_EQ(Count(rule), kLines);
            EXPECT_EQ(other.Write(AddSale(kLines + 1) + "; DELETE FROM journal WHERE line_no = 7"),
                      c.otherWriterResult);
            EXPECT_EQ(Count(rule), kLines);
            EXPECT_EQ(Walk(rule), Numbers(kLines));
            EXPECT_EQ(Walk(rule, 5), Numbers(5)) << "a walk left early";
            EXPECT_EQ(rule.MoveFinish(), 0);
            EXPECT_EQ(Walk(rule), Numbers(kLines)) << "a walk after one left early";
            EXPECT_EQ(Count(rule), kLines);
        }
        // Once it ends, the engine sees what was written, and writers go on.
        EXPECT_EQ(other.Write(AddSale(kLines + 2)), SQLITE_OK);
        // (rollback journal: one line added; write-ahead log: two added, one deleted)
        EXPECT_EQ(Count(rule), kLines + 1);
        EXPECT_EQ(Walk(rule).size(), static_cast<std::size_t>(kLines + 1));
    }
}

TEST_F(ReadTransactionTest, AWalkOutsideATransactionReadsOneStateToo)
{
    // Without the caller's transaction, the walk holds one of its own for as
    // long as it lasts.
    Sql("PRAGMA journal_mode = WAL");
    AddSales(20000);
    ClRuleShiwake rule;
    rule.SetCurDataID("D1");
    OtherWriter other(m_db);
    ASSERT_EQ(rule.MoveReady(nullptr, nullptr, nullptr, ClRuleShiwake::kCursorSides), 0);
    EXPECT_EQ(other.Write("DELETE FROM journal WHERE line_no > 10000; " + AddSale(30000)), SQLITE_OK);
    std::vector<int> lines;
    StSWKTINFO record{};
    while (rule.MoveNext(&record) == 0) {
        lines.push_back(Val(record.nLineNo));
    }
    EXPECT_EQ(lines, Numbers(20000));
    std::vector<int> later = Numbers(10000);
    later.push_back(30000);
    EXPECT_EQ(Walk(rule), later) << "the next walk reads the ledger as it is now";
}

TEST_F(ReadTransactionTest, ClosingTheConnectionDuringAWalkInATransactionEndsBoth)
{
    AddSales(20000);
    ClRuleShiwake rule;
    rule.SetCurDataID("D1");
    ClAccReadTransaction oneState;
    ASSERT_EQ(oneState.Result(), 0);
    EXPECT_EQ(Walk(rule, 10).size(), 10u);
    ledger::CloseDatabase();
    StSWKTINFO record{};
    EXPECT_EQ(rule.MoveNext(&record), kNotConnected);
    Sql("UPDATE journal SET memo = 'after' WHERE line_no = 1");  // nothing holds the ledger
}

}  // namespace
}  // namespace ledgertest
