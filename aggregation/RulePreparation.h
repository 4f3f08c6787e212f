// Engine objects of the aggregation: rule objects prepared the engine's way
// (set manager, selected data, option link); the set objects it walks come
// from engine/EngineSets.h.
#pragma once

#include <memory>
#include <new>

#include "engine/ClRuleBase.h"
#include "engine/EngineSets.h"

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

}  // namespace aggregation
