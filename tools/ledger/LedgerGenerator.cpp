/*
 * Builds a benchmark ledger in a newly created SQLite file. GenerateLedger creates the empty
 * ledger, opens it and calls Fill. Fill writes, in one transaction, the shared rows, a company and
 * its tax settings, a fixed chart of 144 accounts, 20 departments, 200 fixed assets and the
 * requested number of journal lines. A seeded Generator makes every random draw, so the fixed
 * assets and then the journal consume one stream in that order. The Chart from MakeChart is held
 * by reference in the Generator and must outlive it. If filling fails after the file was created,
 * the file is unlinked.
 */
#include "tools/ledger/LedgerGenerator.h"

#include <sqlite3.h>
#include <unistd.h>

#include <array>
#include <random>
#include <vector>

#include "engine/ClAccPeriod.h"
#include "ledger/Connection.h"
#include "ledger/JournalTotals.h"
#include "ledger/JournalTotalsBatch.h"
#include "ledger/Statement.h"
#include "ledger/Transaction.h"
#include "tools/ledger/LedgerCreation.h"
#include "tools/ledger/LedgerSamples.h"

namespace ledger {

namespace {

// Reinterprets a u8 literal as char so it can be passed to sqlite3_exec, which takes char text;
// the bytes are unchanged.
const char* Utf8(const char8_t* text)
{
    return reinterpret_cast<const char*>(text);
}

// Account class codes the refund statements and the old-rate sales read.
constexpr std::uint32_t kBalanceSheet = 0x11000000;
constexpr std::uint32_t kSales = 0x40888000;
constexpr std::uint32_t kOtherIncome = 0x40848000;
constexpr std::uint32_t kCostOfSales = 0x40884400;
constexpr std::uint32_t kSellingAdmin = 0x40882000;
constexpr std::uint32_t kNonOperating = 0x40844000;
constexpr std::uint32_t kNonOperatingIndividual = 0x40844080;
constexpr std::uint32_t kOther = 0x40440000;
// MakeChart gives each of these classes two purchase accounts; the selling-admin and other classes
// below are cycled by index modulo their size.
constexpr std::array<std::uint32_t, 6> kCostClasses = {0x20804000, 0x20400000, 0x20400008,
                                                        0x20400004, 0x20200000, 0x20200040};
constexpr std::array<std::uint32_t, 5> kSellingAdminClasses = {0x40882004, 0x40882008, 0x40882010, 0x40882020,
                                                                0x40882040};
constexpr std::array<std::uint32_t, 2> kOtherClasses = {0x40440040, 0x40440080};

// One row as FillAccounts writes it. totalLine is 1 on group total rows and 0 elsewhere. parent is
// the ID of the group's total row, or 0 for none, which is stored as NULL. balanceSide is 2 for
// payables, equity and income accounts and 1 otherwise.
struct Account {
    int id;
    std::uint32_t classCode;
    int totalLine;
    int parent;
    int balanceSide;
};

// The chart: IDs grouped by use.
struct Chart {
    // Every account in ID order, including equity accounts and total rows that belong to no group.
    std::vector<Account> accounts;
    std::vector<int> cash;         // cash and bank
    std::vector<int> receivables;
    std::vector<int> payables;
    std::vector<int> assets;       // fixed assets and securities
    std::vector<int> sales;
    std::vector<int> otherIncome;
    std::vector<int> purchases;    // cost-of-sales accounts
    std::vector<int> expenses;     // selling and administrative accounts
    std::vector<int> nonOperating;
    std::vector<int> other;
};

// Assigns IDs 1 to 144 in the order of the add calls, so the IDs are the same on every run. For
// example, cash is 1–6, receivables 7–14, the sales total row 45 and the sales accounts 46–55.
Chart MakeChart()
{
    Chart chart;
    int next = 1;
    // Appends the account and adds its ID to group unless group is null. It returns the ID so that
    // a total row can be passed as the parent of the accounts that follow it.
    const auto add = [&](std::vector<int>* group, std::uint32_t classCode, int totalLine = 0, int parent = 0,
                         int balanceSide = 1) {
        const int id = next++;
        chart.accounts.push_back({id, classCode, totalLine, parent, balanceSide});
        if (group != nullptr) {
            group->push_back(id);
        }
        return id;
    };
    for (int i = 0; i < 6; ++i) add(&chart.cash, kBalanceSheet);
    for (int i = 0; i < 8; ++i) add(&chart.receivables, kBalanceSheet);
    for (int i = 0; i < 12; ++i) add(&chart.assets, kBalanceSheet);
    for (int i = 0; i < 12; ++i) add(&chart.payables, kBalanceSheet, 0, 0, 2);
    for (int i = 0; i < 6; ++i) add(nullptr, kBalanceSheet, 0, 0, 2);  // equity
    const int salesTotal = add(nullptr, kSales, 1, 0, 2);
    for (int i = 0; i < 10; ++i) add(&chart.sales, kSales, 0, salesTotal, 2);
    for (int i = 0; i < 5; ++i) add(&chart.otherIncome, kOtherIncome, 0, 0, 2);
    const int costTotal = add(nullptr, kCostOfSales, 1);
    for (std::uint32_t code : kCostClasses) {
        for (int i = 0; i < 2; ++i) add(&chart.purchases, code, 0, costTotal);
    }
    const int adminTotal = add(nullptr, kSellingAdmin, 1);
    // The 55 expense accounts take the five selling-admin classes in turn, 11 of each, all under
    // the admin total row.
    for (int i = 0; i < 55; ++i) add(&chart.expenses, kSellingAdminClasses[i % 5], 0, adminTotal);
    const int nonOperatingTotal = add(nullptr, kNonOperating, 1);
    for (int i = 0; i < 5; ++i) add(&chart.nonOperating, kNonOperating, 0, nonOperatingTotal);
    for (int i = 0; i < 2; ++i) add(&chart.nonOperating, kNonOperatingIndividual, 0, nonOperatingTotal);
    const int otherTotal = add(nullptr, kOther, 1);
    for (int i = 0; i < 6; ++i) add(&chart.other, kOtherClasses[i % 2], 0, otherTotal);
    return chart;
}

// Binds the values in order and runs the statement.
int Run(Statement& statement, std::initializer_list<std::int64_t> values)
{
    // An unprepared statement fails at once instead of binding values to nothing.
    if (!statement.Valid()) {
        return SQLITE_ERROR;
    }
    // Reset clears the previous step so one prepared statement can be rerun for every row; values
    // are bound from ?1 upward in list order.
    statement.Reset();
    int index = 1;
    for (std::int64_t value : values) {
        statement.Bind(index++, value);
    }
    // Every result but SQLITE_DONE becomes SQLITE_ERROR, so the exact step code is not passed on.
    return statement.Step() == SQLITE_DONE ? SQLITE_OK : SQLITE_ERROR;
}

// One generated journal line: a yyyymmdd date, closing 0 (or 18 on year-end lines), and each
// side's seven values in the column order FillJournal binds them.
struct Line {
    int date = 0;
    int closing = 0;
    std::array<std::int64_t, 7> debit{};   // account, department, amount, tax, class, rate, business type
    std::array<std::int64_t, 7> credit{};
};

// Draws journal lines and other random values from a 64-bit Mersenne Twister seeded with
// options.seed, so the seed and the chart fix the whole sequence.
class Generator {
public:
    // Lists each calendar day from from to to once, so Next can pick a date uniformly; period
    // serves only to validate dates.
    Generator(const GeneratedLedger& options, const Chart& chart, int from, int to)
        : m_random(options.seed), m_chart(chart), m_individual(options.kind == "individual"), m_to(to)
    {
        ClAccPeriod period;
        period.SetPeriod(from, to);
        for (int date = from; date <= to; date = NextDay(period, date)) {
            m_days.push_back(date);
        }
    }

