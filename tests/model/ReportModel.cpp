// The rules of the journal-mode report, written out for the comparison:
//  - a line's month: 1..12 its accounting month counted from the one that
//    holds the period's first date, 15/18 a closing line, none outside the
//    period;
//  - the range: months start..end of the chosen calendar months, the
//    interim closing when the range ends with the sixth month of a data with
//    interim settlement, the year-end closing when it ends with the period's
//    last month;
//  - the return figures: each side of a selected line by its tax class into
//    the slot of its rate, the natural side adding and the other
//    subtracting; securities 5 % of each side's amount (truncated toward
//    zero), scaled back by 20;
//  - the refund statements: account totals (total lines with every account
//    below them), the part that is no taxable purchase from the journal,
//    assets acquired within the range, routed for individuals by income
//    category and department;
//  - every amount rounded by the settings' mode, empty when 0 (KANPUK: "0").
#include "tests/model/ReportModel.h"

#include <algorithm>
#include <array>
#include <set>
#include <vector>

#include "tests/model/ModelCalendar.h"

namespace modeltest {

// Treats the last four digits as the fraction. Mode 1 and any unknown mode truncate toward zero,
// and mode 2 moves any fraction away from zero. Mode 0 rounds digit by digit from the fourth
// fraction digit upward, each digit of 5 or more carrying into the next. For 12344445, mode 0
// gives d1..d4 = 4,4,4,5; the carry turns each 4 into 5 and the result is 1235, where plain
// rounding gives 1234. In mode 0 a negative fraction is truncated toward zero.
std::int64_t ModelRound(std::int64_t amount, int mode)
{
    const std::int64_t whole = amount / 10000;
    const std::int64_t rest = amount % 10000;
    switch (mode) {
    case 1:
        return whole;
    case 2:
        // Any fraction moves the amount away from zero.
        return rest > 0 ? whole + 1 : rest < 0 ? whole - 1 : whole;
    case 0: {
        if (rest <= 0) {
            return whole;
        }
        std::int64_t d1 = rest / 1000;
        std::int64_t d2 = rest / 100 % 10;
        std::int64_t d3 = rest % 100 / 10;
        const std::int64_t d4 = rest % 10;
        if (d4 >= 5) {
            ++d3;
        }
        if (d3 >= 5) {
            ++d2;
        }
        if (d2 >= 5) {
            ++d1;
        }
        return d1 >= 5 ? whole + 1 : whole;
    }
    default:
        return whole;
    }
}

namespace {

// ---- The period and the range ----

struct Range {
    int closingDay = 31;
    int firstNumber = 0;  // number of the accounting month holding the first date
    // 1-based positions of the range's first and last months, counted from the period's first
    // accounting month.
    int startIndex = 1;
    int endIndex = 12;
    bool interim = false;  // interim closing lines selected
    bool yearEnd = false;  // year-end closing lines selected
};

// Maps the chosen calendar months to positions within the period. Take a period running from month
// 4 to month 3, which crosses the year end. Start month 6 gives 6-4+1 = 3 and start month 1 gives
// 1-4+13 = 10. End month 2 gives 2-4+13 = 11, and end month 3 gives 12 with yearEnd set. End month
// 9 gives 6, which selects the interim closing when interim is 1.
Range RangeOf(const ModelCompany& c)
{
    Range r;
    r.closingDay = ClosingDayOf(c.periodTo);
    r.firstNumber = AccountingMonthOf(c.periodFrom, r.closingDay);
    const int first = MonthOfNumber(r.firstNumber);
    const int last = c.periodTo / 100 % 100;
    const bool crosses = last < first;
    const int a = c.startMonth;
    const int b = c.endMonth;
    r.startIndex = a == first ? 1 : a > first ? a - first + 1 : a - first + 13;
    r.endIndex = crosses && b <= last ? b - first + 13 : b - first + 1;
    r.interim = c.interim == 1 && r.endIndex == 6;
    r.yearEnd = b == last;
    return r;
}

// Returns 0 for a line outside the period dates or with a closing value other than 0, 15 or 18. An
// ordinary line in the period's first accounting month gets 1, the next month 2, and any index
// above 12 gives 0.
int MonthKind(const ModelCompany& c, const Range& r, const ModelLine& line)
{
    if (line.date < c.periodFrom || line.date > c.periodTo) {
        return 0;
    }
    if (line.closing == 15 || line.closing == 18) {
        return line.closing;
    }
    if (line.closing != 0) {
        return 0;
    }
    const int index = AccountingMonthOf(line.date, r.closingDay) - r.firstNumber + 1;
    return index >= 1 && index <= 12 ? index : 0;
}

bool Selected(const ModelCompany& c, const Range& r, const ModelLine& line)
{
    const int kind = MonthKind(c, r, line);
    if (kind == 0) {
        return false;
    }
    // With months 1..12, endIndex is at most 12, so closing lines count only through the interim
    // and yearEnd flags.
    return (kind >= r.startIndex && kind <= r.endIndex) || (r.interim && kind == 15) || (r.yearEnd && kind == 18);
}

// ---- The return figures ----

enum Side { kDebit, kCredit };

// What a tax class fills: base names of the slot's elements (without the
// rate suffix): a triple (ZEINUKI, ZEIGAKU, ZEIKOMI), one amount, or the
// securities figure.
struct ClassRule {
    int taxClass;
    // The natural side adds and the other side subtracts, so class 1 on the debit side lowers
    // KAZEIURIAGE.
    Side natural;
    const char* name;  // the element name before ZEINUKI/ZEIGAKU/ZEIKOMI, or the whole amount name
    enum { kTriple, kAmount, kSecurities } fill;
    // Index into the sales/returns part of Slots::business, offset by one; only classes 1 and 2
    // set it.
    int businessType;  // 0 none, 1 sales, 2 returns of sales
};

// Tax classes missing from this table contribute nothing to the return figures.
const ClassRule kRules[] = {
    {1, kCredit, "KAZEIURIAGE", ClassRule::kTriple, 1},
    {2, kDebit, "KAZEIURIAGEHENKAN", ClassRule::kTriple, 2},
    {3, kCredit, "MENZEIURIAGEZEINUKI", ClassRule::kAmount, 0},
    {4, kDebit, "MENZEIURIAGEHENKANZEINUKI", ClassRule::kAmount, 0},
    {5, kCredit, "HIKAZEIURIAGEYUUKAIGAIZEINUKI", ClassRule::kAmount, 0},
    {6, kDebit, "HIKAZEIURIAGEHENKANZEINUKI", ClassRule::kAmount, 0},
    {7, kCredit, "HIKAZEIURIAGEYUUKAZEINUKI", ClassRule::kSecurities, 0},
    {8, kCredit, "HIKAZEISHISANYUSHUTSUZEINUKI", ClassRule::kAmount, 0},
    {9, kDebit, "KASHIDAORE", ClassRule::kTriple, 0},
    {10, kCredit, "KASHIDAOREKAISHU", ClassRule::kTriple, 0},
    {21, kDebit, "SHIIREKAZEI", ClassRule::kTriple, 0},
    {22, kDebit, "SHIIREHIKAZEI", ClassRule::kTriple, 0},
    {23, kDebit, "SHIIREKYOTUU", ClassRule::kTriple, 0},
    {25, kCredit, "SHIIREHENKANKAZEI", ClassRule::kTriple, 0},
    {26, kCredit, "SHIIREHENKANHIKAZEI", ClassRule::kTriple, 0},
    {27, kCredit, "SHIIREHENKANKYOTUU", ClassRule::kTriple, 0},
    {41, kDebit, "YUNYUSHIIREKAZEIZEIGAKU", ClassRule::kAmount, 0},
    {42, kDebit, "YUNYUSHIIREHIKAZEIZEIGAKU", ClassRule::kAmount, 0},
    {43, kDebit, "YUNYUSHIIREKYOTUUZEIGAKU", ClassRule::kAmount, 0},
    {44, kDebit, "YUNYUSHIIRETIHO", ClassRule::kAmount, 0},
    {45, kCredit, "YUNYUHENKANKAZEIZEIGAKU", ClassRule::kAmount, 0},
    {46, kCredit, "YUNYUHENKANHIKAZEIZEIGAKU", ClassRule::kAmount, 0},
    {47, kCredit, "YUNYUHENKANKYOTUUZEIGAKU", ClassRule::kAmount, 0},
    {48, kCredit, "YUNYUHENKANTIHO", ClassRule::kAmount, 0},
};

const ClassRule* RuleOf(int taxClass)
{
    for (const ClassRule& rule : kRules) {
        if (rule.taxClass == taxClass) {
            return &rule;
        }
    }
    return nullptr;
}

int SlotOf(int rate)
{
    // Slot 0, 1 or 2 pairs with suffix "8", "5" or "3" in kSuffix. Any other rate gives -1 and the
    // side is skipped.
    return rate == 800 ? 0 : rate == 500 ? 1 : rate == 300 ? 2 : -1;
}

const char* const kSuffix[] = {"8", "5", "3"};

struct Slots {
    // operator[] adds a zero entry for any name read, so writers can read names that were never
    // summed.
    std::array<std::map<std::string, std::int64_t>, 3> field;  // base element name -> amount
    // [slot][type 1..6][sales, returns][excl., tax, incl.]
    std::int64_t business[3][7][2][3] = {};
};

// Each selected line's two sides are added independently, so one line can fill two slots or two
// classes.
Slots SumReturnFigures(const ModelCompany& c, const Range& r)
{
    Slots slots;
    for (const ModelLine& line : c.lines) {
        if (!Selected(c, r, line)) {
            continue;
        }
        for (const Side sideKind : {kDebit, kCredit}) {
            const ModelSide& side = sideKind == kDebit ? line.debit : line.credit;
            const ClassRule* rule = RuleOf(side.taxClass);
            const int slot = SlotOf(side.rate);
            if (rule == nullptr || slot < 0) {
                continue;
            }
            const std::int64_t sign = sideKind == rule->natural ? 1 : -1;
            auto& f = slots.field[static_cast<std::size_t>(slot)];
            switch (rule->fill) {
            case ClassRule::kAmount:
                f[rule->name] += sign * side.amount;
                break;
            case ClassRule::kSecurities:
                // For example, 1234567 gives 61728 here and 1234560 after the scaling below, so
                // each side loses its own remainder.
                f[rule->name] += sign * (side.amount / 20);  // truncated toward zero, side by side
                break;
            case ClassRule::kTriple:
                f[std::string(rule->name) + "ZEINUKI"] += sign * side.amount;
                f[std::string(rule->name) + "ZEIGAKU"] += sign * side.tax;
                f[std::string(rule->name) + "ZEIKOMI"] += sign * (side.amount + side.tax);
                // A side with a business type outside 1..6 still counts in the slot's triple but
                // not in this breakdown. WriteBusinessTypeGroups shows that difference as the ZERO
                // elements.
                if (rule->businessType != 0 && side.businessType >= 1 && side.businessType <= 6) {
                    std::int64_t* target = slots.business[slot][side.businessType][rule->businessType - 1];
                    target[0] += sign * side.amount;
                    target[1] += sign * side.tax;
                    target[2] += sign * (side.amount + side.tax);
                }
                break;
            }
        }
    }
    for (auto& f : slots.field) {
        // Also puts the key into every slot, at zero where no securities side was selected.
        f["HIKAZEIURIAGEYUUKAZEINUKI"] *= 20;
    }
    return slots;
}

// ---- The refund statements ----

struct Row {
    // settled is column 1 (account totals); nonPurchase is column 2 (journal sides with no taxable
    // purchase).
    std::int64_t settled = 0;
    std::int64_t nonPurchase = 0;
};

struct Refund {
    // The corporate statement fills goods through deferredAssets; the individual statement fills
    // the rows after them.
    Row goods, sellingAdmin, nonOperating, otherProfitLoss;
    std::int64_t fixedAssets = 0, deferredAssets = 0;
    Row businessPurchases, businessExpenses, businessFixedAssets, realEstateExpenses, realEstateFixedAssets,
        otherPurchases, otherExpenses, otherFixedAssets;
};

bool NoTaxablePurchase(int taxClass)
{
    // Only classes 21 to 23 and 25 to 29 give false; for example, 22 gives false and 24 gives
    // true.
    return taxClass < 21 || taxClass == 24 || taxClass >= 30;
}

bool In(std::uint32_t code, std::initializer_list<std::uint32_t> codes)
{
    for (std::uint32_t c : codes) {
        if (c == code) {
            return true;
        }
    }
    return false;
}

// Shared by the corporate column 2 and the individual routing. The corporate column 1 list for
// non-total accounts is this list without its first code.
const std::initializer_list<std::uint32_t> kCostOfSales = {0x40884400, 0x20804000, 0x20400000, 0x20400008,
                                                           0x20400004, 0x20200000, 0x20200040};
const std::initializer_list<std::uint32_t> kSellingAdmin = {0x40882000, 0x40882040, 0x40882020,
                                                            0x40882010, 0x40882008, 0x40882004};
const std::initializer_list<std::uint32_t> kOtherProfitLoss = {0x40440000, 0x40440040, 0x40440080};

std::int64_t JournalAmount(const ModelCompany& c, const ModelSide& side)
{
    // With taxInclusive set, an amount of 1000 with tax 100 counts as 1100; otherwise it counts as
    // 1000.
    return c.taxInclusive != 0 ? side.amount + side.tax : side.amount;
}

// The accounts whose postings an account's totals hold: itself, and for a
// total line every account below it.
std::set<int> Covered(const ModelCompany& c, const ModelAccount& account)
{
    std::set<int> covered = {account.id};
    if (account.totalLine != 1) {
        return covered;
    }
    // Depth-first over parent links. insert().second stops any account from being visited twice,
    // so shared or cyclic parents still end the walk.
    std::vector<int> pending = {account.id};
    while (!pending.empty()) {
        const int id = pending.back();
        pending.pop_back();
        for (const ModelAccount& child : c.accounts) {
            if (child.parent == id && covered.insert(child.id).second) {
                pending.push_back(child.id);
            }
        }
    }
    return covered;
}

// Debit total minus credit total of the selected sides on the accounts (of
// the department when one is given).
std::int64_t DebitMinusCredit(const ModelCompany& c, const Range& r, const std::set<int>& accounts,
                              const ModelDepartment* department)
{
    // A line with both sides in the set adds its debit and subtracts its credit, so a transfer
    // within the set nets out.
    std::int64_t net = 0;
    for (const ModelLine& line : c.lines) {
        if (!Selected(c, r, line)) {
            continue;
        }
        if (accounts.count(line.debit.account) != 0 &&
            (department == nullptr || line.debit.department == department->code)) {
            net += JournalAmount(c, line.debit);
        }
        if (accounts.count(line.credit.account) != 0 &&
            (department == nullptr || line.credit.department == department->code)) {
            net -= JournalAmount(c, line.credit);
        }
    }
    return net;
}

const ModelAccount* AccountOf(const ModelCompany& c, int id)
{
    for (const ModelAccount& a : c.accounts) {
        if (a.id == id) {
            return &a;
        }
    }
    return nullptr;
}

// Fills the corporate rows of Refund from the selected lines: column 1 from each account's covered
// totals, column 2 from sides without a taxable purchase, then the asset totals.
void CorporateRefund(const ModelCompany& c, const Range& r, Refund& t)
{
    // Column 1: account totals.
    for (const ModelAccount& a : c.accounts) {
        // Column 1 skips an account flagged by either exclusion; column 2 below checks only
        // exclude1.
        if (a.exclude1 == 1 || a.exclude2 == 1) {
            continue;
        }
        const std::int64_t settled = DebitMinusCredit(c, r, Covered(c, a), nullptr);
        Row* row = nullptr;
        // A total line feeds a row only through its own class code, and a total line with any
        // other code adds nothing. Non-total accounts feed only goods.
        if (a.totalLine == 1) {
            row = a.classCode == 0x40884400   ? &t.goods
                  : a.classCode == 0x40882000 ? &t.sellingAdmin
                  : a.classCode == 0x40844000 ? &t.nonOperating
                  : a.classCode == 0x40440000 ? &t.otherProfitLoss
                                              : nullptr;
        } else if (In(a.classCode, {0x20804000, 0x20400000, 0x20400008, 0x20400004, 0x20200000, 0x20200040})) {
            row = &t.goods;
        }
        if (row != nullptr) {
            row->settled += settled;
        }
    }
    // Column 2: the sides that are no taxable purchase on accounts of the statement.
    const auto rowOf = [&t](std::uint32_t code) -> Row* {
        if (In(code, kCostOfSales)) {
            return &t.goods;
        }
        if (In(code, kSellingAdmin)) {
            return &t.sellingAdmin;
        }
        if (code == 0x40844000) {
            return &t.nonOperating;
        }
        if (In(code, kOtherProfitLoss)) {
            return &t.otherProfitLoss;
        }
        return nullptr;
    };
    // A side counts only by its own account's class code, whatever the other side holds. Debit
    // sides add, credit sides subtract, and an account missing from c.accounts is skipped.
    for (const ModelLine& line : c.lines) {
        if (!Selected(c, r, line)) {
            continue;
        }
        const ModelAccount* debit = AccountOf(c, line.debit.account);
        if (debit != nullptr && debit->exclude1 == 0 && NoTaxablePurchase(line.debit.taxClass)) {
            if (Row* row = rowOf(debit->classCode)) {
                row->nonPurchase += JournalAmount(c, line.debit);
            }
        }
        const ModelAccount* credit = AccountOf(c, line.credit.account);
        if (credit != nullptr && credit->exclude1 == 0 && NoTaxablePurchase(line.credit.taxClass)) {
            if (Row* row = rowOf(credit->classCode)) {
                row->nonPurchase -= JournalAmount(c, line.credit);
            }
        }
    }
    // Assets acquired within the range, from the period's first date at the earliest.
    int lower = FirstDayOfAccountingMonth(r.firstNumber + r.startIndex - 1, r.closingDay);
    // Only the lower bound is raised to periodFrom; the upper bound stays the last day of the
    // range's last accounting month.
    if (lower < c.periodFrom) {
        lower = c.periodFrom;
    }
    const int upper = LastDayOfAccountingMonth(r.firstNumber + r.endIndex - 1, r.closingDay);
    for (const ModelAsset& asset : c.assets) {
        if (asset.acquiredOn >= lower && asset.acquiredOn <= upper) {
            (asset.kind == 9 ? t.deferredAssets : t.fixedAssets) += asset.amount;
        }
    }
}

// The row groups an amount of an individual reaches.
struct Routing {
    bool business = false;
    bool realEstate = false;
    bool other = false;
};

// Category 1 reaches only business and category 2 only real estate. Category 3 routes by
// department, and any other category reaches no group. The flags can combine: a kind-1 department
// with linkValue 0 and incomeKind 3 reaches business and real estate, and a linked kind-1
// department with incomeKind 1 reaches business and other.
Routing RouteIncome(int category, const ModelDepartment* d)
{
    const bool unlinked = d != nullptr && d->kind == 1 && d->linkValue == 0;
    const bool linked = d != nullptr && d->kind == 1 && d->linkValue != 0;
    Routing routing;
    routing.business = category == 1 || (category == 3 && (d == nullptr || d->incomeKind == 1 || unlinked));
    routing.realEstate = category == 2 || (category == 3 && d != nullptr && d->incomeKind == 3);
    routing.other =
        category == 3 && d != nullptr && !unlinked && (linked || (d->incomeKind != 1 && d->incomeKind != 3));
    return routing;
}

const std::initializer_list<std::uint32_t> kExpenses = {0x40882000, 0x40882040, 0x40882020, 0x40882010,
                                                        0x40882008, 0x40882004, 0x40844000, 0x40844080,
                                                        0x40440000, 0x40440040, 0x40440080};

// Adds the amount to the column of the rows of the account's group that the routing reaches.
void AddIndividual(Refund& t, std::uint32_t classCode, const Routing& routing, std::int64_t amount,
                   std::int64_t Row::*column)
{
    // Cost-of-sales codes have no real-estate row, so a real-estate-only routing drops them. Codes
    // in neither list are dropped.
    if (In(classCode, kCostOfSales)) {
        if (routing.business) {
            t.businessPurchases.*column += amount;
        }
        if (routing.other) {
            t.otherPurchases.*column += amount;
        }
    } else if (In(classCode, kExpenses)) {
        if (routing.business) {
            t.businessExpenses.*column += amount;
        }
        if (routing.realEstate) {
            t.realEstateExpenses.*column += amount;
        }
        if (routing.other) {
            t.otherExpenses.*column += amount;
        }
    }
}

// Column 1 runs per department and account with that department's routing. Column 2 routes each
// journal side by the department its code names. Assets are routed by the asset's own incomeKind.
void IndividualRefund(const ModelCompany& c, const Range& r, Refund& t)
{
    const int category = c.incomeCategory;
    // Column 1: per department (the whole company when there is none).
    std::vector<const ModelDepartment*> departments;
    // The copy is sorted so departments are visited in code order. The pointers below point into
    // this copy, which outlives them.
    std::vector<ModelDepartment> byCode = c.departments;
    std::sort(byCode.begin(), byCode.end(), [](const auto& x, const auto& y) { return x.code < y.code; });
    for (const ModelDepartment& d : byCode) {
        departments.push_back(&d);
    }
    if (departments.empty()) {
        // With no departments, a single null entry makes each account's totals company-wide,
        // routed as having no department.
        departments.push_back(nullptr);
    }
    for (const ModelDepartment* d : departments) {
        for (const ModelAccount& a : c.accounts) {
            // Unlike corporate column 1, any nonzero exclude1 skips the account, and total lines
            // are skipped, so each account counts only its own postings.
            if (a.exclude1 != 0 || a.exclude2 == 1 || a.totalLine == 1) {
                continue;
            }
            const std::int64_t debitMinusCredit = DebitMinusCredit(c, r, {a.id}, d);
            // Balance side 1 and 2 give debit minus credit, any other side credit minus debit.
            const std::int64_t net = a.balanceSide == 1 || a.balanceSide == 2 ? debitMinusCredit : -debitMinusCredit;
            AddIndividual(t, a.classCode, RouteIncome(category, d), net, &Row::settled);
        }
    }
    // Column 2: the journal; a side's department counts only when the data has departments.
    const auto departmentOf = [&c](int code) -> const ModelDepartment* {
        for (const ModelDepartment& d : c.departments) {
            if (d.code == code) {
                return &d;
            }
        }
        return nullptr;
    };
    for (const ModelLine& line : c.lines) {
        if (!Selected(c, r, line)) {
            continue;
        }
        for (const Side sideKind : {kDebit, kCredit}) {
            const ModelSide& side = sideKind == kDebit ? line.debit : line.credit;
            const ModelAccount* a = AccountOf(c, side.account);
            if (a == nullptr || a->exclude1 != 0 || !NoTaxablePurchase(side.taxClass)) {
                continue;
            }
            const std::int64_t amount = JournalAmount(c, side);
            AddIndividual(t, a->classCode, RouteIncome(category, departmentOf(side.department)),
                          sideKind == kDebit ? amount : -amount, &Row::nonPurchase);
        }
    }
    // Fixed assets acquired within the range's whole accounting months.
    const int lower = FirstDayOfAccountingMonth(r.firstNumber + r.startIndex - 1, r.closingDay);
    const int upper = LastDayOfAccountingMonth(r.firstNumber + r.endIndex - 1, r.closingDay);
    for (const ModelAsset& asset : c.assets) {
        if (asset.acquiredOn < lower || asset.acquiredOn > upper) {
            continue;
        }
        if (category == 1 || (category == 3 && asset.incomeKind == 1)) {
            t.businessFixedAssets.settled += asset.amount;
        }
        if (category == 2 || (category == 3 && asset.incomeKind == 2)) {
            t.realEstateFixedAssets.settled += asset.amount;
        }
    }
}

// ---- Writing the values ----

class Values {
public:
    // Group must be set before Text. Keys are "group/name", and a second write to a key replaces
    // the first.
    Values(ReportValues* values, int rounding) : m_values(values), m_rounding(rounding) {}

