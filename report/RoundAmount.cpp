/*
 * Converts amounts kept in ten-thousandths of a yen to whole yen by a rounding mode and turns the
 * result into report text. AmountText always rounds through RoundAmount, so both follow the same
 * mode rules.
 */
#include "report/RoundAmount.h"

namespace report {

std::int64_t RoundAmount(std::int64_t amount, int mode)
{
    const std::int64_t yen = amount / 10000;
    const std::int64_t fraction = amount % 10000;  // sign of amount, magnitude below 10000

    switch (mode) {
    case kRoundDigits: {
        // Example: amount 449 gives d1 0, d2 4, d3 4, d4 9. The carries raise d3 to 5 and then d2
        // to 5, but d1 stays 0, so the result is 0 yen. A negative fraction gives negative digits,
        // and these never reach 5.
        std::int64_t d1 = fraction / 1000;
        std::int64_t d2 = (fraction / 100) % 10;
        std::int64_t d3 = (fraction % 100) / 10;
        const std::int64_t d4 = fraction % 10;
        if (d4 >= 5)
            ++d3;
        if (d3 >= 5)
            ++d2;
        if (d2 >= 5)
            ++d1;
        return d1 >= 5 ? yen + 1 : yen;
    }
    case kRoundUp:
        // Example: -12345 gives yen -1 and fraction -2345, so the result is -2.
        if (fraction > 0)
            return yen + 1;
        if (fraction < 0)
            return yen - 1;
        return yen;
    case kRoundDown:
    default:
        return yen;
    }
}

std::string AmountText(std::int64_t amount, int mode, bool zeroAsEmpty)
{
    const std::int64_t yen = RoundAmount(amount, mode);
    if (yen == 0 && zeroAsEmpty)
        return {};
    return std::to_string(yen);
}

}  // namespace report
