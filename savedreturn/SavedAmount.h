// The amounts of the saved-return report: one figure of the saved return
// written as an element, and the 20-fold of the securities figures, which
// the return keeps at 5 % of their value.
#pragma once

#include <cstdint>

class ReportWriter;

namespace savedreturn {

// Exactly 20 times a figure (1/10000 yen). Raises AmountOverflow when the
// 20-fold leaves the signed 64-bit range, so that no wrong figure is written.
std::int64_t ScaleAmount(std::int64_t figure);

// Writes the element at level 3: the figure rounded to whole yen by the
// rounding mode, with a leading "-" when negative; empty when suppressed or
// when it rounds to 0. Non-zero on success, 0 when the line cannot be written.
int WriteSavedAmount(ReportWriter& writer, const char* name, std::int64_t figure, bool suppress, int rounding);

}  // namespace savedreturn
