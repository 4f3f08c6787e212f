/*
 * Writes the journal-mode DATA section: seven runs of groups, each run covering rate slots 0, 1
 * and 2 in that order, followed by the two refund groups. Constant source tables map each element
 * of a group to a byte offset in the per-rate record; a slot mask says which slots have the
 * element. DataWriter walks a table, advancing a name index through the group's run in the name
 * table. Business-type groups read six per-type records per slot and derive their ZERO elements
 * from the slot totals. The loop order matters, because a group's position in DataGroups is its
 * run's first group plus the slot.
 */
#include "report/JournalDataSection.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

#include "report/ElementLines.h"
#include "report/ElementNames.h"
#include "report/RefundSections.h"
#include "xml/ReportWriter.h"

namespace report {

namespace {

// Nesting levels passed to ReportWriter: DATA at level 1, each group at level 2, each value at
// level 3.
constexpr int kSectionLevel = 1;
constexpr int kGroupLevel = 2;
constexpr int kValueLevel = 3;
constexpr int kRateSlots = 3;  // 8 %, 5 %, 3 %
constexpr int kBusinessTypes = 6;

// Marks an element that journal mode always writes empty.
constexpr std::size_t kEmpty = static_cast<std::size_t>(-1);

// Which rate slots have an element: bit s for slot s.
constexpr std::uint8_t kAllSlots = 0b111;
// TOKUTEI purchase elements exist only in the 8 % group, and the two import Tiho elements exist
// only in the 8 % and 5 % groups. For example, the 32 purchase sources yield 32, 32 - 6 = 26 and
// 26 - 2 = 24 names, matching the three purchase groups.
constexpr std::uint8_t kSlot8Only = 0b001;
constexpr std::uint8_t kSlots8And5 = 0b011;

// An entry that gives only an offset takes the default mask, so it appears in every slot.
struct ElementSource {
    std::size_t offset;        // field of StTAXREPORTRATEINFO, or kEmpty
    std::uint8_t slots = kAllSlots;
};

// A field offset lets one table serve all three slot records. AmountAt reads sizeof(std::int64_t)
// bytes at the offset, so every field named through this macro must be an amount of that size.
#define RATE_FIELD(field) offsetof(StTAXREPORTRATEINFO, field)

// Thirteen entries in the element order of D020110..D020112; the last element is always written
// empty.
constexpr ElementSource kSalesSources[] = {
    {RATE_FIELD(kazeiUriageZeinuki)},
    {RATE_FIELD(kazeiUriageZeigaku)},
    {RATE_FIELD(kazeiUriageZeikomi)},
    {RATE_FIELD(menzeiUriage)},
    {RATE_FIELD(hikazeiUriageYuuka)},
    {RATE_FIELD(hikazeiUriageYuukaIgai)},
    {RATE_FIELD(hikazeiShisanYushutsu)},
    {RATE_FIELD(kazeiUriageHenkanZeinuki)},
    {RATE_FIELD(kazeiUriageHenkanZeigaku)},
    {RATE_FIELD(kazeiUriageHenkanZeikomi)},
    {RATE_FIELD(menzeiUriageHenkan)},
    {RATE_FIELD(hikazeiUriageHenkan)},
    {kEmpty},  // HIKAZEISHISANHENKANZEINUKI
};

// Entries follow the purchase names in table order, so inserting or reordering an entry shifts
// every later name in all three slots.
constexpr ElementSource kPurchaseSources[] = {
    {RATE_FIELD(shiireKazeiZeinuki)},
    {RATE_FIELD(shiireKazeiZeigaku)},
    {RATE_FIELD(shiireKazeiZeikomi)},
    {RATE_FIELD(shiireHikazeiZeinuki)},
    {RATE_FIELD(shiireHikazeiZeigaku)},
    {RATE_FIELD(shiireHikazeiZeikomi)},
    {RATE_FIELD(shiireKyotuuZeinuki)},
    {RATE_FIELD(shiireKyotuuZeigaku)},
    {RATE_FIELD(shiireKyotuuZeikomi)},
    {kEmpty, kSlot8Only},  // TOKUTEISHIIREKAZEIZEINUKI8
    {kEmpty, kSlot8Only},  // TOKUTEISHIIREHIKAZEIZEINUKI8
    {kEmpty, kSlot8Only},  // TOKUTEISHIIREKYOTUUZEINUKI8
    {RATE_FIELD(yunyuShiireKazeiZeigaku)},
    {RATE_FIELD(yunyuShiireHikazeiZeigaku)},
    {RATE_FIELD(yunyuShiireKyotuuZeigaku)},
    {RATE_FIELD(yunyuShiireTiho), kSlots8And5},
    {RATE_FIELD(shiireHenkanKazeiZeinuki)},
    {RATE_FIELD(shiireHenkanKazeiZeigaku)},
    {RATE_FIELD(shiireHenkanKazeiZeikomi)},
    {RATE_FIELD(shiireHenkanHikazeiZeinuki)},
    {RATE_FIELD(shiireHenkanHikazeiZeigaku)},
    {RATE_FIELD(shiireHenkanHikazeiZeikomi)},
    {RATE_FIELD(shiireHenkanKyotuuZeinuki)},
    {RATE_FIELD(shiireHenkanKyotuuZeigaku)},
    {RATE_FIELD(shiireHenkanKyotuuZeikomi)},
    {kEmpty, kSlot8Only},  // TOKUTEISHIIREHENKANKAZEIZEINUKI8
    {kEmpty, kSlot8Only},  // TOKUTEISHIIREHENKANHIKAZEIZEINUKI8
    {kEmpty, kSlot8Only},  // TOKUTEISHIIREHENKANKYOTUUZEINUKI8
    {RATE_FIELD(yunyuHenkanKazeiZeigaku)},
    {RATE_FIELD(yunyuHenkanHikazeiZeigaku)},
    {RATE_FIELD(yunyuHenkanKyotuuZeigaku)},
    {RATE_FIELD(yunyuHenkanTiho), kSlots8And5},
};

// Shared by the bad-debt groups and their copies (D020230..), so both are written from the same
// fields.
constexpr ElementSource kBadDebtSources[] = {
    {RATE_FIELD(kashidaoreZeinuki)},
    {RATE_FIELD(kashidaoreZeigaku)},
    {RATE_FIELD(kashidaoreZeikomi)},
    {RATE_FIELD(kashidaoreKaishuZeinuki)},
    {RATE_FIELD(kashidaoreKaishuZeigaku)},
    {RATE_FIELD(kashidaoreKaishuZeikomi)},
};

// The adjustment groups D02200..D02202 are always written as five empty elements.
constexpr int kAdjustmentCount = 5;

// A business-type group: which amounts of the business-type records it
// shows, the slot totals its ZERO elements are computed from, and the
// exempt amount that closes it.
struct BusinessGroupSources {
    bool returns;                 // false: uriage*, true: henkan*
    std::size_t totals[3];        // slot totals: without tax, tax, with tax
    std::size_t exempt;           // the closing tax-exempt amount
};

// The slot totals are the same fields as the first three sales elements. The ZERO elements
// therefore show the part of the slot total that the six business types do not account for.
constexpr BusinessGroupSources kBusinessSales = {
    false,
    {RATE_FIELD(kazeiUriageZeinuki), RATE_FIELD(kazeiUriageZeigaku), RATE_FIELD(kazeiUriageZeikomi)},
    RATE_FIELD(menzeiUriage),
};
constexpr BusinessGroupSources kBusinessReturns = {
    true,
    {RATE_FIELD(kazeiUriageHenkanZeinuki), RATE_FIELD(kazeiUriageHenkanZeigaku),
     RATE_FIELD(kazeiUriageHenkanZeikomi)},
    RATE_FIELD(menzeiUriageHenkan),
};

#undef RATE_FIELD

// Group positions in the DATA group table.
constexpr int kSalesGroup = 0;
// Positions step by three because each kind has one group per slot. For example, kPurchaseGroup +
// 2 is index 5, the 3 % purchase group D020122.
constexpr int kPurchaseGroup = 3;
constexpr int kBadDebtGroup = 6;
constexpr int kAdjustmentGroup = 9;
constexpr int kBusinessSalesGroup = 12;
constexpr int kBusinessReturnGroup = 15;
constexpr int kBadDebtCopyGroup = 18;

// Copies the bytes instead of casting the pointer, so the field needs no particular alignment. The
// value is read in the record's own byte order.
std::int64_t AmountAt(const StTAXREPORTRATEINFO& rate, std::size_t offset)
{
    std::int64_t value = 0;
    std::memcpy(&value, reinterpret_cast<const unsigned char*>(&rate) + offset, sizeof value);
    return value;
}

// Amount arithmetic of the running sums: exact, and AmountOverflow when a
// result reaches the amount range's limit.
std::int64_t CheckedAmount(bool overflowed, std::int64_t result)
{
    // Both bounds are exclusive: a result exactly equal to plus or minus kAmountLimit also throws,
    // even though int64 did not overflow.
    if (overflowed || result >= kAmountLimit || result <= -kAmountLimit)
        throw AmountOverflow();
    return result;
}

std::int64_t AddAmount(std::int64_t a, std::int64_t b)
{
    std::int64_t result = 0;
    // The GCC/Clang builtin reports int64 overflow instead of letting it happen; the wrapped
    // result is then discarded by the throw.
    const bool overflowed = __builtin_add_overflow(a, b, &result);
    return CheckedAmount(overflowed, result);
}

std::int64_t SubtractAmount(std::int64_t a, std::int64_t b)
{
    std::int64_t result = 0;
    const bool overflowed = __builtin_sub_overflow(a, b, &result);
    return CheckedAmount(overflowed, result);
}

// Holds references to the writer and the context, so it must not outlive either. It is used only
// within WriteJournalData.
class DataWriter {
public:
    DataWriter(ReportWriter& writer, const ReportContext& context)
        : m_writer(writer), m_context(context), m_groups(DataGroups())
    {
    }

