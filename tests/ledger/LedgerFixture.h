// A fresh, empty ledger per test, connected through the engine, with the
// engine's message boxes recorded instead of shown.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/WindowSystem.h"
#include "tests/support/ScriptedWindowSystem.h"
#include "tests/support/TestSupport.h"

namespace ledgertest {

using testsupport::ShownMessage;

// A copy of a packed record field: gtest binds its arguments by reference,
// which a packed field cannot take.
template <typename T>
T Val(T value)
{
    return value;
}

// The engine's connection caption in these tests.
inline constexpr const char* kCaption = "消費税";

class LedgerTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs SQL (UTF-8) on the test's ledger file.
    void Sql(const std::string& utf8Sql) { testsupport::ExecSql(m_db, utf8Sql); }
    // Initiates the engine connection on the test's ledger; its result.
    int Connect();
    // A company data row and its user selection: USR01 selects dataNo.
    void AddCompany(int seq, int dataNo, const std::string& dataId, const std::string& utf8Name = "A",
                    int from = 20250401, int to = 20260331);
    void SelectData(int dataNo);

    testsupport::ScratchDir m_dir;
    std::string m_db;
    std::vector<ShownMessage> m_shown;

private:
    std::unique_ptr<testsupport::ScopedEnv> m_ledgerEnv;
    std::unique_ptr<testsupport::ScopedEnv> m_userEnv;
    std::unique_ptr<platform::WindowSystem> m_previousWindowSystem;
};

}  // namespace ledgertest
