// Draws small companies for the randomized comparison. Every choice the
// rules distinguish is drawn: corporations and individuals, the taxation
// classes, rounding modes, tax-inclusive bookkeeping, interim settlement,
// periods with month-end and other closing days that cross a year or not,
// ranges of whole and partial periods, accounts of the classes the refund
// statements use (total lines, exclusions, balance sides), departments,
// every tax class that exists, rates with and without a slot, business
// types, closing lines, dates outside the period, and amounts down to
// 1/10000 yen. Left out is what ends a run by design before anything is
// summed: lines at 10 %, and lines of the sixth business type under
// simplified taxation before April 2015.
#include <random>

#include "tests/model/ModelCalendar.h"
#include "tests/model/ModelCompany.h"

namespace modeltest {

namespace {

class Draw {
public:
    explicit Draw(std::uint64_t seed) : m_random(seed) {}

    int Int(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_random); }
    std::int64_t Int64(std::int64_t low, std::int64_t high)
    {
        return std::uniform_int_distribution<std::int64_t>(low, high)(m_random);
    }
    bool Chance(int percent) { return Int(1, 100) <= percent; }
    template <typename T, std::size_t N>
    T Pick(const T (&values)[N])
    {
        return values[static_cast<std::size_t>(Int(0, static_cast<int>(N) - 1))];
    }
    template <typename T>
    T Pick(const std::vector<T>& values)
    {
        return values[static_cast<std::size_t>(Int(0, static_cast<int>(values.size()) - 1))];
    }

