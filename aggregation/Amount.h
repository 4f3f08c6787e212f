// The money value of the aggregation and its arithmetic. A value is kept as
// sign, whole yen and a fraction in ten-thousandths of a yen, the way the
// engine's money type holds it; raw amounts are signed 64-bit counts of
// 1/10000 yen. Every operation returns a new value and changes no argument.
//
// No amount may reach 10^18 (kAmountLimit, 10^14 yen): an operation whose
// result would reach it, or a conversion of such a value back to a raw
// amount, raises AmountOverflow instead of returning a wrapped figure.
#pragma once

#include <cstdint>

#include "aggregation/TaxTotals.h"

struct AmountValue {
    std::int16_t sign = 1;       // +1 or -1; a zero value always carries +1
    std::uint64_t integer = 0;   // whole yen
    std::uint32_t fraction = 0;  // 0..9999 ten-thousandths of a yen
};

bool operator==(const AmountValue& a, const AmountValue& b);

// Splits a raw amount into sign, whole yen and fraction; never fails.
AmountValue AmountFromRaw(std::int64_t raw);
// sign × (whole yen × 10000 + fraction); AmountOverflow at the limit.
std::int64_t AmountToRaw(const AmountValue& value);
// A value from a signed whole part and a fraction in ten-thousandths; whole
// multiples of 10000 in the fraction are carried into the whole yen.
AmountValue MakeAmount(std::int32_t whole, std::uint32_t fraction);

AmountValue AddAmounts(const AmountValue& a, const AmountValue& b);
AmountValue SubtractAmounts(const AmountValue& a, const AmountValue& b);
AmountValue AddAmountToRaw(std::int64_t raw, const AmountValue& b);
AmountValue SubtractAmountFromRaw(std::int64_t raw, const AmountValue& b);
// a × n, exact.
AmountValue MultiplyAmount(const AmountValue& a, std::int32_t n);
// a × b; the product's digits below 1/10000 yen are rounded half up.
AmountValue MultiplyAmounts(const AmountValue& a, const AmountValue& b);

// total + amount and total - amount on raw totals, the way every figure of
// the aggregation is accumulated.
std::int64_t AccumulateAmount(std::int64_t total, std::int64_t amount);
std::int64_t DeductAmount(std::int64_t total, std::int64_t amount);