    // Picks a day and then a kind from 0–999. Per thousand lines the ranges give 330 sales, 230
    // purchases, 240 expenses, 40 sales returns, 30 purchase returns, 20 non-operating, 15 other,
    // 20 exempt or non-taxable, 10 securities, 10 bad debts, 15 imports, 30 transfers and 10
    // closing lines. Amount, rate and tax are drawn once per line and scaled by each kind.
    Line Next()
    {
        Line line;
        line.date = m_days[Pick(0, static_cast<int>(m_days.size()) - 1)];
        const int kind = Pick(0, 999);
        const std::int64_t amount = Amount();
        const int rate = Rate();
        // amount is in 1/10000 yen and rate in hundredths of a percent, and the tax is cut to
        // whole yen. For example, 1,234,567 yen is 12345670000 units; ×800/10000 gives 987653600
        // (98,765.36 yen), and /10000×10000 gives 987650000, which is 98,765 yen.
        const std::int64_t tax = amount * rate / 10000 / 10000 * 10000;  // whole yen
        // Builds one side in Line's order. When department is set, one draw in five gives
        // department 0 and the rest give 1–20.
        const auto side = [&](int account, std::int64_t value, std::int64_t sideTax, int taxClass, int sideRate,
                              int businessType, bool department) {
            return std::array<std::int64_t, 7>{account, department ? Pick(0, 4) == 0 ? 0 : Pick(1, 20) : 0,
                                               value, sideTax, taxClass, sideRate, businessType};
        };
        // Only individual ledgers carry a business type (1–5), and it is put only on sales and
        // sales-return sides.
        const int businessType = m_individual ? Pick(1, 5) : 0;
        if (kind < 330) {  // sales
            // The receivable is booked as amount plus tax with no tax of its own, while the sales
            // side carries amount and tax apart; the other taxed kinds follow the same pattern.
            line.debit = side(Of(m_chart.receivables), amount + tax, 0, 0, 0, 0, false);
            line.credit = side(Of(m_chart.sales), amount, tax, 1, rate, businessType, true);
        } else if (kind < 560) {  // purchases
            // Corporations get class 22 for draws 8 and 9, since 8/8 and 9/8 give 1, so two in
            // ten; all other draws give 21. Individuals always get 21.
            const int taxClass = m_individual ? 21 : 21 + Pick(0, 9) / 8;
            line.debit = side(Of(m_chart.purchases), amount, tax, taxClass, rate, 0, true);
            line.credit = side(Of(m_chart.payables), amount + tax, 0, 0, 0, 0, false);
        } else if (kind < 800) {  // expenses: most taxable, some not (salaries, insurance)
            // Seven draws in ten are taxed with class 21. The rest get class 24 with no tax and
            // rate 0, and then cash pays only the amount.
            const bool taxable = Pick(0, 9) < 7;
            line.debit = side(Of(m_chart.expenses), amount, taxable ? tax : 0, taxable ? 21 : 24, taxable ? rate : 0,
                              0, true);
            line.credit = side(Of(m_chart.cash), amount + (taxable ? tax : 0), 0, 0, 0, 0, false);
        } else if (kind < 840) {  // sales returns
            // Returns use a tenth of the drawn amount and tax, with the sides reversed against an
            // ordinary sale.
            line.debit = side(Of(m_chart.sales), amount / 10, tax / 10, 2, rate, businessType, true);
            line.credit = side(Of(m_chart.receivables), amount / 10 + tax / 10, 0, 0, 0, 0, false);
        } else if (kind < 870) {  // purchase returns
            line.debit = side(Of(m_chart.payables), amount / 10 + tax / 10, 0, 0, 0, 0, false);
            line.credit = side(Of(m_chart.purchases), amount / 10, tax / 10, 25, rate, 0, true);
        } else if (kind < 890) {  // non-operating expenses, mostly interest
            line.debit = side(Of(m_chart.nonOperating), amount / 5, 0, Pick(0, 3) == 0 ? 21 : 24, 800, 0, true);
            line.credit = side(Of(m_chart.cash), amount / 5, 0, 0, 0, 0, false);
        } else if (kind < 905) {  // other gains and losses
            line.debit = side(Of(m_chart.other), amount, 0, Pick(0, 1) == 0 ? 0 : 21, 800, 0, true);
            line.credit = side(Of(m_chart.cash), amount, 0, 0, 0, 0, false);
        } else if (kind < 925) {  // exempt exports, non-taxable sales, exports of non-taxable assets
            // Classes 3, 5 and 8 are credited to other income against cash; class 6 is the only
            // one booked on the debit side.
            const int classes[] = {3, 5, 8, 6};
            const int taxClass = classes[Pick(0, 3)];
            const bool credit = taxClass != 6;
            const auto taxed = side(Of(m_chart.otherIncome), amount, 0, taxClass, 800, 0, true);
            const auto money = side(Of(m_chart.cash), amount, 0, 0, 0, 0, false);
            line.debit = credit ? money : taxed;
            line.credit = credit ? taxed : money;
        } else if (kind < 935) {  // transfers of securities
            line.debit = side(Of(m_chart.cash), amount * 3, 0, 0, 0, 0, false);
            // Three times the amount at class 7, with no department on either side.
            line.credit = side(Of(m_chart.assets), amount * 3, 0, 7, 800, 0, false);
        } else if (kind < 945) {  // bad debts and their recovery
            // One draw in four is a recovery, with class 10 and the other account credited;
            // otherwise it is a loss, with class 9 debited against the receivable.
            const bool recovery = Pick(0, 3) == 0;
            const auto loss = side(Of(m_chart.other), amount, tax, recovery ? 10 : 9, rate, 0, true);
            const auto receivable = side(Of(m_chart.receivables), amount + tax, 0, 0, 0, 0, false);
            line.debit = recovery ? receivable : loss;
            line.credit = recovery ? loss : receivable;
        } else if (kind < 960) {  // consumption tax paid on imports, national and local
            // Individuals get only 41; corporations get 44 one time in four, else 41, 42 or 43
            // evenly.
            const int taxClass = m_individual ? 41 : (Pick(0, 3) == 0 ? 44 : 41 + Pick(0, 2));
            line.debit = side(Of(m_chart.payables), amount / 10, 0, taxClass, 800, 0, false);
            line.credit = side(Of(m_chart.cash), amount / 10, 0, 0, 0, 0, false);
        } else if (kind < 990) {  // transfers between cash and bank
            line.debit = side(Of(m_chart.cash), amount, 0, 0, 0, 0, false);
            // Both sides are drawn from cash independently, so a transfer can name the same
            // account on both sides.
            line.credit = side(Of(m_chart.cash), amount, 0, 0, 0, 0, false);
        } else {  // year-end closing entries
            // Closing lines always fall on the last day of the period, whatever day was drawn
            // above.
            line.date = m_to;
            line.closing = 18;
            line.debit = side(Of(m_chart.expenses), amount / 4, tax / 4, 21, rate, 0, true);
            line.credit = side(Of(m_chart.payables), amount / 4 + tax / 4, 0, 0, 0, 0, false);
        }
        return line;
    }

