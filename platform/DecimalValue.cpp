/*
 * Parses a leading decimal integer as atoi does: it skips blanks, reads one optional sign, adds
 * digits into a 64-bit value that stops growing one past INT32_MAX, then negates the value and
 * clamps it.
 */
#include "platform/DecimalValue.h"

#include <limits>

namespace platform {

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

}  // namespace

std::int32_t DecimalValue(std::string_view text)
{
    std::size_t pos = 0;
    while (pos < text.size() && IsBlank(text[pos])) {
        ++pos;
    }
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        ++pos;
    }
    // Magnitudes are capped just past the 32-bit range, then clamped.
    constexpr std::int64_t kCap = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
    std::int64_t value = 0;
    for (; pos < text.size() && text[pos] >= '0' && text[pos] <= '9'; ++pos) {
        value = value * 10 + (text[pos] - '0');
        if (value > kCap) {
            value = kCap;
        }
    }
    // The cap of 2147483648 lets "-2147483648" negate to exactly INT32_MIN. "3000000000" stays at
    // the cap and is clamped to INT32_MAX below.
    value = negative ? -value : value;
    if (value > std::numeric_limits<std::int32_t>::max()) {
        value = std::numeric_limits<std::int32_t>::max();
    }
    return static_cast<std::int32_t>(value);
}

}  // namespace platform
