// engine_bench: runs the engine calls of one journal-mode run, in the order
// and with the arguments the aggregation uses them, on the ledger named by
// LEDGER_DB, and prints the time of each step and the peak memory.
//
//   LEDGER_DB=ledger.db TAXBRIDGE_UI=memory engine_bench
//
// The steps walk the account list per journal line as the aggregation does,
// so the figures include that work too.
#include <sys/resource.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <thread>  // steady_clock (never <chrono>: it cannot be compiled as code page 932)
#include <vector>

#include "engine/ClAccConnect.h"
#include "engine/ClAccPeriod.h"
#include "engine/ClDataMgr.h"
#include "engine/ClRuleGenkashokyaku.h"
#include "engine/ClRuleKamoku.h"
#include "engine/ClRuleShiwake.h"
#include "engine/ClRuleShohizei.h"
#include "engine/ClRuleShohizeiShinkoku.h"
#include "engine/ClSetBase.h"
#include "engine/ClSetBumon.h"
#include "engine/ClSetKamoku.h"
#include "engine/ClSetMgr.h"
#include "engine/EngineTypes.h"
#include "platform/choice/WindowSystemChoice.h"

namespace {

using Clock = std::chrono::steady_clock;

// Times, one step after another, the engine calls of a journal-mode run on the ledger that
// LEDGER_DB names. Each block of engine work is followed by Lap, which stores that block's name
// and the seconds since the previous lap in g_steps. The first lap also counts the time from the
// start of main. The company record, the data id and the settings read at the start feed every
// later step, and Terminate runs only after the last lap. The program then prints each lap, their
// total and the peak resident memory, and ends with a line of totals, so that a run can be checked
// against a report.
struct Step {
    const char* name;
    double seconds;
};

std::vector<Step> g_steps;
Clock::time_point g_start;

// Resetting g_start means each lap holds only its own block's time, so the laps add up to the time
// from the start of main to the last lap.
void Lap(const char* name)
{
    const Clock::time_point now = Clock::now();
    g_steps.push_back({name, std::chrono::duration<double>(now - g_start).count()});
    g_start = now;
}

// Each rule object needs the data manager's set manager, the current data id and the link
// manager's option link before it is used. Every block below calls this right after it constructs
// a rule.
template <typename Rule>
void Prepare(Rule& rule, const char* dataId)
{
    rule.AttachSetMgr(ClDataMgr::Inst()->GetSetMgr());
    rule.SetCurDataID(dataId);
    rule.AttachOptLink(ClLinkMgr::Inst()->GetOptLink());
}

// Fills one search-condition entry. pNestedList is set only for the grouping entries, whose nested
// list is evaluated as one term, linked to the next entry by link.
StFINDINFO Entry(std::int32_t item, std::int16_t side, std::int16_t compare, std::int16_t kind, std::int32_t value,
                 std::int16_t link, StFINDINFO* nested = nullptr)
{
    StFINDINFO entry{};
    entry.nItem = item;
    entry.nSide = side;
    entry.nCompare = compare;
    entry.nValueKind = kind;
    entry.nValue = value;
    entry.nLink = link;
    entry.pNestedList = nested;
    return entry;
}

// Builds an OR chain of class-code equalities, one per code. The last entry has link 0, so two
// codes give links kLinkOr and 0. It then collects every matching account whose byExclude is 0.
std::vector<StKAMOKUINFO> AccountList(const std::vector<std::uint32_t>& codes)
{
    std::vector<StFINDINFO> condition;
    for (std::size_t i = 0; i < codes.size(); ++i) {
        condition.push_back(Entry(engine::kItemClassCode, 0, engine::kCompareEqual, 19,
                                  static_cast<std::int32_t>(codes[i]), i + 1 < codes.size() ? engine::kLinkOr : 0));
    }
    auto* set = dynamic_cast<ClSetKamoku*>(ClDataMgr::Inst()->GetSetObject(1, 1));
    ClCursor* cursor = nullptr;
    set->GetCursor(&cursor);
    set->ReadyCursor(cursor);
    std::vector<StKAMOKUINFO> list;
    StKAMOKUINFO record{};
    while (set->WalkFind(condition.data(), &record, cursor) == 0) {
        if (record.byExclude == 0) {
            list.push_back(record);
        }
        // Clearing the record before the next WalkFind keeps fields of one account from showing in
        // the next.
        std::memset(&record, 0, sizeof record);
    }
    set->ReleaseCursor(cursor);
    return list;
}

// True for classes below 21, for exactly 24, and for 30 and above. For example, 21 and 25 give
// false, while 24 and 35 give true. It matches the debit and credit conditions of the journal
// walk.
bool NoTaxablePurchase(int taxClass)
{
    return taxClass < 21 || taxClass == 24 || taxClass >= 30;
}

}  // namespace