    // Inclusive at both ends, so Pick(0, 999) yields 1000 values. It is public because the fill
    // functions draw from the same stream.
    int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_random); }

private:
    // Tries the next day, then the first of the next month, then the first of the next year,
    // taking the first that SetPeriod accepts with 0. For example, 20250131 fails as 20250132 and
    // is accepted as 20250201, while 20251231 goes on to 20260101. 99999999 ends the caller's loop
    // because it lies after any to.
    static int NextDay(ClAccPeriod& period, int date)
    {
        // The next calendar day: try the following day numbers until one is a date.
        for (int candidate : {date + 1, (date / 100 + 1) * 100 + 1, (date / 10000 + 1) * 10000 + 101}) {
            if (period.SetPeriod(candidate, candidate) == 0) {
                return candidate;
            }
        }
        return 99999999;
    }

    // Uniform pick from a group; every group MakeChart fills has at least five IDs.
    int Of(const std::vector<int>& group) { return group[Pick(0, static_cast<int>(group.size()) - 1)]; }

    // 1,000 to 2,000,000 yen, a few with a fraction of a yen.
    std::int64_t Amount()
    {
        // Whole yen are scaled to units, and one draw in twenty adds 1–9999 units; for example,
        // 1500 yen with a fraction of 25 becomes 15000025.
        std::int64_t yen = std::uniform_int_distribution<std::int64_t>(1000, 2000000)(m_random);
        return yen * 10000 + (Pick(0, 19) == 0 ? Pick(1, 9999) : 0);
    }