    void Group(const std::string& group) { m_group = group; }
    void Text(const std::string& name, const std::string& text) { (*m_values)[m_group + "/" + name] = text; }
    void Empty(const std::string& name) { Text(name, ""); }
    // A rounded amount; 0 is empty unless zeroText is given.
    void Amount(const std::string& name, std::int64_t amount, const char* zeroText = "")
    {
        // Rounds before the zero test, so under mode 1 an amount of 9999 is written as zeroText.
        const std::int64_t rounded = ModelRound(amount, m_rounding);
        Text(name, rounded == 0 ? std::string(zeroText) : std::to_string(rounded));
    }

private:
    ReportValues* m_values;
    int m_rounding;
    std::string m_group;
};

// Tests the unrounded amounts, so an amount that rounds to 0 and is written empty still gives "1"
// or "2". For example, 5000 rounds to 0 under mode 1.
std::string Code(int taxInclusive, std::initializer_list<std::int64_t> amounts)
{
    for (std::int64_t amount : amounts) {
        if (amount != 0) {
            return taxInclusive != 0 ? "1" : "2";
        }
    }
    return "";
}

// Slots is taken by non-const reference because reading a missing name inserts a zero. Slot 1, for
// example, writes group D020111 with names ending in "5".
void WriteSalesGroups(Values& v, Slots& s)
{
    const char* const groups[] = {"D020110", "D020111", "D020112"};
    for (int slot = 0; slot < 3; ++slot) {
        auto& f = s.field[static_cast<std::size_t>(slot)];
        const std::string r = kSuffix[slot];
        v.Group(groups[slot]);
        for (const char* name :
             {"KAZEIURIAGEZEINUKI", "KAZEIURIAGEZEIGAKU", "KAZEIURIAGEZEIKOMI", "MENZEIURIAGEZEINUKI",
              "HIKAZEIURIAGEYUUKAZEINUKI", "HIKAZEIURIAGEYUUKAIGAIZEINUKI", "HIKAZEISHISANYUSHUTSUZEINUKI",
              "KAZEIURIAGEHENKANZEINUKI", "KAZEIURIAGEHENKANZEIGAKU", "KAZEIURIAGEHENKANZEIKOMI",
              "MENZEIURIAGEHENKANZEINUKI", "HIKAZEIURIAGEHENKANZEINUKI"}) {
            v.Amount(name + r, f[name]);
        }
        v.Empty("HIKAZEISHISANHENKANZEINUKI" + r);
    }
}

void Triple(Values& v, std::map<std::string, std::int64_t>& f, const std::string& base, const std::string& r)
{
    for (const char* part : {"ZEINUKI", "ZEIGAKU", "ZEIKOMI"}) {
        v.Amount(base + part + r, f[base + part]);
    }
}

// TOKUTEI elements are written empty only in slot 0, and the TIHO elements only in slots 0 and 1.
// Group D020122 therefore has no TIHO keys at all, which differs from an empty value.
void WritePurchaseGroups(Values& v, Slots& s)
{
    const char* const groups[] = {"D020120", "D020121", "D020122"};
    for (int slot = 0; slot < 3; ++slot) {
        auto& f = s.field[static_cast<std::size_t>(slot)];
        const std::string r = kSuffix[slot];
        v.Group(groups[slot]);
        Triple(v, f, "SHIIREKAZEI", r);
        Triple(v, f, "SHIIREHIKAZEI", r);
        Triple(v, f, "SHIIREKYOTUU", r);
        if (slot == 0) {
            for (const char* name : {"TOKUTEISHIIREKAZEIZEINUKI", "TOKUTEISHIIREHIKAZEIZEINUKI",
                                     "TOKUTEISHIIREKYOTUUZEINUKI"}) {
                v.Empty(name + r);
            }
        }
        for (const char* name : {"YUNYUSHIIREKAZEIZEIGAKU", "YUNYUSHIIREHIKAZEIZEIGAKU", "YUNYUSHIIREKYOTUUZEIGAKU"}) {
            v.Amount(name + r, f[name]);
        }
        if (slot < 2) {
            v.Amount("YUNYUSHIIRETIHO" + r, f["YUNYUSHIIRETIHO"]);
        }
        Triple(v, f, "SHIIREHENKANKAZEI", r);
        Triple(v, f, "SHIIREHENKANHIKAZEI", r);
        Triple(v, f, "SHIIREHENKANKYOTUU", r);
        if (slot == 0) {
            for (const char* name : {"TOKUTEISHIIREHENKANKAZEIZEINUKI", "TOKUTEISHIIREHENKANHIKAZEIZEINUKI",
                                     "TOKUTEISHIIREHENKANKYOTUUZEINUKI"}) {
                v.Empty(name + r);
            }
        }
        for (const char* name : {"YUNYUHENKANKAZEIZEIGAKU", "YUNYUHENKANHIKAZEIZEIGAKU", "YUNYUHENKANKYOTUUZEIGAKU"}) {
            v.Amount(name + r, f[name]);
        }
        if (slot < 2) {
            v.Amount("YUNYUHENKANTIHO" + r, f["YUNYUHENKANTIHO"]);
        }
    }
}

// Called twice by ModelJournalData with different group names, writing the same figures each time.
void WriteBadDebtGroups(Values& v, Slots& s, const char* const (&groups)[3])
{
    for (int slot = 0; slot < 3; ++slot) {
        auto& f = s.field[static_cast<std::size_t>(slot)];
        v.Group(groups[slot]);
        Triple(v, f, "KASHIDAORE", kSuffix[slot]);
        Triple(v, f, "KASHIDAOREKAISHU", kSuffix[slot]);
    }
}

// kind 0 writes sales and kind 1 returns of sales. Element names use the stem KAZEIURIAGE or
// KAZEIHENKAN, while the slot totals are read under KAZEIURIAGE or KAZEIURIAGEHENKAN.
void WriteBusinessTypeGroups(Values& v, Slots& s, int kind)
{
    const char* const salesGroups[] = {"D020210", "D020211", "D020212"};
    const char* const returnGroups[] = {"D020220", "D020221", "D020222"};
    const std::string stem = kind == 0 ? "KAZEIURIAGE" : "KAZEIHENKAN";
    const std::string slotBase = kind == 0 ? "KAZEIURIAGE" : "KAZEIURIAGEHENKAN";
    for (int slot = 0; slot < 3; ++slot) {
        auto& f = s.field[static_cast<std::size_t>(slot)];
        const std::string r = kSuffix[slot];
        v.Group(kind == 0 ? salesGroups[slot] : returnGroups[slot]);
        std::int64_t sums[3] = {};
        for (int type = 1; type <= 6; ++type) {
            const std::int64_t* amounts = s.business[slot][type][kind];
            const char* parts[] = {"ZEINUKI", "ZEIGAKU", "ZEIKOMI"};
            for (int i = 0; i < 3; ++i) {
                v.Amount(stem + std::to_string(type) + "SHU" + parts[i] + r, amounts[i]);
                sums[i] += amounts[i];
            }
        }
        // The ZERO elements hold the slot total less types 1..6. A ZEINUKI total of 500000 with
        // 300000 in type 1 and 150000 in type 2 leaves 50000.
        v.Amount(stem + "ZEROZEINUKI" + r, f[slotBase + "ZEINUKI"] - sums[0]);
        v.Amount(stem + "ZEROZEIGAKU" + r, f[slotBase + "ZEIGAKU"] - sums[1]);
        v.Amount(stem + "ZEROZEIKOMI" + r, f[slotBase + "ZEIKOMI"] - sums[2]);
        const char* menzei = kind == 0 ? "MENZEIURIAGEZEINUKI" : "MENZEIURIAGEHENKANZEINUKI";
        v.Amount(menzei + r, f[menzei]);
    }
}

// Every element is written empty first so each key exists, and entity kinds 3 and 4 keep them all
// empty. Any other entity kind writes the corporate rows, which stay zero, and so empty, unless
// the kind is 0 or 1. KOTEISHISAN2, KURINOBESHISAN2 and both SONOTASISAN elements stay empty in
// every case.
void WriteKanpuh(Values& v, const ModelCompany& c, const Refund& t)
{
    v.Group("KANPUH");
    const char* const names[] = {"KESSANZEIKUBUN", "SHOHINSHIIRE1",  "SHOHINSHIIRE2",   "HANBAIIPPAN1",
                                 "HANBAIIPPAN2",   "EIGYOGAIHIYOU1", "EIGYOGAIHIYOU2",  "SONOTASONEKI1",
                                 "SONOTASONEKI2",  "SHISANZEIKUBUN", "KOTEISHISAN1",    "KOTEISHISAN2",
                                 "KURINOBESHISAN1", "KURINOBESHISAN2", "SONOTASISAN1",  "SONOTASISAN2"};
    for (const char* name : names) {
        v.Empty(name);
    }
    if (c.entityKind == 3 || c.entityKind == 4) {
        return;
    }
    v.Text("KESSANZEIKUBUN",
           Code(c.taxInclusive, {t.goods.settled, t.goods.nonPurchase, t.sellingAdmin.settled,
                                 t.sellingAdmin.nonPurchase, t.nonOperating.settled, t.nonOperating.nonPurchase,
                                 t.otherProfitLoss.settled, t.otherProfitLoss.nonPurchase}));
    v.Amount("SHOHINSHIIRE1", t.goods.settled);
    v.Amount("SHOHINSHIIRE2", t.goods.nonPurchase);
    v.Amount("HANBAIIPPAN1", t.sellingAdmin.settled);
    v.Amount("HANBAIIPPAN2", t.sellingAdmin.nonPurchase);
    v.Amount("EIGYOGAIHIYOU1", t.nonOperating.settled);
    v.Amount("EIGYOGAIHIYOU2", t.nonOperating.nonPurchase);
    v.Amount("SONOTASONEKI1", t.otherProfitLoss.settled);
    v.Amount("SONOTASONEKI2", t.otherProfitLoss.nonPurchase);
    v.Text("SHISANZEIKUBUN", Code(c.taxInclusive, {t.fixedAssets, t.deferredAssets}));
    v.Amount("KOTEISHISAN1", t.fixedAssets);
    v.Amount("KURINOBESHISAN1", t.deferredAssets);
}

// Amounts are written only for entity kinds other than 0 and 1 with taxClass 2; otherwise every
// element stays empty. Elements marked as not written also stay empty. Income category 1 writes
// only group 1, and category 2 only group 2.
void WriteKanpuk(Values& v, const ModelCompany& c, const Refund& t)
{
    v.Group("KANPUK");
    struct Element {
        const char* name;
        const Row* row;
        std::int64_t Row::*column;
        bool written;
        int group;  // 1 business, 2 real estate, 3 other
    };
    const Element elements[] = {
        {"JIGYOSHIIRE1", &t.businessPurchases, &Row::settled, true, 1},
        {"JIGYOSHIIRE2", &t.businessPurchases, &Row::nonPurchase, true, 1},
        {"JIGYOHITSUYOU1", &t.businessExpenses, &Row::settled, true, 1},
        {"JIGYOHITSUYOU2", &t.businessExpenses, &Row::nonPurchase, true, 1},
        {"JIGYOKOTEISHISAN1", &t.businessFixedAssets, &Row::settled, true, 1},
        {"JIGYOKOTEISHISAN2", &t.businessFixedAssets, &Row::nonPurchase, false, 1},
        {"FUDOUSANHITSUYOU1", &t.realEstateExpenses, &Row::settled, true, 2},
        {"FUDOUSANHITSUYOU2", &t.realEstateExpenses, &Row::nonPurchase, true, 2},
        {"FUDOUSANKOTEISHISAN1", &t.realEstateFixedAssets, &Row::settled, true, 2},
        {"FUDOUSANKOTEISHISAN2", &t.realEstateFixedAssets, &Row::nonPurchase, false, 2},
        {"SONOTASHIIRE1", &t.otherPurchases, &Row::settled, true, 3},
        {"SONOTASHIIRE2", &t.otherPurchases, &Row::nonPurchase, true, 3},
        {"SONOTAHITSUYOU1", &t.otherExpenses, &Row::settled, true, 3},
        {"SONOTAHITSUYOU2", &t.otherExpenses, &Row::nonPurchase, true, 3},
        {"SONOTAKOTEISHISAN1", &t.otherFixedAssets, &Row::settled, false, 3},
        {"SONOTAKOTEISHISAN2", &t.otherFixedAssets, &Row::nonPurchase, false, 3},
    };
    v.Empty("KESSANZEIKUBUN");
    for (const Element& e : elements) {
        v.Empty(e.name);
    }
    if (c.entityKind == 0 || c.entityKind == 1 || c.taxClass != 2) {
        return;
    }
    std::vector<std::int64_t> all;
    for (const Element& e : elements) {
        all.push_back(e.row->*e.column);
    }
    // KESSANZEIKUBUN tests the unrounded amounts of all sixteen elements, including those left
    // empty.
    bool any = false;
    for (std::int64_t amount : all) {
        any = any || amount != 0;
    }
    v.Text("KESSANZEIKUBUN", any ? (c.taxInclusive != 0 ? "1" : "2") : "");
    for (const Element& e : elements) {
        const bool excluded = (c.incomeCategory == 1 && e.group != 1) || (c.incomeCategory == 2 && e.group != 2);
        if (e.written && !excluded) {
            v.Amount(e.name, e.row->*e.column, "0");
        }
    }
}

}  // namespace

// Computes the range once and reuses it for the return figures and the refund statement. The
// refund is left all zero for entity kinds other than 0, 1, 3 and 4. The bad-debt figures appear
// twice, under two sets of group names.
ReportValues ModelJournalData(const ModelCompany& c)
{
    const Range r = RangeOf(c);
    Slots slots = SumReturnFigures(c, r);
    Refund refund;
    if (c.entityKind == 0 || c.entityKind == 1) {
        CorporateRefund(c, r, refund);
    }
    if (c.entityKind == 3 || c.entityKind == 4) {
        IndividualRefund(c, r, refund);
    }

    ReportValues values;
    Values v(&values, c.rounding);
    WriteSalesGroups(v, slots);
    WritePurchaseGroups(v, slots);
    const char* const badDebts[] = {"D020130", "D020131", "D020132"};
    WriteBadDebtGroups(v, slots, badDebts);
    const char* const adjustments[] = {"D02200", "D02201", "D02202"};
    // The adjustment groups D02200 to D02202 hold only empty elements.
    for (int slot = 0; slot < 3; ++slot) {
        v.Group(adjustments[slot]);
        for (const char* name :
             {"GIMUMENJOKAZEI", "GIMUMENJOHIKAZEI", "GIMUMENJOKYOTUU", "KAZEIURIAGEWARIAIHENDO", "KAZEIGYOMUYOTENYO"}) {
            v.Empty(name + std::string(kSuffix[slot]));
        }
    }
    WriteBusinessTypeGroups(v, slots, 0);
    WriteBusinessTypeGroups(v, slots, 1);
    const char* const badDebtsAgain[] = {"D020230", "D020231", "D020232"};
    WriteBadDebtGroups(v, slots, badDebtsAgain);
    WriteKanpuh(v, c, refund);
    WriteKanpuk(v, c, refund);
    return values;
}

}  // namespace modeltest
