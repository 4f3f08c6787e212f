// Helpers of the saved-return tests: the DATA section as the report format
// lays it out, written independently of the section writer, and a hand-filled
// saved return with figures in every kind of group.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/StSaveTaxInfo.h"

namespace savedreturntest {

constexpr std::int64_t kYen = 10000;

// "GROUP/ELEMENT" -> text; every element not named is empty.
using Values = std::map<std::string, std::string>;

// The element names of the 23 DATA groups, in file order.
const std::vector<std::pair<std::string, std::vector<std::string>>>& DataGroupNames();

// The DATA section (level 1, groups level 2, values level 3) with the values.
std::string ExpectedData(const Values& values);
// One group of DATA (level 2, values level 3) with the values.
std::string ExpectedGroup(const std::string& group, const Values& values);

// Sets a figure of the record by its element name (or RefundDetailN); fails
// the test for an unknown name.
void SetFigure(StSaveTaxInfo& info, const std::string& name, std::int64_t amount);

}  // namespace savedreturntest