    int Rate()
    {
        // Draws 0–94 give 800, 95–98 give 500 and 99 gives 300.
        const int pick = Pick(0, 99);
        return pick < 95 ? 800 : pick < 99 ? 500 : 300;
    }

    std::mt19937_64 m_random;
    // Borrowed, so the Chart must outlive the Generator, as in Fill, where chart is declared
    // first.
    const Chart& m_chart;
    bool m_individual;
    int m_to;
    // Every day of the period in ascending order; Next indexes it uniformly.
    std::vector<int> m_days;
};

// The company data and its tax settings.
int FillCompany(sqlite3* db, bool individual)
{
    // Two statements in one exec: the company row and its tax settings, both under data ID G2025,
    // which the other fill functions also write. The periods must match the from and to that Fill
    // chooses.
    return sqlite3_exec(db,
                        individual ? Utf8(u8"INSERT INTO company_data (seq, data_no, data_id, company_name, "
                                          u8"period_from, period_to, interim, entity_kind, income_category) "
                                          u8"VALUES (1, 1, 'G2025', '試験 太郎（大量仕訳）', 20250101, 20251231, 0, "
                                          u8"3, 3);"
                                          u8"INSERT INTO tax_settings (data_id, tax_class, main_business_type, "
                                          u8"tax_inclusive, rate_count) VALUES ('G2025', 1, 5, 1, 4);")
                                   : Utf8(u8"INSERT INTO company_data (seq, data_no, data_id, company_name, "
                                          u8"period_from, period_to, interim, entity_kind, income_category) "
                                          u8"VALUES (1, 1, 'G2025', '大量仕訳商事', 20250401, 20260331, 0, 0, 0);"
                                          u8"INSERT INTO tax_settings (data_id, tax_class, tax_inclusive, "
                                          u8"rate_count) VALUES ('G2025', 2, 0, 4);"),
                        nullptr, nullptr, nullptr);
}

