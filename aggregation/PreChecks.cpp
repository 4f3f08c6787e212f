// The questions asked before journal mode aggregates anything: entries of
// the sixth business type, entries at 10 %, entries of the import tax
// classes whose national and local parts are undetermined, and interim
// closing entries the range leaves out. Each asks one engine query with a
// rule object of its own.
#include <memory>

#include "aggregation/ConditionLists.h"
#include "aggregation/RulePreparation.h"
#include "aggregation/TaxAggregation.h"
#include "engine/ClMsgMgr.h"
#include "engine/EngineTypes.h"

using namespace aggregation;

namespace {

// Source lines registered with the last error, as the engine's support
// expects them for this module.
constexpr int kLineTenPercentCreate = 3727;
constexpr int kLineTenPercentQuery = 3753;
constexpr int kLineBusinessTypeCreate = 3772;
constexpr int kLineBusinessTypeQuery = 3782;

// Bit of the rate flags for lines at 10 %.
constexpr int kTenPercentFlag = 0x08;

// The month index that ends the first half of a period with interim settlement.
constexpr std::int32_t kInterimEndIndex = 6;

int RegisterResult(int code, int line)
{
    if (code != 0) {
        return ClMsgMgr::Inst()->SetLastError(code, __FILE__, line);
    }
    return ClMsgMgr::Inst()->SetLastError(0, nullptr, 0);
}

}  // namespace

int TaxAggregation::CountBusinessTypeEntries(std::int32_t businessType, std::int32_t* count)
{
    std::unique_ptr<ClRuleShiwake> rule(new (std::nothrow) ClRuleShiwake);
    if (!rule) {
        return ClMsgMgr::Inst()->SetLastError(engine::kCannotCreateObject, __FILE__, kLineBusinessTypeCreate);
    }
    PrepareRule(*rule);
    const int result = rule->CheckExistSwkByJigyoBunrui(m_periodCondition, businessType, count);
    rule.reset();
    return RegisterResult(result, kLineBusinessTypeQuery);
}

int TaxAggregation::CheckTenPercentRate(std::int32_t* answer, std::int16_t /*startMonth*/, std::int16_t /*endMonth*/)
{
    std::unique_ptr<ClRuleShiwake> rule(new (std::nothrow) ClRuleShiwake);
    if (!rule) {
        return ClMsgMgr::Inst()->SetLastError(engine::kCannotCreateObject, __FILE__, kLineTenPercentCreate);
    }
    PrepareRule(*rule);
    int flags = 0;
    const int result = rule->CheckExistSwkByZeiRate(m_periodCondition, &flags, 1);
    *answer = (flags & 0xFF & kTenPercentFlag) != 0 ? 1 : 0;
    rule.reset();
    return RegisterResult(result, kLineTenPercentQuery);
}

int TaxAggregation::HasUndeterminedImportEntries()
{
    JournalCondition condition(JournalCondition::Kind::UndeterminedImport, m_periodCondition);
    std::unique_ptr<ClRuleShiwake> rule = CreatePreparedRule<ClRuleShiwake>();
    if (!rule) {
        return 0;
    }
    int count = 0;
    const int result = rule->GetSwkCount(condition.Get(), nullptr, &count);
    return result == 0 && count != 0 ? 1 : 0;
}

int TaxAggregation::CountLeftOutInterimClosingEntries(std::int32_t* count)
{
    *count = 0;
    if (!PeriodConditionCovers(m_periodCondition, kInterimEndIndex) ||
        PeriodConditionSelectsKind(m_periodCondition, engine::kMonthKindInterim)) {
        return ClMsgMgr::Inst()->SetLastError(0, nullptr, 0);
    }
    std::unique_ptr<ClRuleShiwake> rule = CreatePreparedRule<ClRuleShiwake>();
    if (!rule) {
        return ClMsgMgr::Inst()->SetLastError(engine::kCannotCreateObject, __FILE__, __LINE__);
    }
    MonthKindCondition condition(engine::kMonthKindInterim);
    int lines = 0;
    const int result = rule->GetSwkCount(condition.Get(), nullptr, &lines);
    if (result == 0) {
        *count = lines;
    }
    return RegisterResult(result, __LINE__);
}
