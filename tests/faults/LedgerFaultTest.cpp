// The ledger under faults: missing, no database, damaged, locked by another
// writer before or during the run, tables and columns missing, amounts at the
// overflow limit. Each run ends within seconds as failed, with a message that
// says why, and leaves no report behind.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <thread>  // not <chrono>: its micro sign has no code page 932 form
#include <cerrno>
#include <filesystem>
#include <functional>
#include <memory>

#include "tests/faults/FaultRun.h"

using namespace faults;
using testsupport::U8;

namespace {

// Another writer's transaction on the ledger, held while the object lives.
class LedgerLock {
public:
    explicit LedgerLock(const std::string& path)
    {
        EXPECT_EQ(sqlite3_open(path.c_str(), &m_db), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(m_db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    }
    ~LedgerLock()
    {
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(m_db);
    }
    LedgerLock(const LedgerLock&) = delete;
    LedgerLock& operator=(const LedgerLock&) = delete;

private:
    sqlite3* m_db = nullptr;
};

std::string SaleOf(int lineNo, const char* amount)
{
    return "INSERT INTO journal (data_id, line_no, date, debit_account, debit_amount, credit_account, credit_amount, "
           "credit_tax_class, credit_rate) VALUES ('C2025', " +
           std::to_string(lineNo) + ", 20250501, 12, " + amount + ", 4, " + amount + ", 1, 800);";
}

// Writes a wrong count of fragmented free bytes into the header of the
// journal's first page: SQLite reads the page as before, only a check of the
// file finds it.
void DamageJournalPage(const std::string& ledger)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(ledger.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db,
                                 "SELECT rootpage, (SELECT page_size FROM pragma_page_size) FROM sqlite_schema "
                                 "WHERE name = 'journal'",
                                 -1, &stmt, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    const off_t page = sqlite3_column_int64(stmt, 0);
    const off_t pageSize = sqlite3_column_int64(stmt, 1);
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    const int fd = open(ledger.c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    const unsigned char fragmented = 60;
    EXPECT_EQ(pwrite(fd, &fragmented, 1, (page - 1) * pageSize + 7), 1);
    close(fd);
}

struct LedgerCase {
    const char* name;
    // Damages the ledger; what it returns is held during the run.
    std::function<std::shared_ptr<void>(ComponentRun&)> damage;
    std::string message;  // UTF-8: the beginning of a message the user sees
    const char* sample = "corporation";
};

std::vector<LedgerCase> Cases()
{
    const auto sql = [](std::string statements) {
        return [statements](ComponentRun& r) -> std::shared_ptr<void> {
            r.Sql(statements);
            return nullptr;
        };
    };
    const std::string notALedger = U8(u8"指定されたファイルは台帳ではありません");
    const std::string engineError = U8(u8"エラーが発生したため、処理を続けられません。");
    return {
        {"missing",
         [](ComponentRun& r) -> std::shared_ptr<void> {
             std::filesystem::remove(r.Ledger());
             return nullptr;
         },
         U8(u8"台帳ファイルが見つかりません。")},
        {"a text file, no database",
         [](ComponentRun& r) -> std::shared_ptr<void> {
             testsupport::WriteFile(r.Ledger(), std::string(5000, 'x'));
             return nullptr;
         },
         notALedger},
        {"an empty file",
         [](ComponentRun& r) -> std::shared_ptr<void> {
             testsupport::WriteFile(r.Ledger(), "");
             return nullptr;
         },
         notALedger},
        {"a folder",
         [](ComponentRun& r) -> std::shared_ptr<void> {
             std::filesystem::remove(r.Ledger());
             std::filesystem::create_directory(r.Ledger());
             return nullptr;
         },
         U8(u8"台帳ファイルを開けません。")},
        {"cut short after its first pages",
         [](ComponentRun& r) -> std::shared_ptr<void> {
             truncate(r.Ledger().c_str(), 8192);
             return nullptr;
         },
         U8(u8"台帳")},
        {"locked by another writer", [](ComponentRun& r) { return std::make_shared<LedgerLock>(r.Ledger()); },
         U8(u8"台帳ファイルを読めません。")},
        {"the tax settings table dropped", sql("DROP TABLE tax_settings;"), notALedger},
        {"the account totals table dropped", sql("DROP TABLE journal_account_total;"), engineError},
        {"a column of the fixed assets dropped", sql("ALTER TABLE fixed_asset DROP COLUMN acquired_on;"), engineError},
        {"individual: a column of the departments dropped", sql("ALTER TABLE department DROP COLUMN income_kind;"),
         engineError, "individual"},
        {"individual: a column of the fixed assets dropped", sql("ALTER TABLE fixed_asset DROP COLUMN income_kind;"),
         engineError, "individual"},
        {"a journal page whose count of free bytes is damaged (the reads go through)",
         [](ComponentRun& r) -> std::shared_ptr<void> {
             DamageJournalPage(r.Ledger());
             return nullptr;
         },
         engineError},
        {"a journal remade by hand, not STRICT, with an amount stored as text",
         sql("CREATE TEMP TABLE j AS SELECT * FROM journal; DROP TABLE journal; "
             "CREATE TABLE journal AS SELECT * FROM j; UPDATE journal SET credit_amount = '10,000,000,000' WHERE line_no = 1;"),
         U8(u8"台帳の表の形式が正しくありません（journal is no STRICT table）")},
        {"two sales that together pass the amount limit",
         sql(SaleOf(100, "600000000000000000") + SaleOf(101, "600000000000000000")),
         U8(u8"集計した金額が大きすぎるため、消費税情報を出力できませんでした。")},
    };
}

bool ShownStartingWith(const ComponentRun& run, const std::string& start)
{
    for (const std::string& text : run.MessageTexts()) {
        if (text.compare(0, start.size(), start) == 0) {
            return true;
        }
    }
    return false;
}

TEST(LedgerFaults, ARunOnABadLedgerFailsClearlyAndWritesNothing)
{
    for (const LedgerCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        ComponentRun run(c.sample);
        run.SetAnswers("set 1008 " + run.Windows("report.xml") + "\nkey F12\n");
        const std::shared_ptr<void> held = c.damage(run);
        const auto result = RunComponent(run, "TaxBridgeStd");
        EXPECT_EQ(result.exitCode, 2) << result.output;
        EXPECT_TRUE(ShownStartingWith(run, c.message)) << testing::PrintToString(run.MessageTexts());
        EXPECT_FALSE(run.Shown(kCompleted));
        EXPECT_FALSE(testsupport::FileExists(run.Host("report.xml"))) << "a report was left behind";
        EXPECT_FALSE(testsupport::FileExists(run.SettingsFile("TaxBridgeStd")));
    }
}

TEST(LedgerFaults, ALockTakenDuringTheRunEndsItWithinSeconds)
{
    // The answers file is a named pipe: the run waits for it when the dialog
    // opens, after it has opened the ledger. Then the lock is taken and the
    // answers follow.
    ComponentRun run;
    const std::string answers = run.Host("answers.txt");
    std::filesystem::remove(answers);
    ASSERT_EQ(mkfifo(answers.c_str(), 0600), 0);
    auto child = Start(run, "TaxBridgeStd");
    int fd = -1;
    for (int i = 0; i < 1000 && fd < 0; ++i) {
        fd = open(answers.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            ASSERT_EQ(errno, ENXIO);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    ASSERT_GE(fd, 0) << "the run never opened its answers";
    LedgerLock lock(run.Ledger());
    const std::string lines = "set 1008 " + run.Windows("report.xml") + "\nkey F12\n";
    ASSERT_EQ(write(fd, lines.data(), lines.size()), static_cast<ssize_t>(lines.size()));
    close(fd);

    const auto result = child->Finish();
    EXPECT_EQ(result.exitCode, 2) << result.output;
    EXPECT_TRUE(ShownStartingWith(run, U8(u8"エラーが発生したため、処理を続けられません。")))
        << testing::PrintToString(run.MessageTexts());
    EXPECT_FALSE(testsupport::FileExists(run.Host("report.xml")));
}

}  // namespace