int FillAccounts(sqlite3* db, const Chart& chart)
{
    // Code and name derive from the ID: account 7 gets code '0070' and name 'A0070'. nullif stores
    // parent 0 as NULL.
    Statement insert(db,
                     "INSERT INTO account (data_id, account_id, code, name, class_code, total_line, parent_id, "
                     "balance_side) VALUES ('G2025', ?1, printf('%04d', ?1 * 10), printf('A%04d', ?1 * 10), ?2, "
                     "?3, nullif(?4, 0), ?5)");
    int rc = SQLITE_OK;
    for (const Account& account : chart.accounts) {
        // After the first failure the remaining accounts are skipped and that failure's code is
        // returned.
        if (rc == SQLITE_OK) {
            rc = Run(insert,
                     {account.id, account.classCode, account.totalLine, account.parent, account.balanceSide});
        }
    }
    return rc;
}

// Twenty departments: business, real estate and other income, some of kind
// 1 with and without a link value.
int FillDepartments(sqlite3* db)
{
    Statement insert(db,
                     "INSERT INTO department (data_id, code, name, kind, link_value, income_kind) VALUES "
                     "('G2025', ?1, printf('B%02d', ?1), ?2, ?3, ?4)");
    int rc = SQLITE_OK;
    for (int code = 1; code <= 20 && rc == SQLITE_OK; ++code) {
        // Kind cycles 0, 1, 2 by code mod 3, and every fourth code links to its own code. Codes
        // 1–12 get income kind 1, 13–16 get 3 and 17–20 get 2. For example, code 4 gives kind 1,
        // link 4, income 1, and code 15 gives kind 0, link 0, income 3.
        rc = Run(insert, {code, code % 3, code % 4 == 0 ? code : 0, code <= 12 ? 1 : code <= 16 ? 3 : 2});
    }
    return rc;
}

int FillFixedAssets(sqlite3* db, Generator& generator)
{
    Statement insert(db,
                     "INSERT INTO fixed_asset (data_id, asset_id, name, kind, acquired_on, amount, income_kind) "
                     "VALUES ('G2025', ?1, printf('F%04d', ?1), ?2, ?3, ?4, ?5)");
    int rc = SQLITE_OK;
    for (int id = 1; id <= 200 && rc == SQLITE_OK; ++id) {
        // Next is called only for its date, which lies in the period. The call still advances the
        // random stream that the journal draws from afterwards.
        const Line line = generator.Next();
        // Every tenth asset has kind 9. Amounts are 10 to 5000 times 100000 units, which is 100 to
        // 50,000 yen.
        rc = Run(insert, {id, id % 10 == 0 ? 9 : 1, line.date, std::int64_t{generator.Pick(10, 5000)} * 100000,
                          generator.Pick(1, 3)});
    }
    return rc;
}

