/*
 * Implements the fixed-point money arithmetic by turning each value into a signed raw count of
 * ten-thousandths, doing the operation on that count with overflow-checked builtins, and splitting
 * the result back into sign, whole yen and fraction. Every result path except AmountFromRaw ends
 * in FromMagnitude, which enforces the limit; AmountFromRaw is the one conversion that never
 * throws. AccumulateAmount and DeductAmount take raw totals through the value form, so each
 * running total is checked against the limit at every step.
 */
#include "aggregation/Amount.h"

namespace {

// One yen in raw units, and the exclusive upper bound on any magnitude.
constexpr std::uint64_t kUnit = static_cast<std::uint64_t>(kAmountOneYen);
constexpr std::uint64_t kLimit = static_cast<std::uint64_t>(kAmountLimit);

std::uint64_t CheckedMul(std::uint64_t a, std::uint64_t b)
{
    std::uint64_t product = 0;
    // The builtin returns true when the exact product does not fit in 64 bits; in that case it
    // throws instead of wrapping.
    if (__builtin_mul_overflow(a, b, &product)) {
        throw AmountOverflow();
    }
    return product;
}

std::uint64_t CheckedAdd(std::uint64_t a, std::uint64_t b)
{
    std::uint64_t sum = 0;
    if (__builtin_add_overflow(a, b, &sum)) {
        throw AmountOverflow();
    }
    return sum;
}

// The value of a magnitude in ten-thousandths and a sign; zero is positive.
AmountValue FromMagnitude(std::uint64_t magnitude, bool negative)
{
    // The limit test also keeps the later cast to int64 and its negation in range.
    if (magnitude >= kLimit) {
        throw AmountOverflow();
    }
    AmountValue value;
    // Zero is normalised to +1, which keeps operator== from telling a negative zero apart from
    // zero.
    value.sign = (negative && magnitude != 0) ? -1 : 1;
    value.integer = magnitude / kUnit;
    value.fraction = static_cast<std::uint32_t>(magnitude % kUnit);
    return value;
}

// A raw result of an addition; AmountOverflow at the limit.
AmountValue FromRawResult(std::int64_t raw)
{
    const bool negative = raw < 0;
    // The negation is done in unsigned arithmetic, so INT64_MIN does not overflow. Its magnitude,
    // 2^63, is above the limit and throws in FromMagnitude.
    const std::uint64_t magnitude =
        negative ? static_cast<std::uint64_t>(0) - static_cast<std::uint64_t>(raw) : static_cast<std::uint64_t>(raw);
    return FromMagnitude(magnitude, negative);
}

std::int64_t CheckedRawAdd(std::int64_t a, std::int64_t b)
{
    std::int64_t sum = 0;
    if (__builtin_add_overflow(a, b, &sum)) {
        throw AmountOverflow();
    }
    return sum;
}

std::int64_t CheckedRawSub(std::int64_t a, std::int64_t b)
{
    std::int64_t difference = 0;
    if (__builtin_sub_overflow(a, b, &difference)) {
        throw AmountOverflow();
    }
    return difference;
}

}  // namespace

bool operator==(const AmountValue& a, const AmountValue& b)
{
    return a.sign == b.sign && a.integer == b.integer && a.fraction == b.fraction;
}

AmountValue AmountFromRaw(std::int64_t raw)
{
    // The limit is not checked here; a raw amount past it only fails later, when AmountToRaw
    // converts it back.
    const bool negative = raw < 0;
    const std::uint64_t magnitude =
        negative ? static_cast<std::uint64_t>(0) - static_cast<std::uint64_t>(raw) : static_cast<std::uint64_t>(raw);
    AmountValue value;
    value.sign = negative ? -1 : 1;
    value.integer = magnitude / kUnit;
    value.fraction = static_cast<std::uint32_t>(magnitude % kUnit);
    return value;
}

std::int64_t AmountToRaw(const AmountValue& value)
{
    // A hand-built value whose fraction is 10000 or more still converts. For example, integer 1
    // with fraction 12345 gives 22345.
    const std::uint64_t magnitude = CheckedAdd(CheckedMul(value.integer, kUnit), value.fraction);
    if (magnitude >= kLimit) {
        throw AmountOverflow();
    }
    const auto raw = static_cast<std::int64_t>(magnitude);
    return value.sign < 0 ? -raw : raw;
}

