// The element names of every group of a report's DATA section, in file
// order, written down here from the report format (not taken from the
// component), so that tests of both report modes check the component's
// output against the same independent table.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace testsupport {

const std::vector<std::pair<std::string, std::vector<std::string>>>& ReportDataGroups();

}  // namespace testsupport
