/*
 * Maps each tax class byte to a TaxClassRule and each rate to a rate slot. MakeTable fills a
 * 256-entry array once, on the first call of RuleOfTaxClass, into a function-local static, whose
 * initialization C++ runs exactly once even under concurrent first calls. Callers get a reference
 * into that table for the life of the program.
 */
#include "ledger/TaxClassTable.h"

#include <array>

#include "engine/TaxReportRecords.h"

namespace ledger {

namespace {

// Every offset stored in a rule is a byte offset into StTAXREPORTRATEINFO. The macro is undefined
// after MakeTable, so it stays local to this file.
#define TB_OFFSET(field) offsetof(StTAXREPORTRATEINFO, field)

// Only classes 1 and 2 pass a businessTypeFill; every other triple keeps 0, none.
TaxClassRule Triple(TaxSide side, std::size_t excl, std::size_t tax, std::size_t incl, int businessTypeFill = 0)
{
    return {TaxFill::kTriple, side, excl, tax, incl, businessTypeFill};
}

TaxClassRule Amount(TaxSide side, std::size_t field)
{
    // A kAmount rule uses only amountOffset; the tax and inclusive offsets stay 0.
    return {TaxFill::kAmount, side, field, 0, 0, 0};
}

std::array<TaxClassRule, 256> MakeTable()
{
    // Value-initialization gives every slot not assigned below (0, 11..20, 24, 28..40, 49..255)
    // the default rule, kNothing, so those classes add nothing.
    std::array<TaxClassRule, 256> table{};
    using enum TaxSide;
    // naturalSide is the side that adds: for class 1 a credit side adds to the three fields and a
    // debit side subtracts.
    table[1] = Triple(kCredit, TB_OFFSET(kazeiUriageZeinuki), TB_OFFSET(kazeiUriageZeigaku),
                      TB_OFFSET(kazeiUriageZeikomi), 1);
    table[2] = Triple(kDebit, TB_OFFSET(kazeiUriageHenkanZeinuki), TB_OFFSET(kazeiUriageHenkanZeigaku),
                      TB_OFFSET(kazeiUriageHenkanZeikomi), 2);
    table[3] = Amount(kCredit, TB_OFFSET(menzeiUriage));
    table[4] = Amount(kDebit, TB_OFFSET(menzeiUriageHenkan));
    table[5] = Amount(kCredit, TB_OFFSET(hikazeiUriageYuukaIgai));
    table[6] = Amount(kDebit, TB_OFFSET(hikazeiUriageHenkan));
    // Built directly, since no helper makes a kSecurities rule; only amountOffset is used.
    table[7] = {TaxFill::kSecurities, kCredit, TB_OFFSET(hikazeiUriageYuuka), 0, 0, 0};
    table[8] = Amount(kCredit, TB_OFFSET(hikazeiShisanYushutsu));
    table[9] = Triple(kDebit, TB_OFFSET(kashidaoreZeinuki), TB_OFFSET(kashidaoreZeigaku),
                      TB_OFFSET(kashidaoreZeikomi));
    table[10] = Triple(kCredit, TB_OFFSET(kashidaoreKaishuZeinuki), TB_OFFSET(kashidaoreKaishuZeigaku),
                       TB_OFFSET(kashidaoreKaishuZeikomi));
    table[21] = Triple(kDebit, TB_OFFSET(shiireKazeiZeinuki), TB_OFFSET(shiireKazeiZeigaku),
                       TB_OFFSET(shiireKazeiZeikomi));
    table[22] = Triple(kDebit, TB_OFFSET(shiireHikazeiZeinuki), TB_OFFSET(shiireHikazeiZeigaku),
                       TB_OFFSET(shiireHikazeiZeikomi));
    table[23] = Triple(kDebit, TB_OFFSET(shiireKyotuuZeinuki), TB_OFFSET(shiireKyotuuZeigaku),
                       TB_OFFSET(shiireKyotuuZeikomi));
    table[25] = Triple(kCredit, TB_OFFSET(shiireHenkanKazeiZeinuki), TB_OFFSET(shiireHenkanKazeiZeigaku),
                       TB_OFFSET(shiireHenkanKazeiZeikomi));
    table[26] = Triple(kCredit, TB_OFFSET(shiireHenkanHikazeiZeinuki), TB_OFFSET(shiireHenkanHikazeiZeigaku),
                       TB_OFFSET(shiireHenkanHikazeiZeikomi));
    table[27] = Triple(kCredit, TB_OFFSET(shiireHenkanKyotuuZeinuki), TB_OFFSET(shiireHenkanKyotuuZeigaku),
                       TB_OFFSET(shiireHenkanKyotuuZeikomi));
    table[41] = Amount(kDebit, TB_OFFSET(yunyuShiireKazeiZeigaku));
    table[42] = Amount(kDebit, TB_OFFSET(yunyuShiireHikazeiZeigaku));
    table[43] = Amount(kDebit, TB_OFFSET(yunyuShiireKyotuuZeigaku));
    table[44] = Amount(kDebit, TB_OFFSET(yunyuShiireTiho));
    table[45] = Amount(kCredit, TB_OFFSET(yunyuHenkanKazeiZeigaku));
    table[46] = Amount(kCredit, TB_OFFSET(yunyuHenkanHikazeiZeigaku));
    table[47] = Amount(kCredit, TB_OFFSET(yunyuHenkanKyotuuZeigaku));
    table[48] = Amount(kCredit, TB_OFFSET(yunyuHenkanTiho));
    return table;
}

#undef TB_OFFSET

}  // namespace

const TaxClassRule& RuleOfTaxClass(std::uint8_t taxClass)
{
    static const std::array<TaxClassRule, 256> table = MakeTable();
    // A uint8_t index is always 0..255, so the lookup cannot leave the array.
    return table[taxClass];
}

int RateSlot(std::int64_t rate)
{
    // Rate 800 gives slot 0 and 300 gives slot 2; any other value, such as 1000 or 0, gives -1.
    switch (rate) {
    case 800:
        return 0;
    case 500:
        return 1;
    case 300:
        return 2;
    default:
        return -1;
    }
}

}  // namespace ledger