AmountValue MakeAmount(std::int32_t whole, std::uint32_t fraction)
{
    const bool negative = whole < 0;
    // The whole part is widened before it is negated, so INT32_MIN is handled. Example:
    // MakeAmount(-2, 5000) has magnitude 25000 with a minus sign, which is -2.5 yen rather than
    // -1.5, and MakeAmount(2, 15000) gives 3.5 yen.
    const std::uint64_t wholeYen = negative ? static_cast<std::uint64_t>(-static_cast<std::int64_t>(whole))
                                            : static_cast<std::uint64_t>(whole);
    return FromMagnitude(wholeYen * kUnit + fraction, negative);
}

AmountValue AddAmounts(const AmountValue& a, const AmountValue& b)
{
    // Both operands are checked against the limit, the sum against int64 overflow, and then the
    // result against the limit again.
    return FromRawResult(CheckedRawAdd(AmountToRaw(a), AmountToRaw(b)));
}

AmountValue SubtractAmounts(const AmountValue& a, const AmountValue& b)
{
    return FromRawResult(CheckedRawSub(AmountToRaw(a), AmountToRaw(b)));
}

AmountValue AddAmountToRaw(std::int64_t raw, const AmountValue& b)
{
    return FromRawResult(CheckedRawAdd(raw, AmountToRaw(b)));
}

AmountValue SubtractAmountFromRaw(std::int64_t raw, const AmountValue& b)
{
    return FromRawResult(CheckedRawSub(raw, AmountToRaw(b)));
}

AmountValue MultiplyAmount(const AmountValue& a, std::int32_t n)
{
    const bool negativeFactor = n < 0;
    const std::uint64_t m = negativeFactor ? static_cast<std::uint64_t>(-static_cast<std::int64_t>(n))
                                           : static_cast<std::uint64_t>(n);
    // Example: 1.5 yen, that is (1, 5000), times 3 gives a fractionProduct of 15000. That carries
    // 1 into integer 3 + 1 = 4, and the magnitude becomes 45000, which is 4.5 yen. The sign is
    // negative only when exactly one of a and n is negative.
    const std::uint64_t fractionProduct = static_cast<std::uint64_t>(a.fraction) * m;
    const std::uint64_t integer = CheckedAdd(CheckedMul(a.integer, m), fractionProduct / kUnit);
    const std::uint64_t magnitude = CheckedAdd(CheckedMul(integer, kUnit), fractionProduct % kUnit);
    return FromMagnitude(magnitude, (a.sign < 0) != negativeFactor);
}

AmountValue MultiplyAmounts(const AmountValue& a, const AmountValue& b)
{
    // In ten-thousandths: Ia·Ib·10000 + Ia·Fb + Fa·Ib + round(Fa·Fb / 10000).
    std::uint64_t magnitude = CheckedMul(CheckedMul(a.integer, b.integer), kUnit);
    magnitude = CheckedAdd(magnitude, CheckedMul(a.integer, b.fraction));
    magnitude = CheckedAdd(magnitude, CheckedMul(a.fraction, b.integer));
    // The rounding works on the magnitude, so negative products round away from zero. Example:
    // 0.0001 × 0.5 gives (1 × 5000 + 5000) / 10000 = 1, that is 0.0001, while 0.5 × 0.5 gives
    // exactly 2500.
    magnitude = CheckedAdd(magnitude, (static_cast<std::uint64_t>(a.fraction) * b.fraction + kUnit / 2) / kUnit);
    return FromMagnitude(magnitude, (a.sign < 0) != (b.sign < 0));
}

std::int64_t AccumulateAmount(std::int64_t total, std::int64_t amount)
{
    // Each call checks the new total against the limit twice, once in FromMagnitude and once in
    // AmountToRaw.
    return AmountToRaw(AddAmountToRaw(total, AmountFromRaw(amount)));
}

std::int64_t DeductAmount(std::int64_t total, std::int64_t amount)
{
    return AmountToRaw(SubtractAmountFromRaw(total, AmountFromRaw(amount)));
}
