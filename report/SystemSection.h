// The SYSTEM section: who produced the report and what kind of data it
// carries. The same in both run modes.
#pragma once

#include <string>
#include <string_view>

#include "report/ReportContext.h"

class ReportWriter;

namespace report {

// Defaults when the product information file gives no value.
constexpr const char* kDefaultProgramVersion = "19.00.0X";

// Writes SYSTEM at level 1 with its six values at level 2; non-zero on
// success, 0 at the first line that cannot be written.
int WriteSystemSection(ReportWriter& writer, const ReportContext& context);

// The longest prefix of text, cut at a character boundary, whose escaped
// form is at most maxEscapedBytes long.
std::string FitEscapedText(std::string_view text, std::size_t maxEscapedBytes);

}  // namespace report