int main()
{
    // A message of the engine shows in the window system the environment chooses.
    platform::ChooseWindowSystemFromEnvironment();
    const Clock::time_point begin = Clock::now();
    g_start = begin;
    // Any nonzero code from Initiate or GetSelectedInfo ends the program with exit status 1,
    // before any lap is printed.
    if (ClAccConnect::Inst()->Initiate() != 0) {
        std::fputs("engine_bench: cannot open the ledger named by LEDGER_DB\n", stderr);
        return 1;
    }
    auto* data = dynamic_cast<ClSetData*>(ClDataMgr::Inst()->GetSetObject(5, 1));
    StDATAINFO record{};
    if (data->GetSelectedInfo(&record) != 0) {
        std::fputs("engine_bench: no selected company data\n", stderr);
        return 1;
    }
    const char* dataId = record.szDataID;
    auto* taxSet = dynamic_cast<ClSetShohizei*>(ClDataMgr::Inst()->GetSetObject(4, 1));
    taxSet->SetCurDataID(dataId);
    StSHOHIZEIINFO settings{};
    taxSet->Get(&settings);
    const int rateCount = taxSet->GetTaxRateCount();
    Lap("connect, company data, settings");

    // The whole year with the year-end closing.
    StFINDINFO period[4] = {Entry(engine::kItemMonth, 0, engine::kCompareGreaterEqual, 2, 1, engine::kLinkAnd),
                            Entry(engine::kItemMonth, 0, engine::kCompareLessEqual, 2, 12, engine::kLinkOr),
                            Entry(engine::kItemMonth, 0, engine::kCompareEqual, 2, 18, 0), {}};

    {
        ClRuleShiwake rule;
        Prepare(rule, dataId);
        int count = 0;
        // Business type 6, the rate flags and the import count each run once here. Their results
        // are not read, and only the time they take counts.
        rule.CheckExistSwkByJigyoBunrui(period, 6, &count);
        int flags = 0;
        rule.CheckExistSwkByZeiRate(period, &flags, 1);
        StFINDINFO importDebit[2] = {Entry(3, 1, engine::kCompareGreaterEqual, 3, 31, engine::kLinkAnd),
                                     Entry(3, 1, engine::kCompareLessEqual, 3, 37, 0)};
        StFINDINFO importCredit[2] = {Entry(3, 2, engine::kCompareGreaterEqual, 3, 31, engine::kLinkAnd),
                                      Entry(3, 2, engine::kCompareLessEqual, 3, 37, 0)};
        // The grouped terms read as the debit class in 31..37 OR the credit class in 31..37, and
        // that group is ANDed with the period list.
        StFINDINFO imports[2] = {Entry(999, 0, 0, 0, 0, engine::kLinkOr, importDebit),
                                 Entry(999, 0, 0, 0, 0, 0, importCredit)};
        StFINDINFO top[2] = {Entry(999, 0, 0, 0, 0, engine::kLinkAnd, imports), Entry(999, 0, 0, 0, 0, 0, period)};
        rule.GetSwkCount(top, nullptr, &count);
    }
    Lap("pre-checks (business type 6, rates, import classes)");

    // SumTax fills one rate record per tax rate and six business-type records per rate, so the
    // second buffer is six times the first.
    std::vector<StTAXREPORTRATEINFO> rates(rateCount);
    std::vector<StTAXREPORTBUSINESSTYPEINFO> types(rateCount * 6);
    {
        ClRuleShohizeiShinkoku rule;
        Prepare(rule, dataId);
        rule.SumTax(settings.byTaxClass, period, rates.data(), types.data());
    }
    Lap("SumTax");

    std::int64_t oldRateSales[2] = {};
    {
        ClRuleShohizei rule;
        Prepare(rule, dataId);
        const std::vector<StKAMOKUINFO> list = AccountList({0x40888000, 0x40848000});
        const int rateOf[2] = {500, 300};
        for (int p = 0; p < 2; ++p) {
            // Two passes, with rate arguments 500 and 300. A summary is added to its pass only
            // when its account code equals a listed account's code, compared as strings.
            rule.MoveReady(2, 1, 18, rateOf[p], nullptr, settings.byTaxInclusive);
            int count = 0;
            rule.GetSumInfoCount(&count);
            StTAXSUMINFO sum{};
            // The loop stops at the reported count or at the first MoveNext that fails, whichever
            // comes first.
            for (int i = 0; i < count && rule.MoveNext(&sum) == 0; ++i) {
                for (const StKAMOKUINFO& account : list) {
                    if (std::strcmp(account.szKamokuCode, sum.szKamokuCode) == 0) {
                        oldRateSales[p] += sum.sumAmount;
                    }
                }
            }
            rule.MoveFinish();
        }
    }
    Lap("old-rate sales (tax summaries)");

    // Entity kinds 0 and 1 sum the accounts once, with no department. Any other kind runs the same
    // summing once per department in the department set, so the time grows with the number of
    // departments.
    const bool corporation = record.byEntityKind == 0 || record.byEntityKind == 1;
    std::int64_t settled = 0;
    {
        const auto sumAccounts = [&](StBUMONINFO* department) {
            ClRuleKamoku rule;
            Prepare(rule, dataId);
            rule.MoveReady(1, department != nullptr ? 4 : 0, 0, period, department, 0);
            int count = 0;
            rule.GetSumCount(&count);
            rule.SetMovePos(0);
            StKAMOKUSUMINFO sum{};
            for (int i = 0; i < count && rule.MoveNext(&sum) == 0; ++i) {
                // Adds debit minus credit for indexes 1 through 13 of every account summary.
                for (int m = 1; m <= 13; ++m) {
                    settled += sum.debitZeinuki[m] - sum.creditZeinuki[m];
                }
            }
            rule.MoveFinish();
        };
        if (corporation) {
            sumAccounts(nullptr);
        } else {
            auto* departments = dynamic_cast<ClSetBumon*>(ClDataMgr::Inst()->GetSetMgr()->GetSetObject(2, 1));
            ClCursor* cursor = nullptr;
            departments->GetCursor(&cursor);
            departments->ReadyCursor(cursor);
            StBUMONINFO department{};
            while (departments->Walk(cursor, &department) == 0) {
                sumAccounts(&department);
            }
            departments->ReleaseCursor(cursor);
        }
    }
    Lap(corporation ? "account totals" : "account totals per department");

    std::int64_t nonPurchase = 0;
    int lines = 0;
    {
        const std::vector<StKAMOKUINFO> list = AccountList(
            {0x40884400, 0x20804000, 0x20400000, 0x20200000, 0x40882000, 0x40882040, 0x40882020, 0x40882010,
             0x40882008, 0x40882004, 0x40844000, 0x40844080, 0x40440000, 0x40440080, 0x40440040, 0x20200040,
             0x20400008, 0x20400004});
        StFINDINFO debit[3] = {Entry(3, 1, engine::kCompareLess, 3, 21, engine::kLinkOr),
                               Entry(3, 1, engine::kCompareEqual, 3, 24, engine::kLinkOr),
                               Entry(3, 1, engine::kCompareGreaterEqual, 3, 30, 0)};
        StFINDINFO credit[3] = {Entry(3, 2, engine::kCompareLess, 3, 21, engine::kLinkOr),
                                Entry(3, 2, engine::kCompareEqual, 3, 24, engine::kLinkOr),
                                Entry(3, 2, engine::kCompareGreaterEqual, 3, 30, 0)};
        StFINDINFO either[2] = {Entry(999, 0, 0, 0, 0, engine::kLinkOr, debit), Entry(999, 0, 0, 0, 0, 0, credit)};
        StFINDINFO top[2] = {Entry(999, 0, 0, 0, 0, engine::kLinkAnd, either), Entry(999, 0, 0, 0, 0, 0, period)};
        ClRuleShiwake rule;
        Prepare(rule, dataId);
        int count = 0;
        rule.GetSwkCount(top, nullptr, &count);
        // The count comes from GetSwkCount with the same condition. The loop then bounds itself by
        // that count and also stops early if MoveNext fails.
        rule.MoveReady(top, nullptr, nullptr, 4);
        auto* departments = dynamic_cast<ClSetBumon*>(ClDataMgr::Inst()->GetSetMgr()->GetSetObject(2, 1));
        StBUMONINFO department{};
        StSWKTINFO line{};
        for (int i = 0; i < count; ++i) {
            // The line is zeroed before each read so that a short read cannot leave amounts from
            // the previous line.
            std::memset(&line, 0, sizeof line);
            if (rule.MoveNext(&line) != 0) {
                break;
            }
            ++lines;
            // Every journal line is compared against every listed account. A line whose debit and
            // credit both match, each with a non-taxable-purchase class, adds its debit amount and
            // subtracts its credit amount.
            for (const StKAMOKUINFO& account : list) {
                if (account.nKamokuID == line.nDebitKamokuID && NoTaxablePurchase(line.byDebitZeiKubun)) {
                    if (!corporation) {
                        // The department record looked up here is never read afterwards. Only the
                        // cost of the lookup enters the lap.
                        departments->GetInfoByCode(line.nDebitBumonCode, &department);
                    }
                    nonPurchase += line.debitZeinuki;
                }
                if (account.nKamokuID == line.nCreditKamokuID && NoTaxablePurchase(line.byCreditZeiKubun)) {
                    if (!corporation) {
                        departments->GetInfoByCode(line.nCreditBumonCode, &department);
                    }
                    nonPurchase -= line.creditZeinuki;
                }
            }
        }
        rule.MoveFinish();
    }
    Lap("journal walk (refund statement, column 2)");

    std::int64_t assets = 0;
    {
        ClAccPeriod* accPeriod = nullptr;
        data->GetAccPeriod(&accPeriod);
        int first = 0;
        int last = 0;
        int ignored = 0;
        // The range runs from the start of the first month to the end of the twelfth month. The
        // period object comes from GetAccPeriod and is deleted here, once both bounds are read.
        accPeriod->GetPeriodByMonthKind(1, &first, &ignored);
        accPeriod->GetPeriodByMonthKind(12, &ignored, &last);
        delete accPeriod;
        StFINDINFO dates[2] = {Entry(203, 0, engine::kCompareGreaterEqual, 3, first, engine::kLinkAnd),
                               Entry(203, 0, engine::kCompareLessEqual, 3, last, 0)};
        ClRuleGenkashokyaku rule;
        Prepare(rule, dataId);
        rule.MoveReady(dates, 0, 0);
        int count = 0;
        rule.GetCount(&count);
        std::vector<unsigned char> buffers(sizeof(StKOTEISHISANINFO) + sizeof(StKOTEINENINFO) +
                                           sizeof(StKOTEITSUKIINFO));
        for (int i = 0; i < count; ++i) {
            StKOTEISHISANINFO asset{};
            StKOTEINENINFO yearly{};
            StKOTEITSUKIINFO monthly{};
            // Assets are fetched by index from 0 to count-1, and only the acquisition amounts are
            // summed.
            rule.Move(i, &asset, &yearly, &monthly);
            assets += asset.acquisitionAmount;
        }
        rule.MoveFinish();
    }
    Lap("fixed assets");
    ClAccConnect::Inst()->Terminate();

    rusage usage{};
    // On Linux, ru_maxrss is the peak resident set size in kilobytes.
    getrusage(RUSAGE_SELF, &usage);
    double total = 0;
    for (const Step& step : g_steps) {
        std::printf("%-55s %8.3f s\n", step.name, step.seconds);
        total += step.seconds;
    }
    std::printf("%-55s %8.3f s\n", "total", total);
    std::printf("journal lines walked %d; peak memory %ld KB\n", lines, usage.ru_maxrss);
    // Every amount is divided by 10000 with integer division. The sales figure is 0 when the
    // engine reported no tax rates.
    std::printf("checks: sales %lld, old-rate %lld/%lld, settled %lld, non-purchase %lld, assets %lld\n",
                static_cast<long long>(rates.empty() ? 0 : rates[0].kazeiUriageZeinuki / 10000),
                static_cast<long long>(oldRateSales[0] / 10000), static_cast<long long>(oldRateSales[1] / 10000),
                static_cast<long long>(settled / 10000), static_cast<long long>(nonPurchase / 10000),
                static_cast<long long>(assets / 10000));
    return 0;
}