    // A group of elements taken from the rate record of the slot, in table
    // order; the elements that the slot does not have are skipped.
    int RateGroup(int group, int slot, std::span<const ElementSource> sources)
    {
        // group + slot selects the slot's group; the slot also indexes pRateInfo, which the caller
        // has checked holds at least three records.
        const DataGroup& info = m_groups[static_cast<std::size_t>(group + slot)];
        const StTAXREPORTRATEINFO& rate = m_context.pRateInfo[slot];
        if (!m_writer.StartElement(info.name, kGroupLevel))
            return 0;
        int nameIndex = info.firstName;
        for (const ElementSource& source : sources) {
            // A skipped element does not advance nameIndex, which keeps the slot's names
            // contiguous. In the 5 % purchase group, the first import tax element follows the
            // common-purchase ones at 99 + 9.
            if ((source.slots & (1u << slot)) == 0)
                continue;
            // An element without a source is written as an empty value. Amount also writes empty
            // when a field rounds to 0.
            const int ok = source.offset == kEmpty
                               ? WriteNamedValue(m_writer, nameIndex, "", kValueLevel)
                               : Amount(nameIndex, AmountAt(rate, source.offset));
            if (!ok)
                return 0;
            ++nameIndex;
        }
        return m_writer.EndElement(info.name, kGroupLevel);
    }

