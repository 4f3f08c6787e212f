// Fuzz target: whole-yen rounding and the amount arithmetic.
// Input: raw amounts, factors and modes as little-endian numbers.
// Checks: every result equals the exact result computed in 128 bits; an
// operation whose exact result reaches 10^18 raises AmountOverflow and
// nothing else; rounding stays within one yen of truncation, in the
// direction of its mode.
#include <cstdint>
#include <string>

#include "aggregation/Amount.h"
#include "fuzz/support/FuzzSupport.h"
#include "report/RoundAmount.h"

namespace {

using Int128 = __int128;

constexpr Int128 kLimit = kAmountLimit;

// Raw amount in ten-thousandths of a yen: sign -1, integer 12 and fraction 3400 give -123400. It
// is built in 128 bits so a large integer part cannot wrap.
Int128 Raw(const AmountValue& value)
{
    return (value.sign < 0 ? -1 : 1) * (static_cast<Int128>(value.integer) * 10000 + value.fraction);
}

// A normal value has a sign of exactly 1 or -1, a fraction below one yen, and zero only with a
// positive sign, so each raw amount has one form.
bool Normal(const AmountValue& value)
{
    return (value.sign == 1 || value.sign == -1) && value.fraction < 10000 &&
           !(value.sign == -1 && value.integer == 0 && value.fraction == 0);
}

// std::to_string has no 128-bit form. Negating as unsigned keeps the most negative value from
// overflowing, and the do-while still writes 0 for zero.
std::string Text(Int128 value)
{
    const bool negative = value < 0;
    unsigned __int128 magnitude = negative ? -static_cast<unsigned __int128>(value) : value;
    std::string digits;
    do {
        digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(magnitude % 10)));
        magnitude /= 10;
    } while (magnitude != 0);
    return (negative ? "-" : "") + digits;
}

// Runs an operation whose exact raw result is expected: it must give that
// result as a normal value, or raise AmountOverflow when the result reaches
// the limit.
template <typename Operation>
void Expect(const char* name, Int128 expected, Operation operation)
{
    // Reaching the limit counts on either side, so a result of exactly plus or minus kLimit must
    // overflow.
    const bool overflows = expected >= kLimit || expected <= -kLimit;
    try {
        // An AmountOverflow skips the checks below and goes to the catch; any other exception
        // passes out of Expect.
        const AmountValue result = operation();
        FUZZ_CHECK(!overflows, std::string(name) + ": no overflow raised for " + Text(expected));
        FUZZ_CHECK(Normal(result), std::string(name) + ": a normal value");
        FUZZ_CHECK(Raw(result) == expected,
                   std::string(name) + ": " + Text(Raw(result)) + " instead of " + Text(expected));
    } catch (const AmountOverflow&) {
        FUZZ_CHECK(overflows, std::string(name) + ": overflow raised for " + Text(expected));
    }
}

// Rounding of the magnitude's ten-thousandths as mode 0 carries digits.
Int128 DigitCarry(std::int64_t amount)
{
    const std::int64_t yen = amount / 10000;
    // Negative amounts keep the truncated yen here; only a non-negative amount's fraction can
    // carry.
    if (amount < 0) {
        return yen;
    }
    int digits[4];
    std::int64_t fraction = amount % 10000;
    for (int i = 3; i >= 0; --i) {
        digits[i] = static_cast<int>(fraction % 10);
        fraction /= 10;
    }
    // Carries run from the last digit toward the first, so they cascade: 14445 has the digits
    // 4,4,4,5, digits[0] ends at 5, and the result is 2 yen where half-up rounding gives 1.
    for (int i = 3; i > 0; --i) {
        if (digits[i] >= 5) {
            ++digits[i - 1];
        }
    }
    return digits[0] >= 5 ? static_cast<Int128>(yen) + 1 : yen;
}