// The journal lines, written as a bulk import writes them: without the row
// triggers, the totals computed once at the end.
int FillJournal(sqlite3* db, Generator& generator, const GeneratedLedger& options)
{
    // Triggers are resumed only once the totals are written; on any failure they stay suspended
    // and the code goes back to Fill.
    int rc = SuspendJournalTriggers(db);
    if (rc != SQLITE_OK) {
        return rc;
    }
    // Each written line is passed through Add, and the totals are written once after the loop.
    JournalTotalsBatch totals(db, "G2025");
    Statement insert(db,
                     "INSERT INTO journal (data_id, line_no, date, closing, debit_account, debit_department, "
                     "debit_amount, debit_tax, debit_tax_class, debit_rate, debit_business_type, "
                     "credit_account, credit_department, credit_amount, credit_tax, credit_tax_class, "
                     "credit_rate, credit_business_type) VALUES ('G2025', ?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, "
                     "?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17)");
    // Stops at the first failing insert or Add. With lines at 0, no line is written but the batch
    // is still written.
    for (std::int64_t lineNo = 1; lineNo <= options.lines && rc == SQLITE_OK; ++lineNo) {
        const Line l = generator.Next();
        rc = Run(insert, {lineNo, l.date, l.closing, l.debit[0], l.debit[1], l.debit[2], l.debit[3], l.debit[4],
                          l.debit[5], l.debit[6], l.credit[0], l.credit[1], l.credit[2], l.credit[3], l.credit[4],
                          l.credit[5], l.credit[6]});
        if (rc == SQLITE_OK) {
            const auto side = [](const std::array<std::int64_t, 7>& v) {
                return JournalSideValues{v[0], v[1], v[2], v[3], v[4], v[5], v[6]};
            };
            // Added only after the row is stored, so the totals count the same lines as the table.
            rc = totals.Add({l.date, l.closing, side(l.debit), side(l.credit)});
        }
        // Progress is reported every 8192 lines, so a final count that is not a multiple of 8192
        // is not reported.
        if (options.progress && lineNo % 8192 == 0) {
            options.progress(lineNo, options.lines);
        }
    }
    if (rc == SQLITE_OK) {
        rc = totals.Write();
    }
    return rc == SQLITE_OK ? ResumeJournalTriggers(db) : rc;
}

int Fill(sqlite3* db, const std::string& hostPath, const GeneratedLedger& options)
{
    const bool individual = options.kind == "individual";
    // These periods must agree with the company rows that FillCompany writes.
    const int from = individual ? 20250101 : 20250401;
    const int to = individual ? 20251231 : 20260331;
    // All rows go in one transaction, and Commit is reached only if every step succeeded.
    Transaction transaction(db);
    int rc = transaction.Begin();
    if (rc == SQLITE_OK) {
        rc = FillCommonRows(db, hostPath);
    }
    if (rc == SQLITE_OK) {
        rc = FillCompany(db, individual);
    }
    // The chart is built even after an earlier failure because the generator is constructed on it
    // regardless.
    const Chart chart = MakeChart();
    if (rc == SQLITE_OK) {
        rc = FillAccounts(db, chart);
    }
    // Constructed before departments are filled, but it draws nothing until FillFixedAssets.
    Generator generator(options, chart, from, to);
    if (rc == SQLITE_OK) {
        rc = FillDepartments(db);
    }
    if (rc == SQLITE_OK) {
        rc = FillFixedAssets(db, generator);
    }
    if (rc == SQLITE_OK) {
        rc = FillJournal(db, generator, options);
    }
    if (rc == SQLITE_OK) {
        rc = transaction.Commit();
    }
    // ANALYZE runs after the commit so the query planner has statistics for the bulk-loaded
    // tables.
    return rc == SQLITE_OK ? sqlite3_exec(db, "ANALYZE", nullptr, nullptr, nullptr) : rc;
}

}  // namespace

int GenerateLedger(const std::string& hostPath, const GeneratedLedger& options, std::string* error)
{
    // Only these two kinds are accepted, and the check comes before any file is made.
    if (options.kind != "corporation" && options.kind != "individual") {
        *error = "unknown kind \"" + options.kind + "\"; the kinds are corporation and individual";
        return 1;
    }
    // If creation fails, the function returns without unlinking anything.
    if (CreateLedger(hostPath, "", error) != 0) {
        return 1;
    }
    int rc = SQLITE_OK;
    {
        Connection db;
        rc = db.Open(hostPath, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX);
        if (rc == SQLITE_OK) {
            // A large journal is written faster without waiting for the disk;
            // the file is new, so a crash loses nothing of value.
            sqlite3_exec(db.Get(), "PRAGMA synchronous = OFF; PRAGMA cache_size = -65536", nullptr, nullptr, nullptr);
            rc = Fill(db.Get(), hostPath, options);
        }
        if (rc != SQLITE_OK) {
            *error = "cannot fill the ledger " + hostPath + ": " + (db ? db.Message() : sqlite3_errstr(rc));
        }
    }
    if (rc != SQLITE_OK) {
        // Removes the partly filled file so that a failure leaves no file behind.
        unlink(hostPath.c_str());
        return 1;
    }
    return 0;
}

}  // namespace ledger
