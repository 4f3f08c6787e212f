// Whole-yen rounding of amounts in 1/10000 yen, and their report text.
#include "report/RoundAmount.h"

#include <cstdint>
#include <limits>

#include <gtest/gtest.h>

namespace {

using report::AmountText;
using report::RoundAmount;

// kMax is 922337203685477.5807 yen and kMin -922337203685477.5808 yen; the extreme cases check
// that rounding there does not overflow.
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

TEST(RoundAmount, ByMode)
{
    const struct {
        const char* name;
        std::int64_t amount;  // 1/10000 yen
        int mode;
        std::int64_t yen;
    } cases[] = {
        {"mode 0: 0.4444 stays 0", 4444, 0, 0},
        {"mode 0: 0.4445 carries up to 1", 4445, 0, 1},
        {"mode 0: 0.5 gives 1", 5000, 0, 1},
        {"mode 0: 2.9999 gives 3", 29999, 0, 3},
        {"mode 0: 12.4445 gives 13", 124445, 0, 13},
        {"mode 0: 12.4444 gives 12", 124444, 0, 12},
        {"mode 0: 12.449 gives 13", 124490, 0, 13},
        {"mode 0: 0.4 gives 0", 4000, 0, 0},
        {"mode 0: exactly 1 yen", 10000, 0, 1},
        {"mode 0: -2.9999 truncates to -2", -29999, 0, -2},
        {"mode 0: -0.5 truncates to 0", -5000, 0, 0},
        {"mode 1: 2.9999 gives 2", 29999, 1, 2},
        {"mode 1: -2.9999 gives -2", -29999, 1, -2},
        {"mode 1: 0.4 gives 0", 4000, 1, 0},
        {"mode 2: 2.0001 gives 3", 20001, 2, 3},
        {"mode 2: 2.0000 gives 2", 20000, 2, 2},
        {"mode 2: -0.5 gives -1", -5000, 2, -1},
        {"mode 2: -2.0001 gives -3", -20001, 2, -3},
        {"mode 2: -2.0000 gives -2", -20000, 2, -2},
        {"mode 2: zero stays zero", 0, 2, 0},
        {"unknown mode truncates", 29999, 3, 2},
        {"unknown mode truncates negatives", -29999, 255, -2},
        {"largest amount, mode 2", kMax, 2, kMax / 10000 + 1},
        {"smallest amount, mode 2", kMin, 2, kMin / 10000 - 1},
        {"largest amount, mode 0", kMax, 0, kMax / 10000 + 1},  // fraction .5807
        {"smallest amount, mode 0", kMin, 0, kMin / 10000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RoundAmount(c.amount, c.mode), c.yen);
    }
}

// A rounded zero becomes "" only with zeroAsEmpty; -12345000 is -1234.5 yen, which mode 1
// truncates to "-1234", and kMax under mode 1 gives "922337203685477".
TEST(AmountText, DecimalWithSignAndEmptyZero)
{
    const struct {
        const char* name;
        std::int64_t amount;
        int mode;
        bool zeroAsEmpty;
        const char* text;
    } cases[] = {
        {"1 yen", 10000, 0, true, "1"},
        {"0.4 yen rounds to the empty value", 4000, 1, true, ""},
        {"zero written as 0 where asked", 0, 0, false, "0"},
        {"negative with a minus sign", -12345000, 1, true, "-1234"},
        {"no separators", 12345678900000, 1, true, "1234567890"},
        {"largest amount", kMax, 1, true, "922337203685477"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AmountText(c.amount, c.mode, c.zeroAsEmpty), c.text);
    }
}

}  // namespace
