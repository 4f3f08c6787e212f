// Where a journal side of each tax class goes in the per-rate records of
// the consumption-tax return: the engine's classification for SumTax.
#pragma once

#include <cstddef>
#include <cstdint>

namespace ledger {

// How a class fills the rate record.
enum class TaxFill {
    kNothing,     // outside consumption tax, or not summed from the journal
    kTriple,      // amount, tax and their sum into three fields
    kAmount,      // the amount into one field
    kSecurities,  // 5 % of each side's amount (truncated toward zero side by side)
};

enum class TaxSide { kDebit = 1, kCredit = 2 };

struct TaxClassRule {
    TaxFill fill = TaxFill::kNothing;
    TaxSide naturalSide = TaxSide::kCredit;  // this side adds, the other subtracts
    // Byte offsets in StTAXREPORTRATEINFO: the amount (or excl.) field, and
    // for kTriple the tax and incl. fields.
    std::size_t amountOffset = 0;
    std::size_t taxOffset = 0;
    std::size_t inclusiveOffset = 0;
    // Classes 1 and 2: the side also fills the business-type record
    // (0 none, 1 sales, 2 returns of sales).
    int businessTypeFill = 0;
};

// The rule of a tax class (0..255).
const TaxClassRule& RuleOfTaxClass(std::uint8_t taxClass);

// The rate slot of a rate (800 slot 0, 500 slot 1, 300 slot 2), or -1.
int RateSlot(std::int64_t rate);

}  // namespace ledger
