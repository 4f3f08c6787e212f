// A fixture for the aggregation steps: a small ledger of one company data,
// filled with plain INSERTs per test, the engine connected to it, and the
// aggregation object with its period condition.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "aggregation/TaxAggregation.h"
#include "engine/Records.h"
#include "tests/support/TestSupport.h"

namespace aggregationtest {

constexpr std::int64_t Yen(std::int64_t yen)
{
    return yen * 10000;
}

// The company data of the ledger (data id 'D1', data number 1).
struct Company {
    int periodFrom = 20250401;
    int periodTo = 20260331;
    int interim = 0;
    int entityKind = 0;
    int incomeCategory = 0;
    int taxClass = 2;
    int taxInclusive = 0;
    int rateCount = 4;
};

// One side of a journal line.
struct Side {
    int account = 0;
    int department = 0;
    std::int64_t amount = 0;
    std::int64_t tax = 0;
    int taxClass = 0;
    int rate = 0;
    int businessType = 0;
};

struct Account {
    int id = 0;
    const char* code = "";
    std::uint32_t classCode = 0;
    int totalLine = 0;
    int parentId = 0;  // 0: none
    int balanceSide = 1;
    int exclude1 = 0;
    int exclude2 = 0;
};

class AggregationLedgerTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Starts again with a new empty ledger (for tables of cases).
    void ResetLedger();

    // Writes the company data and its tax settings; call once per test.
    void SetCompany(const Company& company);
    void AddAccount(const Account& account);
    // A journal line; closing 0 ordinary, 15 interim, 18 year-end.
    void AddLine(int date, const Side& debit, const Side& credit, int closing = 0);
    void AddAsset(int kind, int acquiredOn, std::int64_t amount, int incomeKind = 0);
    void AddDepartment(int code, int kind, int linkValue, int incomeKind);
    void Sql(const std::string& sql) { testsupport::ExecSql(m_ledger, sql); }

    // The selected company data's record and tax settings.
    StDATAINFO Record() const;
    StSHOHIZEIINFO Settings() const;
    // Builds the aggregation's period condition for the chosen months.
    void SetMonths(int startMonth, int endMonth);

    TaxAggregation m_aggregation;

private:
    testsupport::ScratchDir m_dir;
    std::string m_ledger = m_dir / "ledger.db";
    testsupport::ScopedEnv m_env{"LEDGER_DB", m_ledger};
    testsupport::ScopedEnv m_user{"LEDGER_USER", nullptr};
    int m_nextLine = 1;
    int m_nextAsset = 1;
};

}  // namespace aggregationtest
