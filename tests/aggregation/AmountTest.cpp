// The money value of the aggregation: conversions, carries, signs of zero,
// exact multiplication and the overflow error at 10^18 ten-thousandths.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "aggregation/Amount.h"

namespace {

// Raw amounts are ten-thousandths of a yen (1'0000 is 1 yen), so this limit is 10^14 yen. Any
// result whose magnitude reaches it raises AmountOverflow.
constexpr std::int64_t kLimit = 1'000'000'000'000'000'000;

// Sets sign, whole yen and fraction directly, so the expected values are stated without going
// through the conversions under test.
AmountValue Value(std::int16_t sign, std::uint64_t integer, std::uint32_t fraction)
{
    AmountValue value;
    value.sign = sign;
    value.integer = integer;
    value.fraction = fraction;
    return value;
}

TEST(AmountTest, RawConversionsSplitSignWholeYenAndFraction)
{
    struct Case {
        std::int64_t raw;
        AmountValue value;
    };
    // Whole yen are the magnitude divided by 10'000 and the fraction is the remainder, with the
    // sign kept apart. For example, 123'456'789 gives 12'345 yen and 6'789, and -5 gives sign -1,
    // 0 yen and 5. Zero takes sign +1.
    const Case cases[] = {
        {0, Value(1, 0, 0)},
        {-5, Value(-1, 0, 5)},
        {123'456'789, Value(1, 12'345, 6'789)},
        {-123'450'000, Value(-1, 12'345, 0)},
        {kLimit - 1, Value(1, 99'999'999'999'999, 9'999)},
        {-(kLimit - 1), Value(-1, 99'999'999'999'999, 9'999)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.raw);
        EXPECT_EQ(AmountFromRaw(c.raw), c.value);
        // Each case must also convert back to exactly the raw value it came from.
        EXPECT_EQ(AmountToRaw(c.value), c.raw);
    }
}

TEST(AmountTest, RawAmountsBeyondTheLimitSplitButDoNotConvertBack)
{
    // The engine may hand out any 64-bit figure; it cannot become an amount.
    const std::int64_t extremes[] = {kLimit, -kLimit, std::numeric_limits<std::int64_t>::max(),
                                     std::numeric_limits<std::int64_t>::min()};
    for (const std::int64_t raw : extremes) {
        SCOPED_TRACE(raw);
        // Splitting still works at and beyond the limit; only the way back through AmountToRaw
        // throws.
        const AmountValue value = AmountFromRaw(raw);
        EXPECT_EQ(value.sign, raw < 0 ? -1 : 1);
        EXPECT_THROW(AmountToRaw(value), AmountOverflow);
    }
    // The magnitude of INT64_MIN, 9'223'372'036'854'775'808, leaves 5808 after dividing by 10'000.
    // This shows the split does not overflow when it negates the most negative value.
    EXPECT_EQ(AmountFromRaw(std::numeric_limits<std::int64_t>::min()).fraction, 5808u);
}

TEST(AmountTest, MakeAmountCarriesWholeYenOutOfTheFraction)
{
    struct Case {
        const char* name;
        std::int32_t whole;
        std::uint32_t fraction;
        std::int64_t raw;
    };
    // The fraction may be any 32-bit count of ten-thousandths, and whole yen are carried out of
    // it. With 3 and 25'000, the carry gives 3 + 2 yen plus 5'000, which is 55'000 raw. The
    // fraction takes the sign of the whole part, so -3 and 5'000 give -35'000.
    const Case cases[] = {
        {"3 yen and 2.5 yen in the fraction", 3, 25'000, 55'000},
        {"negative whole part", -3, 5'000, -35'000},
        {"zero whole part keeps a positive sign", 0, 1, 1},
        {"zero", 0, 0, 0},
        {"largest fraction", 0, std::numeric_limits<std::uint32_t>::max(), 4'294'967'295},
        {"smallest whole part", std::numeric_limits<std::int32_t>::min(), 0, -21'474'836'480'000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AmountValue value = MakeAmount(c.whole, c.fraction);
        EXPECT_LT(value.fraction, 10'000u);
        EXPECT_EQ(AmountToRaw(value), c.raw);
    }
    EXPECT_EQ(MakeAmount(0, 0).sign, 1);
    // Negative whole parts are stored as sign -1 with a positive magnitude of whole yen.
    EXPECT_EQ(MakeAmount(-1, 0), Value(-1, 1, 0));
}

TEST(AmountTest, AdditionsAndSubtractions)
{
    struct Case {
        std::int64_t a;
        std::int64_t b;
        std::int64_t sum;
        std::int64_t difference;
    };
    // Each row holds a + b and a - b. For example, -1'2345 - (-6789) = -5556, and (kLimit - 2) + 1
    // stays one below the limit.
    const Case cases[] = {
        {1'0000, 2'5000, 3'5000, -1'5000},
        {-5, 5, 0, -10},
        {-1'2345, -6789, -1'9134, -5556},
        {kLimit - 2, 1, kLimit - 1, kLimit - 3},
        {0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " and " << c.b);
        const AmountValue a = AmountFromRaw(c.a);
        const AmountValue b = AmountFromRaw(c.b);
        // All three forms (value and value, raw and value, raw and raw) must agree on every case.
        EXPECT_EQ(AmountToRaw(AddAmounts(a, b)), c.sum);
        EXPECT_EQ(AmountToRaw(SubtractAmounts(a, b)), c.difference);
        EXPECT_EQ(AmountToRaw(AddAmountToRaw(c.a, b)), c.sum);
        EXPECT_EQ(AmountToRaw(SubtractAmountFromRaw(c.a, b)), c.difference);
        EXPECT_EQ(AccumulateAmount(c.a, c.b), c.sum);
        EXPECT_EQ(DeductAmount(c.a, c.b), c.difference);
    }
    // A zero result is positive whatever the operands' signs.
    EXPECT_EQ(AddAmounts(AmountFromRaw(-5), AmountFromRaw(5)).sign, 1);
    EXPECT_EQ(SubtractAmounts(AmountFromRaw(-5), AmountFromRaw(-5)).sign, 1);
}

TEST(AmountTest, SumsThatReachTheLimitRaiseTheOverflowError)
{
    struct Case {
        std::int64_t a;
        std::int64_t b;
    };
    // Each sum reaches or passes 10^18 in magnitude; kLimit / 2 twice gives exactly kLimit. In
    // int64, INT64_MAX + 1 would wrap, so it must raise the error instead.
    const Case sums[] = {
        {kLimit - 1, 1},
        {-(kLimit - 1), -1},
        {kLimit / 2, kLimit / 2},
        {std::numeric_limits<std::int64_t>::max(), 1},
    };
    for (const Case& c : sums) {
        SCOPED_TRACE(testing::Message() << c.a << " + " << c.b);
        EXPECT_THROW(AddAmountToRaw(c.a, AmountFromRaw(c.b)), AmountOverflow);
        EXPECT_THROW(AccumulateAmount(c.a, c.b), AmountOverflow);
        // Here INT64_MAX is already beyond the limit as a value, so only the raw forms are checked
        // for it.
        if (c.a < kLimit) {
            EXPECT_THROW(AddAmounts(AmountFromRaw(c.a), AmountFromRaw(c.b)), AmountOverflow);
        }
    }
    EXPECT_THROW(SubtractAmounts(AmountFromRaw(-(kLimit - 1)), AmountFromRaw(1)), AmountOverflow);
    // INT64_MIN - 1 must throw rather than wrap around to a large positive value.
    EXPECT_THROW(DeductAmount(std::numeric_limits<std::int64_t>::min(), 1), AmountOverflow);
    try {
        AccumulateAmount(kLimit - 1, 1);
        FAIL() << "no overflow error";
    } catch (const AmountOverflow& error) {
        EXPECT_EQ(error.m_nValue, -1);
    }
}

TEST(AmountTest, MultiplicationByAWholeNumberIsExact)
{
    struct Case {
        std::int64_t raw;
        std::int32_t n;
        std::int64_t product;
    };
    // The products are exact, and the fraction carries into whole yen. For example, 9'999 x 3 =
    // 2'9997, and 4'9999'9999'9999'9999 x 2 lands 2 below the limit.
    const Case cases[] = {
        {1, 20, 20},
        {-12'3450, 20, -246'9000},
        {5'0000, 20, 100'0000},
        {9'999, 3, 2'9997},
        {7'5000, -2, -15'0000},
        {-7'5000, -2, 15'0000},
        {-7'5000, 0, 0},
        {4'9999'9999'9999'9999, 2, 9'9999'9999'9999'9998},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.raw << " x " << c.n);
        const AmountValue product = MultiplyAmount(AmountFromRaw(c.raw), c.n);
        EXPECT_EQ(AmountToRaw(product), c.product);
        EXPECT_LT(product.fraction, 10'000u);
    }
    EXPECT_EQ(MultiplyAmount(AmountFromRaw(-7'5000), 0).sign, 1);
    // kLimit / 2 x 2 equals the limit exactly. On the next line, the whole part times 3 would
    // overflow 64 bits, and it must still throw rather than wrap.
    EXPECT_THROW(MultiplyAmount(AmountFromRaw(kLimit / 2), 2), AmountOverflow);
    EXPECT_THROW(MultiplyAmount(Value(1, std::numeric_limits<std::uint64_t>::max() / 2, 0), 3), AmountOverflow);
}

TEST(AmountTest, MultiplicationOfTwoValuesRoundsTheLastDigitHalfUp)
{
    struct Case {
        std::int64_t a;
        std::int64_t b;
        std::int64_t product;
    };
    // The product of raw a and raw b is a·b / 10'000, rounded half up in the last digit. For
    // example, 1 x 5000 gives 0.5 raw and becomes 1, while 1 x 4999 becomes 0.
    const Case cases[] = {
        {1'5000, 1'5000, 2'2500},        // 1.5 x 1.5
        {1, 5000, 1},                    // 0.0001 x 0.5 = 0.00005, half up
        {1, 4999, 0},                    // below half
        {-12'3456, -1'0000, 12'3456},    // multiplying by -1 flips the sign
        {12'3456, -1'0000, -12'3456},
        {-3'0000, 0, 0},
        {100'0000'0000, 100'0000, 1'0000'0000'0000},  // 10^6 yen x 100 yen
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " x " << c.b);
        EXPECT_EQ(AmountToRaw(MultiplyAmounts(AmountFromRaw(c.a), AmountFromRaw(c.b))), c.product);
    }
    EXPECT_EQ(MultiplyAmounts(AmountFromRaw(-3'0000), AmountFromRaw(0)).sign, 1);
    // 10^8 yen squared is 10^16 yen, which is 10^20 raw, far beyond the limit. Below, 2^40 yen
    // squared is 2^80 yen, which exceeds 64 bits before any rounding.
    EXPECT_THROW(MultiplyAmounts(AmountFromRaw(1'0000'0000'0000), AmountFromRaw(1'0000'0000'0000)), AmountOverflow);
    EXPECT_THROW(MultiplyAmounts(Value(1, 1ull << 40, 0), Value(1, 1ull << 40, 0)), AmountOverflow);
}

}  // namespace