void CheckRounding(std::int64_t amount, int mode)
{
    const std::int64_t yen = report::RoundAmount(amount, mode);
    const std::int64_t truncated = amount / 10000;
    const bool fraction = amount % 10000 != 0;
    switch (mode) {
    case report::kRoundDigits:
        FUZZ_CHECK(yen == DigitCarry(amount), "mode 0 carries digit by digit: " + std::to_string(amount));
        break;
    case report::kRoundUp:
        FUZZ_CHECK(yen == truncated + (fraction ? (amount < 0 ? -1 : 1) : 0),
                   "mode 2 moves any fraction away from zero: " + std::to_string(amount));
        break;
    default:
        FUZZ_CHECK(yen == truncated, "truncation: " + std::to_string(amount));
        break;
    }
    const std::string text = report::AmountText(amount, mode);
    // With the default arguments, zero yen is written as empty text; passing false writes 0 like
    // any other amount.
    FUZZ_CHECK(text == (yen == 0 ? std::string() : std::to_string(yen)), "the amount's text");
    FUZZ_CHECK(report::AmountText(amount, mode, false) == std::to_string(yen), "the amount's text with zero");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::ByteReader reader(std::string_view(reinterpret_cast<const char*>(data), size));
    const std::int64_t a = reader.I64();
    const std::int64_t b = reader.I64();
    const std::int32_t n = reader.I32();
    const std::int32_t whole = reader.I32();
    const std::uint32_t fraction = reader.U32();
    // The byte is read as signed, so modes from -128 to 127 reach CheckRounding, and every mode
    // other than the two named ones must truncate.
    const int mode = static_cast<std::int8_t>(reader.Byte());

    CheckRounding(a, mode);
    // The remainder keeps the sign of a negative mode (-5 % 3 is -2), so b is checked with modes
    // from -2 to 2.
    CheckRounding(b, mode % 3);

    const AmountValue va = AmountFromRaw(a);
    const AmountValue vb = AmountFromRaw(b);
    // This check sits outside any try, so splitting is expected for every 64-bit raw amount, even
    // one past the limit.
    FUZZ_CHECK(Raw(va) == a && va.fraction < 10000 && Raw(vb) == b, "AmountFromRaw splits exactly");
    try {
        FUZZ_CHECK(AmountToRaw(va) == a, "AmountToRaw gives the raw amount back");
        FUZZ_CHECK(a < kAmountLimit && a > -kAmountLimit, "no overflow raised for " + std::to_string(a));
    } catch (const AmountOverflow&) {
        FUZZ_CHECK(a >= kAmountLimit || a <= -kAmountLimit, "overflow raised for " + std::to_string(a));
    }

    const bool aInRange = a < kAmountLimit && a > -kAmountLimit;
    const bool bInRange = b < kAmountLimit && b > -kAmountLimit;
    // The sign comes from whole, which is negated in 64 bits so INT32_MIN does not wrap. fraction
    // is a full 32-bit number that may carry into the yen: whole -2 with fraction 15000 expects
    // -35000.
    Expect("MakeAmount",
           (whole < 0 ? -1 : 1) * (static_cast<Int128>(whole < 0 ? -static_cast<std::int64_t>(whole) : whole) * 10000 +
                                   fraction),
           [&] { return MakeAmount(whole, fraction); });
    // An operand beyond the limit makes the operation overflow, whatever the result.
    const Int128 beyond = kLimit;
    Expect("AddAmounts", aInRange && bInRange ? Int128{a} + b : beyond, [&] { return AddAmounts(va, vb); });
    Expect("SubtractAmounts", aInRange && bInRange ? Int128{a} - b : beyond, [&] { return SubtractAmounts(va, vb); });
    Expect("AddAmountToRaw", bInRange ? Int128{a} + b : beyond, [&] { return AddAmountToRaw(a, vb); });
    Expect("SubtractAmountFromRaw", bInRange ? Int128{a} - b : beyond, [&] { return SubtractAmountFromRaw(a, vb); });
    // The expected result comes from the product alone: an operand past the limit with n of 0 must
    // give zero, not overflow.
    Expect("MultiplyAmount", Int128{a} * n, [&] { return MultiplyAmount(va, n); });
    {
        const Int128 product = Int128{a} * b;  // below 2^126
        // Both factors carry four decimals, so the product is scaled down by 10000 with its
        // magnitude rounded half up. For example, 15000 times -3 is -45000, and (45000 + 5000) /
        // 10000 = 5 gives an expected -5.
        const Int128 magnitude = ((product < 0 ? -product : product) + 5000) / 10000;
        Expect("MultiplyAmounts", product < 0 ? -magnitude : magnitude, [&] { return MultiplyAmounts(va, vb); });
    }
    Expect("AccumulateAmount", bInRange ? Int128{a} + b : beyond, [&] {
        return AmountFromRaw(AccumulateAmount(a, b));
    });
    Expect("DeductAmount", bInRange ? Int128{a} - b : beyond, [&] { return AmountFromRaw(DeductAmount(a, b)); });
    return 0;
}
