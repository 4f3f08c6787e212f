// Generated benchmark ledgers are ledgers a run goes through: the asked
// number of lines, nothing at 10 % and no import not yet split (either would
// stop or interrupt the run), the same ledger for the same seed.
#include <string>

#include "tools/ledger/LedgerGenerator.h"
#include "tests/ledger/JournalFixture.h"

namespace ledgertest {
namespace {

class LedgerGeneratorTest : public JournalTest {};

TEST_F(LedgerGeneratorTest, LedgersARunGoesThrough)
{
    for (const char* kind : {"corporation", "individual"}) {
        SCOPED_TRACE(kind);
        const std::string path = m_dir / (std::string(kind) + ".db");
        std::string error;
        ASSERT_EQ(ledger::GenerateLedger(path, {.lines = 2000, .kind = kind, .seed = 7}, &error), 0) << error;
        m_db = path;
        EXPECT_EQ(Rows("SELECT count(*), count(DISTINCT date) > 300 FROM journal"), "2000|1|\n");
        EXPECT_EQ(Rows("SELECT count(*) FROM journal WHERE debit_rate = 1000 OR credit_rate = 1000 OR "
                       "debit_tax_class BETWEEN 31 AND 37 OR credit_tax_class BETWEEN 31 AND 37"),
                  "0|\n");
        EXPECT_NE(Rows("SELECT count(*) FROM journal WHERE closing = 18"), "0|\n");
        EXPECT_EQ(Rows("SELECT count(*) FROM account"), "144|\n");
        EXPECT_EQ(Rows("SELECT count(*) FROM department"), "20|\n");
        // The totals were kept while the lines went in, as a recomputation
        // from the journal gives them.
        EXPECT_EQ(Rows("SELECT sum(lines) FROM journal_line_total"), "2000|\n");
        const std::string kept = Totals();
        EXPECT_EQ(RecomputedTotals(), kept);
        const std::string journal = Rows("SELECT * FROM journal ORDER BY line_no");
        const std::string again = m_dir / (std::string(kind) + "-again.db");
        ASSERT_EQ(ledger::GenerateLedger(again, {.lines = 2000, .kind = kind, .seed = 7}, &error), 0) << error;
        m_db = again;
        EXPECT_EQ(Rows("SELECT * FROM journal ORDER BY line_no"), journal);
    }
    std::string error;
    EXPECT_NE(ledger::GenerateLedger(m_dir / "x.db", {.lines = 1, .kind = "partnership"}, &error), 0);
    EXPECT_FALSE(testsupport::FileExists(m_dir / "x.db"));
}

}  // namespace
}  // namespace ledgertest
