// Engine objects of the aggregation: rule objects prepared the engine's way
// (set manager, selected data, option link) and the set objects it walks.
#pragma once

#include <memory>
#include <new>

#include "engine/ClRuleBase.h"

class ClSetBumon;
class ClSetData;
class ClSetKamoku;
class ClSetShohizei;

namespace aggregation {

// Attaches the set manager, selects the selected company data and attaches
// the option link.
void PrepareRule(ClRuleBase& rule);

// A new rule object, prepared; null when it cannot be created.
template <class Rule>
std::unique_ptr<Rule> CreatePreparedRule()
{
    std::unique_ptr<Rule> rule(new (std::nothrow) Rule);
    if (rule) {
        PrepareRule(*rule);
    }
    return rule;
}

// Creates and prepares a cached rule object when it does not exist yet;
// false when it cannot be created.
template <class Rule>
bool EnsureRule(std::unique_ptr<Rule>& rule)
{
    if (!rule) {
        rule = CreatePreparedRule<Rule>();
    }
    return rule != nullptr;
}

// The engine's set objects; null when the engine has none.
ClSetKamoku* AccountSet();      // ClDataMgr kind 1
ClSetBumon* DepartmentSet();    // the set manager's kind 2
ClSetShohizei* TaxSettingsSet();  // ClDataMgr kind 4
ClSetData* CompanyDataSet();    // ClDataMgr kind 5

}  // namespace aggregation
