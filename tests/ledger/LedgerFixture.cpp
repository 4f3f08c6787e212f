/*
 * Per-test ledger setup: SetUp creates the ledger file in the scratch directory, points the engine
 * at it through LEDGER_DB and installs a scripted window system that records messages into
 * m_shown. TearDown logs out, terminates and releases the connection from ClAccConnect::Inst(),
 * then reinstates the earlier window system. The helpers write rows straight into the file with
 * SQL.
 */
#include "tests/ledger/LedgerFixture.h"

#include "engine/ClAccConnect.h"
#include "tools/ledger/LedgerCreation.h"

namespace ledgertest {

void LedgerTest::SetUp()
{
    m_db = m_dir / "ledger.db";
    std::string error;
    ASSERT_EQ(ledger::CreateLedger(m_db, "", &error), 0) << error;
    m_ledgerEnv = std::make_unique<testsupport::ScopedEnv>("LEDGER_DB", m_db);
    m_userEnv = std::make_unique<testsupport::ScopedEnv>("LEDGER_USER", nullptr);
    m_previousWindowSystem =
        platform::InstallWindowSystem(std::make_unique<testsupport::ScriptedWindowSystem>(&m_shown));
    ClAccConnect::Inst()->m_strCaption = kCaption;
}

void LedgerTest::TearDown()
{
    ClAccConnect* connect = ClAccConnect::Inst();
    connect->LogOut();
    connect->Terminate();
    connect->Release();
    platform::InstallWindowSystem(std::move(m_previousWindowSystem));
}

int LedgerTest::Connect()
{
    return ClAccConnect::Inst()->Initiate();
}

void LedgerTest::AddCompany(int seq, int dataNo, const std::string& dataId, const std::string& utf8Name, int from,
                            int to)
{
    Sql("INSERT INTO company_data (seq, data_no, data_id, company_name, period_from, period_to) VALUES (" +
        std::to_string(seq) + ", " + std::to_string(dataNo) + ", '" + dataId + "', '" + utf8Name + "', " +
        std::to_string(from) + ", " + std::to_string(to) + ")");
}

void LedgerTest::SelectData(int dataNo)
{
    // Two statements in one string: USR01 becomes current_user with selected_no1 1 and
    // selected_no2 dataNo, and OR REPLACE lets a later call change the selection.
    Sql("INSERT OR REPLACE INTO engine_setting (key, value) VALUES ('current_user', 'USR01');"
        "INSERT OR REPLACE INTO sys_user (user_id, selected_no1, selected_no2) VALUES ('USR01', 1, " +
        std::to_string(dataNo) + ")");
}

}  // namespace ledgertest