    // The && chain stops at the first write that fails and yields 1 or 0.
    int EmptyGroup(int group, int slot, int count)
    {
        const DataGroup& info = m_groups[static_cast<std::size_t>(group + slot)];
        return m_writer.StartElement(info.name, kGroupLevel) &&
               WriteEmptyElements(m_writer, info.firstName, count, kValueLevel) &&
               m_writer.EndElement(info.name, kGroupLevel);
    }

    // The six business types of the slot, each rounded on its own; then the
    // ZERO elements, the exact slot totals less the unrounded sums of the six,
    // rounded once; then the exempt amount.
    int BusinessGroup(int group, int slot, const BusinessGroupSources& sources)
    {
        const DataGroup& info = m_groups[static_cast<std::size_t>(group + slot)];
        const StTAXREPORTRATEINFO& rate = m_context.pRateInfo[slot];
        if (!m_writer.StartElement(info.name, kGroupLevel))
            return 0;
        // Unrounded column sums of the six business types (without tax, tax, with tax), so the
        // ZERO elements carry no rounding error from the individual types.
        std::int64_t sums[3] = {0, 0, 0};
        int nameIndex = info.firstName;
        for (int type = 0; type < kBusinessTypes; ++type) {
            // Business-type records are stored slot-major, six per slot: slot 1, type 0 is record
            // 6.
            const StTAXREPORTBUSINESSTYPEINFO& record = m_context.pBusinessTypeInfo[slot * kBusinessTypes + type];
            const std::int64_t amounts[3] = {
                sources.returns ? record.henkanZeinuki : record.uriageZeinuki,
                sources.returns ? record.henkanZeigaku : record.uriageZeigaku,
                sources.returns ? record.henkanZeikomi : record.uriageZeikomi,
            };
            for (int i = 0; i < 3; ++i) {
                if (!Amount(nameIndex++, amounts[i]))
                    return 0;
                // Sums use the raw amounts, not the rounded ones written just above; an
                // out-of-range sum throws AmountOverflow.
                sums[i] = AddAmount(sums[i], amounts[i]);
            }
        }
        for (int i = 0; i < 3; ++i) {
            // nameIndex is now first + 18, the ZERO offset. Example: a slot total of 1000 with
            // type amounts summing to 900 writes 100, rounded once by Amount.
            if (!Amount(nameIndex++, SubtractAmount(AmountAt(rate, sources.totals[i]), sums[i])))
                return 0;
        }
        // After the three ZERO names, nameIndex is first + 21, the exempt offset; it is the
        // group's last element, so it is not advanced.
        if (!Amount(nameIndex, AmountAt(rate, sources.exempt)))
            return 0;
        return m_writer.EndElement(info.name, kGroupLevel);
    }

private:
    // Uses the context's rounding; an amount that rounds to 0 is written empty.
    int Amount(int nameIndex, std::int64_t amount)
    {
        return WriteAmountElement(m_writer, nameIndex, amount, m_context.nRounding, kValueLevel);
    }

