// Whole-yen rounding of the report's amounts, by the rounding mode of the
// company's consumption-tax settings (byte 2 of StSHOHIZEIINFO).
#pragma once

#include <cstdint>
#include <string>

namespace report {

// Rounding modes of the tax settings.
enum RoundingMode : int {
    kRoundDigits = 0,    // digit-by-digit carry from the fourth decimal; negatives truncate
    kRoundDown = 1,      // truncate toward zero
    kRoundUp = 2,        // any fraction raises the magnitude by one yen
};

// An amount in 1/10000 yen to whole yen. Mode 0 carries each of the four
// decimals that is 5 or more into the next one (12.4445 gives 13, 12.4444
// gives 12) and truncates negative amounts; mode 1 truncates toward zero;
// mode 2 moves any fraction away from zero (2.0001 gives 3, -0.5 gives -1);
// any other mode truncates.
std::int64_t RoundAmount(std::int64_t amount, int mode);

// The report text of an amount: RoundAmount in decimal with a leading "-"
// when negative; an amount that rounds to 0 gives the empty text, or "0"
// when zeroAsEmpty is false.
std::string AmountText(std::int64_t amount, int mode, bool zeroAsEmpty = true);

}  // namespace report
