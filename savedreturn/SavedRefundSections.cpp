/*
 * Writes the two refund statements of the saved-return report. Each writer first opens its group
 * and decides, from the entity kind and the tax class, whether the group is filled. An unfilled
 * group gets every element empty. A filled group copies the sixteen details out of the packed
 * record, writes a classification code before each run of details, and then writes the details as
 * rounded amounts. The corporate statement uses two runs, details 1 to 8 and 9 to 14, each with
 * its own code. The individual statement writes all sixteen details after one code. Both return 0
 * at the first write that fails.
 */
#include "savedreturn/SavedRefundSections.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>

#include "report/ElementLines.h"
#include "report/ElementNames.h"
#include "savedreturn/SavedAmount.h"
#include "xml/ReportWriter.h"

namespace savedreturn {

namespace {

constexpr int kGroupLevel = 2;
constexpr int kValueLevel = 3;
constexpr int kCorporateCount = 16;
constexpr int kIndividualCount = 17;
// Tax class under which either statement can be filled.
constexpr std::uint8_t kGeneralTaxation = 2;

// The classification code of a run of details: "2" when the return's code
// is 2, "1" for any other code; empty when every detail is 0. The saved
// figures are tested as they are, before rounding.
std::string ClassificationCode(std::span<const std::int64_t> details, std::uint8_t basis)
{
    // Example: details {0, 0, 1500} with basis 2 give "2". All zeros give empty text whatever the
    // basis.
    for (const std::int64_t detail : details) {
        if (detail != 0)
            return basis == 2 ? "2" : "1";
    }
    return {};
}

using Details = std::array<std::int64_t, StSaveTaxInfo::kRefundDetails>;

// The sixteen refund details, copied out of the byte-packed record.
Details RefundDetails(const StSaveTaxInfo& saved)
{
    Details details{};
    // Copying from the byte offset reads the sixteen eight-byte values without touching int64
    // fields of the packed record directly, where they may not be aligned.
    std::memcpy(details.data(), reinterpret_cast<const unsigned char*>(&saved) + offsetof(StSaveTaxInfo, RefundDetail),
                sizeof details);
    return details;
}

// Writes the details as amounts, one element each from the table entry on.
int WriteDetails(ReportWriter& writer, int firstName, std::span<const std::int64_t> details, int rounding)
{
    // Element names are consecutive table indices, so detail i goes to firstName + i. No detail is
    // suppressed, but one that rounds to 0 is written as empty text.
    int name = firstName;
    for (const std::int64_t detail : details) {
        if (!WriteSavedAmount(writer, report::ElementName(name++), detail, false, rounding))
            return 0;
    }
    return 1;
}

}  // namespace

int WriteSavedRefundCorporate(ReportWriter& writer, const report::ReportContext& context)
{
    const StSaveTaxInfo* saved = context.pSavedReturn;
    // A missing saved return gives 0 before anything is written.
    if (saved == nullptr || !writer.StartElement("KANPUH", kGroupLevel))
        return 0;
    const std::uint8_t entityKind = context.record.byEntityKind;
    // Kinds 3 and 4 are excluded here, and kinds 0 and 1 in the individual statement. Under
    // general taxation, kind 2 and any kind above 4 fill both statements.
    const bool filled = entityKind != 3 && entityKind != 4 && context.nTaxClass == kGeneralTaxation;
    if (!filled) {
        if (!report::WriteEmptyElements(writer, report::kRefundCorporateNames, kCorporateCount, kValueLevel))
            return 0;
        return writer.EndElement("KANPUH", kGroupLevel);
    }

    const Details all = RefundDetails(*saved);
    const std::span<const std::int64_t> details(all);
    // Layout: first is the code, first+1 to first+8 the settlement details, first+9 the second
    // code, and first+10 to first+15 the asset details. That makes 16 elements, as in
    // kCorporateCount; details 15 and 16 are not written here.
    const std::span<const std::int64_t> settlement = details.subspan(0, 8);  // RefundDetail 1-8
    const std::span<const std::int64_t> assets = details.subspan(8, 6);      // RefundDetail 9-14
    const int rounding = context.nRounding;
    const int first = report::kRefundCorporateNames;
    if (!report::WriteNamedValue(writer, first, ClassificationCode(settlement, saved->RefundBasisH), kValueLevel) ||
        !WriteDetails(writer, first + 1, settlement, rounding) ||
        !report::WriteNamedValue(writer, first + 9, ClassificationCode(assets, saved->RefundAssetBasisH),
                                 kValueLevel) ||
        !WriteDetails(writer, first + 10, assets, rounding))
        return 0;
    return writer.EndElement("KANPUH", kGroupLevel);
}

int WriteSavedRefundIndividual(ReportWriter& writer, const report::ReportContext& context)
{
    const StSaveTaxInfo* saved = context.pSavedReturn;
    if (saved == nullptr || !writer.StartElement("KANPUK", kGroupLevel))
        return 0;
    const std::uint8_t entityKind = context.record.byEntityKind;
    const bool filled = entityKind != 0 && entityKind != 1 && context.nTaxClass == kGeneralTaxation;
    if (!filled) {
        if (!report::WriteEmptyElements(writer, report::kRefundIndividualNames, kIndividualCount, kValueLevel))
            return 0;
        return writer.EndElement("KANPUK", kGroupLevel);
    }

    const Details details = RefundDetails(*saved);
    const int first = report::kRefundIndividualNames;
    // One code covers all sixteen details at first+1 to first+16, which makes the 17 elements of
    // kIndividualCount.
    if (!report::WriteNamedValue(writer, first, ClassificationCode(details, saved->RefundBasisK), kValueLevel) ||
        !WriteDetails(writer, first + 1, details, context.nRounding))
        return 0;
    return writer.EndElement("KANPUK", kGroupLevel);
}

}  // namespace savedreturn
