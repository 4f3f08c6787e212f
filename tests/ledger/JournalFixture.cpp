/*
 * Builds the small ledgers the journal tests use and reads them back. Condition fills a fixed
 * array of 20 StFINDINFO entries one by one, sets links between neighbours and points group
 * entries at other lists. JournalTest writes company data, accounts, departments, journal lines
 * and fixed assets for D1 as literal SQL text through Sql. Rows and the totals helpers dump what a
 * query returns as pipe-separated text. All inserts name data_id 'D1', so OpenData or AddCompany
 * must create that data first.
 */
#include "tests/ledger/JournalFixture.h"

#include <sqlite3.h>

namespace ledgertest {

// Add fills the next zero-filled slot and leaves its link untouched, so the link is zero until And
// or Or is called after it. It returns *this so that calls chain.
Condition& Condition::Add(std::int32_t item, std::int16_t side, std::int16_t compare, std::int16_t kind,
                          std::int32_t value)
{
    // at() throws std::out_of_range once all 20 slots are taken, so one list holds at most 20
    // entries.
    StFINDINFO& entry = m_entries.at(m_count++);
    entry.nItem = item;
    entry.nSide = side;
    entry.nCompare = compare;
    entry.nValueKind = kind;
    entry.nValue = value;
    return *this;
}

// The group entry keeps a pointer into nested's vector, so nested must outlive this list and every
// engine call that reads it. Copying nested afterwards does not move what the pointer sees.
Condition& Condition::Group(Condition& nested)
{
    StFINDINFO& entry = m_entries.at(m_count++);
    entry.nItem = engine::kItemGroup;
    entry.pNestedList = nested.List();
    return *this;
}

// Needs at least one entry. With m_count at 0, the index wraps to the largest size_t and at()
// throws. The order of calls is therefore Add, then And or Or, then the next Add.
Condition& Condition::And()
{
    m_entries.at(m_count - 1).nLink = engine::kLinkAnd;
    return *this;
}

Condition& Condition::Or()
{
    m_entries.at(m_count - 1).nLink = engine::kLinkOr;
    return *this;
}

// The interim update has no WHERE clause and sets every company_data row. The failed ASSERT only
// returns from OpenData, and the calling test goes on with the failure recorded.
void JournalTest::OpenData(int from, int to, int interim)
{
    AddCompany(1, 1, "D1", "A", from, to);
    Sql("UPDATE company_data SET interim = " + std::to_string(interim));
    SelectData(1);
    ASSERT_EQ(Connect(), 0);
}

// A parent of 0 is written as SQL NULL. The name is 'A' followed by the code, so code "111" is
// named "A111". The code is spliced into the text between quotes, so a code containing ' breaks
// the statement.
void JournalTest::AddAccount(int id, const std::string& code, std::uint32_t classCode, int totalLine, int parent,
                             int balanceSide, int exclude1, int exclude2)
{
    Sql("INSERT INTO account (data_id, account_id, code, name, class_code, exclude1, exclude2, total_line, "
        "parent_id, balance_side) VALUES ('D1', " +
        std::to_string(id) + ", '" + code + "', 'A" + code + "', " + std::to_string(classCode) + ", " +
        std::to_string(exclude1) + ", " + std::to_string(exclude2) + ", " + std::to_string(totalLine) + ", " +
        (parent == 0 ? std::string("NULL") : std::to_string(parent)) + ", " + std::to_string(balanceSide) + ")");
}

// The name is 'B' followed by the code, so department 3 is named 'B3'.
void JournalTest::AddDepartment(int code, int kind, int linkValue, int incomeKind)
{
    Sql("INSERT INTO department (data_id, code, name, kind, link_value, income_kind) VALUES ('D1', " +
        std::to_string(code) + ", 'B" + std::to_string(code) + "', " + std::to_string(kind) + ", " +
        std::to_string(linkValue) + ", " + std::to_string(incomeKind) + ")");
}

// The values follow AddLine's column order (account, department, amount, tax, tax class, rate,
// business type), not the field order of Side. A new field has to be added to both lists.
std::string JournalTest::SideValues(const Side& side)
{
    return std::to_string(side.account) + ", " + std::to_string(side.department) + ", " +
           std::to_string(side.amount) + ", " + std::to_string(side.tax) + ", " + std::to_string(side.taxClass) +
           ", " + std::to_string(side.rate) + ", " + std::to_string(side.businessType);
}

void JournalTest::AddLine(int lineNo, int date, const Side& debit, const Side& credit, int closing)
{
    // Closing comes before both sides, and the debit values come before the credit values.
    Sql("INSERT INTO journal (data_id, line_no, date, closing, debit_account, debit_department, debit_amount, "
        "debit_tax, debit_tax_class, debit_rate, debit_business_type, credit_account, credit_department, "
        "credit_amount, credit_tax, credit_tax_class, credit_rate, credit_business_type) VALUES ('D1', " +
        std::to_string(lineNo) + ", " + std::to_string(date) + ", " + std::to_string(closing) + ", " +
        SideValues(debit) + ", " + SideValues(credit) + ")");
}

void JournalTest::AddAsset(int id, int kind, int acquiredOn, std::int64_t amount, int incomeKind)
{
    Sql("INSERT INTO fixed_asset (data_id, asset_id, name, kind, acquired_on, amount, income_kind) VALUES ('D1', " +
        std::to_string(id) + ", 'F" + std::to_string(id) + "', " + std::to_string(kind) + ", " +
        std::to_string(acquiredOn) + ", " + std::to_string(amount) + ", " + std::to_string(incomeKind) + ")");
}

// Each call opens and closes its own connection to m_db, so it sees only what other connections
// have committed. A query with no rows gives "", and a count of 3 gives "3|\n".
std::string JournalTest::Rows(const std::string& sql)
{
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(m_db.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    std::string rows;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
            const unsigned char* text = sqlite3_column_text(stmt, i);
            rows += (text != nullptr ? reinterpret_cast<const char*>(text) : "NULL") + std::string("|");
        }
        rows += "\n";
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return rows;
}

std::string JournalTest::Totals()
{
    // Ordering on the leading columns makes the text stable across runs. The account and tax
    // totals sort on four columns, the line totals on eight.
    return Rows("SELECT * FROM journal_account_total ORDER BY 1, 2, 3, 4") +
           Rows("SELECT * FROM journal_tax_total ORDER BY 1, 2, 3, 4") +
           Rows("SELECT * FROM journal_line_total ORDER BY 1, 2, 3, 4, 5, 6, 7, 8");
}

std::string JournalTest::RecomputedTotals()
{
    // Both statements run in one Sql call, and afterwards period_to is back where it was; for
    // example, 20260331 becomes 20260330 and then 20260331 again.
    Sql("UPDATE company_data SET period_to = period_to - 1; UPDATE company_data SET period_to = period_to + 1");
    return Totals();
}

}  // namespace ledgertest