    ReportWriter& m_writer;
    const ReportContext& m_context;
    std::span<const DataGroup> m_groups;
};

}  // namespace

int WriteJournalData(ReportWriter& writer, const ReportContext& context)
{
    // DATA is opened before the context is checked, so a rejected context returns 0 with DATA left
    // open.
    if (!writer.StartElement("DATA", kSectionLevel))
        return 0;
    // Every loop below indexes slots 0..2, and BusinessGroup reads 18 business-type records, so
    // fewer than three rate records cannot be written.
    if (context.pRateInfo == nullptr || context.pBusinessTypeInfo == nullptr || context.nRateCount < kRateSlots)
        return 0;

    DataWriter data(writer, context);
    // Each run covers all three slots of one kind before the next kind starts, which reproduces
    // the file order of DataGroups.
    for (int slot = 0; slot < kRateSlots; ++slot) {
        if (!data.RateGroup(kSalesGroup, slot, kSalesSources))
            return 0;
    }
    for (int slot = 0; slot < kRateSlots; ++slot) {
        if (!data.RateGroup(kPurchaseGroup, slot, kPurchaseSources))
            return 0;
    }
    for (int slot = 0; slot < kRateSlots; ++slot) {
        if (!data.RateGroup(kBadDebtGroup, slot, kBadDebtSources))
            return 0;
    }
    for (int slot = 0; slot < kRateSlots; ++slot) {
        if (!data.EmptyGroup(kAdjustmentGroup, slot, kAdjustmentCount))
            return 0;
    }
    for (int slot = 0; slot < kRateSlots; ++slot) {
        if (!data.BusinessGroup(kBusinessSalesGroup, slot, kBusinessSales))
            return 0;
    }
    for (int slot = 0; slot < kRateSlots; ++slot) {
        if (!data.BusinessGroup(kBusinessReturnGroup, slot, kBusinessReturns))
            return 0;
    }
    // The bad-debt copies repeat the bad-debt values from the same sources.
    for (int slot = 0; slot < kRateSlots; ++slot) {
        if (!data.RateGroup(kBadDebtCopyGroup, slot, kBadDebtSources))
            return 0;
    }
    // Both refund groups are written inside DATA, at group level 2.
    if (!WriteRefundCorporate(writer, context) || !WriteRefundIndividual(writer, context))
        return 0;
    return writer.EndElement("DATA", kSectionLevel);
}

}  // namespace report
