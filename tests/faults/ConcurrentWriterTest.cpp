// Runs while another program writes the ledger all the time: every report
// the component completes is the report of one state of the ledger, never
// figures of one state mixed with figures of another.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <atomic>
#include <filesystem>
#include <thread>  // not <chrono>: its micro sign has no code page 932 form

#include "tests/faults/FaultRun.h"

using namespace faults;
using testsupport::ReadFile;

namespace {

// A purchase that both the tax totals (taxable purchases) and the refund
// statement's walk (selling and administrative expenses) count.
const std::string kAddPurchase =
    "INSERT INTO journal (data_id, line_no, date, debit_account, debit_amount, debit_tax, debit_tax_class, "
    "debit_rate, credit_account, credit_amount) VALUES ('C2025', 900, 20250610, 8, 7770000000, 621600000, 21, 800, "
    "1, 8391600000)";
const std::string kRemovePurchase = "DELETE FROM journal WHERE line_no = 900";

// Adds and removes the purchase, one commit after the other, until stopped.
class BusyWriter {
public:
    explicit BusyWriter(const std::string& ledger) : m_thread([this, ledger] { Write(ledger); }) {}
    ~BusyWriter()
    {
        m_stop = true;
        m_thread.join();
    }
    BusyWriter(const BusyWriter&) = delete;
    BusyWriter& operator=(const BusyWriter&) = delete;
    int Commits() const { return m_commits; }

private:
    void Write(const std::string& ledger)
    {
        sqlite3* db = nullptr;
        if (sqlite3_open(ledger.c_str(), &db) != SQLITE_OK) {
            ADD_FAILURE() << "cannot open the ledger";
            return;
        }
        sqlite3_busy_timeout(db, 60000);  // it waits for the runs, however long they read
        for (bool add = true; !m_stop; add = !add) {
            const std::string sql = "BEGIN IMMEDIATE; " + (add ? kAddPurchase : kRemovePurchase) + "; COMMIT";
            if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK) {
                ++m_commits;
            } else {
                sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
                add = !add;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        sqlite3_close(db);
    }

    std::atomic<bool> m_stop{false};
    std::atomic<int> m_commits{0};
    std::thread m_thread;
};

std::string ReportOf(ComponentRun& run, const std::string& name)
{
    std::filesystem::remove(run.Host(name));
    run.SetAnswers("set 1008 " + run.Windows(name) + "\nkey F12\n");
    const auto result = RunComponent(run, "TaxBridgeStd");
    EXPECT_EQ(result.exitCode, 0) << result.output;
    return ReadFile(run.Host(name));
}

TEST(ConcurrentWriter, EveryCompletedReportIsTheReportOfOneStateOfTheLedger)
{
    ComponentRun run;
    const std::string without = ReportOf(run, "without.xml");
    run.Sql(kAddPurchase);
    const std::string with = ReportOf(run, "with.xml");
    run.Sql(kRemovePurchase);
    ASSERT_NE(without, with);

    BusyWriter writer(run.Ledger());
    int mixed = 0;
    for (int i = 0; i < 16; ++i) {
        SCOPED_TRACE("run " + std::to_string(i));
        const std::string report = ReportOf(run, "report.xml");
        if (report != without && report != with) {
            ++mixed;
        }
    }
    EXPECT_EQ(mixed, 0) << "reports with figures of two states of the ledger";
    EXPECT_GT(writer.Commits(), 16) << "the writer did not write during the runs";
}

}  // namespace