    // An amount in 1/10000 yen: tiny fractions, everyday amounts and large
    // ones, now and then negative.
    std::int64_t Amount()
    {
        std::int64_t value = 0;
        switch (Int(0, 6)) {
        case 0:
            value = Int64(0, 99);
            break;
        case 1:
            value = Int64(0, 99'999);
            break;
        case 2:
            value = Int64(0, 10'000) * 10'000;
            break;
        case 3:
            // Whole yen and a small fraction: figures that sit right at a yen.
            value = Int64(0, 1'000'000) * 10'000 + Int64(0, 19);
            break;
        case 4:
            value = Int64(0, 1'000'000'000);
            break;
        default:
            value = Int64(0, 100'000'000'000);
            break;
        }
        return Chance(6) ? -value : value;
    }

private:
    std::mt19937_64 m_random;
};

// Account classes: the sales classes, those of the refund statements, and
// classes no step reads.
const std::uint32_t kClasses[] = {
    0x40888000, 0x40848000, 0x40884400, 0x20804000, 0x20400000, 0x20200000, 0x40882000, 0x40844000,
    0x40440000, 0x40440040, 0x40440080, 0x40882040, 0x40882020, 0x40882010, 0x40882008, 0x40882004,
    0x20200040, 0x20400008, 0x20400004, 0x40844080, 0x11000000, 0x12345678,
};
// Classes that have total lines in the statements.
const std::uint32_t kTotalClasses[] = {0x40884400, 0x40882000, 0x40844000, 0x40440000, 0x20400000, 0x11000000};

// Tax classes that exist, 0 to 48; the classes most journals hold, and the
// securities with their own arithmetic, come up more often.
const int kTaxClasses[] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19,
                           20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 31, 32, 33, 34, 35, 36, 37, 41, 42, 43,
                           44, 45, 46, 47, 48, 1,  1,  2,  7,  7,  7,  9,  21, 21, 22, 23, 24};

void DrawPeriod(Draw& draw, ModelCompany& company, int* months)
{
    const int year = draw.Int(2013, 2026);
    const int firstMonth = draw.Int(1, 12);
    const int lengths[] = {12, 12, 12, 12, 6, 9, 3};
    *months = draw.Pick(lengths);
    const int first = MonthNumber(year, firstMonth);
    const int last = first + *months - 1;
    if (draw.Chance(75)) {
        // Month-end closing; now and then the period starts within its first month.
        const int day = draw.Chance(85) ? 1 : draw.Int(2, 28);
        company.periodFrom = MakeDate(year, firstMonth, day);
        company.periodTo = MakeDate(YearOfNumber(last), MonthOfNumber(last),
                                    DaysInMonth(YearOfNumber(last), MonthOfNumber(last)));
    } else {
        // Another closing day; now and then the period starts after the
        // first accounting month has begun.
        const int closingDays[] = {10, 15, 20, 25};
        const int closingDay = draw.Pick(closingDays);
        company.periodFrom = MakeDate(YearOfNumber(first - 1), MonthOfNumber(first - 1), closingDay + 1);
        if (draw.Chance(15)) {
            company.periodFrom = AddDays(company.periodFrom, draw.Int(1, 20));
        }
        company.periodTo = MakeDate(YearOfNumber(last), MonthOfNumber(last), closingDay);
    }
}

// The range: whole periods, ranges that end with the sixth month, and any other.
void DrawRange(Draw& draw, ModelCompany& company, int months)
{
    int start = 1;
    int end = months;
    if (draw.Chance(35)) {
        start = draw.Int(1, months);
        end = draw.Int(start, months);
    } else if (months >= 6 && draw.Chance(30)) {
        end = 6;
    }
    const int firstNumber = AccountingMonthOf(company.periodFrom, ClosingDayOf(company.periodTo));
    company.startMonth = MonthOfNumber(firstNumber + start - 1);
    company.endMonth = MonthOfNumber(firstNumber + end - 1);
}

void DrawAccounts(Draw& draw, ModelCompany& company)
{
    std::vector<int> totalLines;
    const int count = draw.Int(2, 14);
    for (int id = 1; id <= count; ++id) {
        ModelAccount account;
        account.id = id;
        if (draw.Chance(25)) {
            account.classCode = draw.Pick(kTotalClasses);
            account.totalLine = draw.Chance(85) ? 1 : 0;
        } else {
            account.classCode = draw.Pick(kClasses);
            account.totalLine = draw.Chance(5) ? 2 : 0;
        }
        // Children hang below total lines drawn before them, now and then
        // below a plain account or one drawn later (parent_id may loop).
        if (!totalLines.empty() && draw.Chance(50)) {
            account.parent = draw.Pick(totalLines);
        } else if (draw.Chance(8)) {
            account.parent = draw.Int(1, count);
        }
        if (account.totalLine == 1) {
            totalLines.push_back(id);
        }
        account.exclude1 = draw.Chance(85) ? 0 : draw.Int(1, 2);
        account.exclude2 = draw.Chance(85) ? 0 : draw.Int(1, 2);
        const int sides[] = {1, 1, 1, 2, 2, 2, 0, 3};
        account.balanceSide = draw.Pick(sides);
        company.accounts.push_back(account);
    }
}

void DrawDepartments(Draw& draw, ModelCompany& company)
{
    if (draw.Chance(40)) {
        return;
    }
    int code = 0;
    const int count = draw.Int(1, 4);
    for (int i = 0; i < count; ++i) {
        ModelDepartment department;
        code += draw.Int(1, 3);
        department.code = code;
        department.kind = draw.Int(0, 2);
        department.linkValue = draw.Chance(50) ? 0 : draw.Int(1, 9);
        department.incomeKind = draw.Int(0, 3);
        company.departments.push_back(department);
    }
}

ModelSide DrawSide(Draw& draw, const ModelCompany& company, bool sixthTypeAllowed)
{
    ModelSide side;
    side.account = draw.Chance(85) ? draw.Int(1, static_cast<int>(company.accounts.size())) : draw.Int(0, 1) * 99;
    if (!company.departments.empty() && draw.Chance(80)) {
        side.department = draw.Pick(company.departments).code;
    } else {
        side.department = draw.Chance(70) ? 0 : 50;
    }
    side.amount = draw.Amount();
    if (draw.Chance(60)) {
        // A tax near the rate's part of the amount, with its own fraction.
        side.tax = side.amount / 12 + draw.Int64(-99, 99);
    }
    side.taxClass = draw.Chance(15) ? 0 : draw.Pick(kTaxClasses);
    const int rates[] = {800, 800, 800, 800, 500, 500, 300, 300, 0, 400, 65535};
    side.rate = draw.Pick(rates);
    side.businessType = draw.Int(0, sixthTypeAllowed ? 6 : 5);
    return side;
}

void DrawLines(Draw& draw, ModelCompany& company, int months)
{
    const int closingDay = ClosingDayOf(company.periodTo);
    const int firstNumber = AccountingMonthOf(company.periodFrom, closingDay);
    // No sixth business type where simplified taxation refuses it (the
    // range may start months before the period's first date).
    const bool sixthTypeAllowed = company.taxClass != 1 || company.periodFrom >= 20150601;
    const int count = draw.Int(0, 40);
    for (int i = 0; i < count; ++i) {
        ModelLine line;
        line.lineNo = i + 1 + (draw.Chance(10) ? 1000 : 0);
        const int month = firstNumber + draw.Int(-1, months);
        line.date = AddDays(LastDayOfAccountingMonth(month, closingDay), -draw.Int(0, 30));
        if (draw.Chance(15)) {
            line.closing = draw.Chance(50) ? 15 : 18;
            if (draw.Chance(70)) {
                line.date = line.closing == 18 || months < 6
                                ? company.periodTo
                                : LastDayOfAccountingMonth(firstNumber + 5, closingDay);
            }
        }
        line.debit = DrawSide(draw, company, sixthTypeAllowed);
        line.credit = DrawSide(draw, company, sixthTypeAllowed);
        if (draw.Chance(30)) {
            // The usual line: one side taxed, the other a plain account.
            ModelSide& plain = draw.Chance(50) ? line.debit : line.credit;
            plain.taxClass = 0;
            plain.tax = 0;
        }
        company.lines.push_back(line);
    }
    if (draw.Chance(15)) {
        // Transfers of securities of whole yen and a fraction each below
        // 0.002 yen: 5 % of every one is a whole amount, while 5 % of their
        // sum is not.
        const int rates[] = {800, 500, 300};
        const int rate = draw.Pick(rates);
        for (int i = draw.Int(2, 6); i > 0; --i) {
            ModelLine line;
            line.lineNo = 2000 + static_cast<int>(company.lines.size());
            line.date = AddDays(LastDayOfAccountingMonth(firstNumber + draw.Int(0, months - 1), closingDay),
                                -draw.Int(0, 27));
            line.debit.account = draw.Int(1, static_cast<int>(company.accounts.size()));
            line.credit = {.account = line.debit.account,
                           .amount = draw.Int64(0, 1'000'000) * 10'000 + draw.Int64(0, 19),
                           .taxClass = 7,
                           .rate = rate};
            line.debit.amount = line.credit.amount;
            company.lines.push_back(line);
        }
    }
}

void DrawAssets(Draw& draw, ModelCompany& company)
{
    const int count = draw.Chance(40) ? 0 : draw.Int(1, 4);
    for (int i = 0; i < count; ++i) {
        ModelAsset asset;
        asset.id = i + 1;
        const int kinds[] = {0, 1, 2, 9};
        asset.kind = draw.Pick(kinds);
        asset.acquiredOn = AddDays(company.periodFrom, draw.Int(-40, 400));
        if (draw.Chance(40)) {
            // On or next to the first or last day of an accounting month.
            const int closingDay = ClosingDayOf(company.periodTo);
            const int month = AccountingMonthOf(company.periodFrom, closingDay) + draw.Int(-1, 12);
            const int edge = draw.Chance(50) ? FirstDayOfAccountingMonth(month, closingDay)
                                             : LastDayOfAccountingMonth(month, closingDay);
            asset.acquiredOn = AddDays(edge, draw.Int(-1, 1));
        }
        asset.amount = draw.Amount();
        asset.incomeKind = draw.Int(0, 3);
        company.assets.push_back(asset);
    }
}

// A saved return with some of its figures set, now and then all of them.
void DrawSavedReturn(Draw& draw, ModelCompany& company)
{
    company.hasSavedReturn = draw.Chance(70);
    if (!company.hasSavedReturn) {
        return;
    }
    ModelSavedReturn& saved = company.savedReturn;
    const int share = draw.Chance(20) ? 100 : draw.Int(5, 40);
    for (const std::string& name : SavedFigureNames()) {
        if (draw.Chance(share)) {
            saved.figures.emplace_back(name, draw.Amount());
        }
    }
    const int codes[] = {0, 1, 2, 2, 3};
    saved.refundBasisK = draw.Pick(codes);
    saved.refundBasisH = draw.Pick(codes);
    saved.refundAssetBasisH = draw.Pick(codes);
    for (std::int64_t& detail : saved.refundDetails) {
        detail = draw.Chance(50) ? 0 : draw.Amount();
    }
}

}  // namespace

ModelCompany GenerateCompany(std::uint64_t seed)
{
    Draw draw(seed);
    ModelCompany company;
    company.seed = seed;
    int months = 12;
    DrawPeriod(draw, company, &months);
    company.interim = draw.Int(0, 1);
    const int entityKinds[] = {0, 1, 3, 4, 0, 3, 0, 3, 2, 5};
    company.entityKind = draw.Pick(entityKinds);
    const int categories[] = {1, 2, 3, 1, 2, 3, 1, 2, 3, 0, 4};
    company.incomeCategory = draw.Pick(categories);
    const int taxClasses[] = {2, 2, 2, 1, 1, 0};
    company.taxClass = draw.Pick(taxClasses);
    company.rounding = draw.Chance(95) ? draw.Int(0, 2) : 3;
    company.deductionMethod = draw.Int(0, 1);
    company.mainBusinessType = draw.Int(0, 6);
    company.taxInclusive = draw.Int(0, 1);
    const int rateCounts[] = {4, 4, 4, 4, 4, 4, 4, 3, 5, 6};
    company.rateCount = draw.Pick(rateCounts);
    DrawRange(draw, company, months);
    DrawAccounts(draw, company);
    DrawDepartments(draw, company);
    DrawLines(draw, company, months);
    DrawAssets(draw, company);
    company.otherData = draw.Chance(20);
    DrawSavedReturn(draw, company);
    return company;
}

namespace {

std::string N(std::int64_t value)
{
    return std::to_string(value);
}

std::string SideValues(const ModelSide& side)
{
    return N(side.account) + ", " + N(side.department) + ", " + N(side.amount) + ", " + N(side.tax) + ", " +
           N(side.taxClass) + ", " + N(side.rate) + ", " + N(side.businessType);
}

// The rows of the company under the data identifier, data number and walk position.
std::string DataSql(const ModelCompany& c, const char* dataId, int dataNo, int seq)
{
    const std::string id = std::string("'") + dataId + "'";
    std::string sql;
    sql += "INSERT INTO company_data (seq, data_no, data_id, company_name, period_from, period_to, interim, "
           "data_kind, entity_kind, income_category) VALUES (" +
           N(seq) + ", " + N(dataNo) + ", " +
           id + ", 'M', " + N(c.periodFrom) + ", " + N(c.periodTo) + ", " + N(c.interim) + ", 0, " +
           N(c.entityKind) + ", " + N(c.incomeCategory) + ");\n";
    sql += "INSERT INTO tax_settings (data_id, tax_class, rounding, deduction_method, main_business_type, "
           "tax_inclusive, rate_count) VALUES (" +
           id + ", " + N(c.taxClass) + ", " + N(c.rounding) + ", " + N(c.deductionMethod) + ", " +
           N(c.mainBusinessType) + ", " + N(c.taxInclusive) + ", " + N(c.rateCount) + ");\n";
    for (const ModelAccount& a : c.accounts) {
        sql += "INSERT INTO account (data_id, account_id, code, name, class_code, exclude1, exclude2, total_line, "
               "parent_id, balance_side) VALUES (" +
               id + ", " + N(a.id) + ", 'A" + N(a.id) + "', 'A', " + N(a.classCode) + ", " + N(a.exclude1) +
               ", " + N(a.exclude2) + ", " + N(a.totalLine) + ", " + (a.parent != 0 ? N(a.parent) : "NULL") +
               ", " + N(a.balanceSide) + ");\n";
    }
    for (const ModelDepartment& d : c.departments) {
        sql += "INSERT INTO department (data_id, code, name, kind, link_value, income_kind) VALUES (" + id + ", " +
               N(d.code) + ", 'B', " + N(d.kind) + ", " + N(d.linkValue) + ", " + N(d.incomeKind) + ");\n";
    }
    for (const ModelLine& l : c.lines) {
        sql += "INSERT INTO journal (data_id, line_no, date, closing, debit_account, debit_department, "
               "debit_amount, debit_tax, debit_tax_class, debit_rate, debit_business_type, credit_account, "
               "credit_department, credit_amount, credit_tax, credit_tax_class, credit_rate, "
               "credit_business_type) VALUES (" +
               id + ", " + N(l.lineNo) + ", " + N(l.date) + ", " + N(l.closing) + ", " + SideValues(l.debit) +
               ", " + SideValues(l.credit) + ");\n";
    }
    if (c.hasSavedReturn) {
        // Saved for the current period and settings, so that the mode is offered.
        const ModelSavedReturn& r = c.savedReturn;
        sql += "INSERT INTO saved_return (data_id, tax_method_code, deduction_method_code, acc_period_from, "
               "acc_period_to, tax_period_from, tax_period_to, range_from, range_to, interim_settlement_code, "
               "refund_basis_k, refund_basis_h, refund_asset_basis_h) VALUES (" +
               id + ", " + N(c.taxClass == 1 ? 2 : 1) + ", " + N(c.deductionMethod + 1) + ", " + N(c.periodFrom) +
               ", " + N(c.periodTo) + ", " + N(c.periodFrom) + ", " + N(c.periodTo) + ", " + N(c.periodFrom) +
               ", " + N(c.periodTo) + ", " + N(c.interim + 1) + ", " + N(r.refundBasisK) + ", " +
               N(r.refundBasisH) + ", " + N(r.refundAssetBasisH) + ");\n";
        for (const auto& [name, amount] : r.figures) {
            sql += "INSERT INTO saved_return_figure (data_id, name, amount) VALUES (" + id + ", '" + name + "', " +
                   N(amount) + ");\n";
        }
        for (int i = 0; i < 16; ++i) {
            if (r.refundDetails[i] == 0) {
                continue;  // a detail without a row is 0
            }
            sql += "INSERT INTO saved_return_figure (data_id, name, amount) VALUES (" + id + ", 'RefundDetail" +
                   N(i + 1) + "', " + N(r.refundDetails[i]) + ");\n";
        }
    }
    for (const ModelAsset& a : c.assets) {
        sql += "INSERT INTO fixed_asset (data_id, asset_id, name, kind, acquired_on, amount, income_kind) VALUES (" +
               id + ", " + N(a.id) + ", 'F', " + N(a.kind) + ", " + N(a.acquiredOn) + ", " + N(a.amount) + ", " +
               N(a.incomeKind) + ");\n";
    }
    return sql;
}

}  // namespace

std::string CompanySql(const ModelCompany& c)
{
    std::string sql = DataSql(c, kModelDataId, 1, 1);
    if (c.otherData) {
        // The same rows under another data before it in the walk, which no
        // figure of the selected data may see.
        sql += DataSql(c, kOtherDataId, 2, 0);
    }
    return sql;
}

}  // namespace modeltest
