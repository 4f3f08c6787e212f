/*
 * Writes the refund-statement groups KANPUH and KANPUK. Each function opens its group, then either
 * fills it with empty elements when the entity kind (or, for KANPUK, the taxation class) rules it
 * out, or writes a classification code followed by amounts. Values are written at level 3 in table
 * order, with a name index that advances on every element. Each code is derived from the
 * bookkeeping setting when any amount of its block is non-zero.
 */
#include "report/RefundSections.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <utility>

#include "report/ElementLines.h"
#include "report/ElementNames.h"
#include "xml/ReportWriter.h"

namespace report {

namespace {

constexpr int kGroupLevel = 2;
constexpr int kValueLevel = 3;
constexpr int kCorporateCount = 16;
constexpr int kIndividualCount = 17;
// The nTaxClass value under which KANPUK is filled.
constexpr std::uint8_t kGeneralTaxation = 2;

// The classification code of a block of amounts: "1" for tax-inclusive
// bookkeeping, "2" otherwise; empty when every amount of the block is 0.
std::string ClassificationCode(const ReportContext& context, std::span<const std::int64_t> amounts)
{
    // Amounts are tested before rounding, so an amount that later writes as empty still produces a
    // code. Example: {0, 0, 500} gives "1" under tax-inclusive bookkeeping.
    for (const std::int64_t amount : amounts) {
        if (amount != 0)
            return context.taxSettings.byTaxInclusive != 0 ? "1" : "2";
    }
    return {};
}

enum class IncomeGroup { Business, RealEstate, Other };

// Whether the income category of an individual leaves a row group out:
// 1 business income only, 2 real-estate income only; others keep all.
bool Excluded(std::uint8_t incomeCategory, IncomeGroup group)
{
    // Category 1 keeps only the business rows and category 2 only the real-estate rows; under
    // both, the Other rows are emptied.
    switch (incomeCategory) {
    case 1:
        return group != IncomeGroup::Business;
    case 2:
        return group != IncomeGroup::RealEstate;
    default:
        return false;
    }
}

}  // namespace

int WriteRefundCorporate(ReportWriter& writer, const ReportContext& context)
{
    if (!writer.StartElement("KANPUH", kGroupLevel))
        return 0;
    const std::uint8_t entityKind = context.record.byEntityKind;
    // Entity kinds 3 and 4 get all sixteen elements empty. Any other kind, including 2, is filled.
    if (entityKind == 3 || entityKind == 4) {
        if (!WriteEmptyElements(writer, kRefundCorporateNames, kCorporateCount, kValueLevel))
            return 0;
        return writer.EndElement("KANPUH", kGroupLevel);
    }

    const RefundDetailTotals& t = context.refundTotals;
    const RefundDetailRow* rows[] = {&t.goodsPurchases, &t.sellingAdminExpenses, &t.nonOperatingExpenses,
                                     &t.otherProfitLoss};
    const int rounding = context.nRounding;
    int name = kRefundCorporateNames;

    // The settlement code covers the eight settled and non-purchase amounts of the four rows; the
    // assets get their own code below.
    std::int64_t settlementAmounts[8] = {};
    for (std::size_t i = 0; i < 4; ++i) {
        settlementAmounts[2 * i] = rows[i]->settled;
        settlementAmounts[2 * i + 1] = rows[i]->nonPurchase;
    }
    const std::string settlementCode = ClassificationCode(context, settlementAmounts);
    if (!WriteNamedValue(writer, name++, settlementCode, kValueLevel))
        return 0;
    // Four rows of two amounts follow the code: 1 + 8 names so far.
    for (const RefundDetailRow* row : rows) {
        if (!WriteAmountElement(writer, name++, row->settled, rounding, kValueLevel) ||
            !WriteAmountElement(writer, name++, row->nonPurchase, rounding, kValueLevel))
            return 0;
    }
    const std::int64_t assetAmounts[] = {t.fixedAssets, t.deferredAssets};
    const std::string assetCode = ClassificationCode(context, assetAmounts);
    // Asset code, two written asset amounts, three empty second-column names and two empty
    // other-asset names complete 1 + 8 + 7 = 16. The last call leaves name unadvanced because
    // nothing follows.
    if (!WriteNamedValue(writer, name++, assetCode, kValueLevel) ||
        !WriteAmountElement(writer, name++, t.fixedAssets, rounding, kValueLevel) ||
        !WriteNamedValue(writer, name++, "", kValueLevel) ||  // KOTEISHISAN2
        !WriteAmountElement(writer, name++, t.deferredAssets, rounding, kValueLevel) ||
        !WriteNamedValue(writer, name++, "", kValueLevel) ||  // KURINOBESHISAN2
        !WriteEmptyElements(writer, name, 2, kValueLevel))    // SONOTASISAN1, SONOTASISAN2
        return 0;
    return writer.EndElement("KANPUH", kGroupLevel);
}

int WriteRefundIndividual(ReportWriter& writer, const ReportContext& context)
{
    if (!writer.StartElement("KANPUK", kGroupLevel))
        return 0;
    const std::uint8_t entityKind = context.record.byEntityKind;
    // Kinds 0 and 1, or any class other than general taxation, get all seventeen elements empty.
    // Under general taxation, kind 2 therefore fills both KANPUH and KANPUK.
    if (entityKind == 0 || entityKind == 1 || context.nTaxClass != kGeneralTaxation) {
        if (!WriteEmptyElements(writer, kRefundIndividualNames, kIndividualCount, kValueLevel))
            return 0;
        return writer.EndElement("KANPUK", kGroupLevel);
    }

    const RefundDetailTotals& t = context.refundTotals;
    // The flags mark the columns a row has on the form. An unwritten column is still written empty
    // and consumes a name, so the code plus 8 rows of 2 gives 17.
    struct RowOut {
        const RefundDetailRow& row;
        IncomeGroup group;
        bool settledWritten;
        bool nonPurchaseWritten;
    };
    const RowOut rows[] = {
        {t.businessPurchases, IncomeGroup::Business, true, true},
        {t.businessExpenses, IncomeGroup::Business, true, true},
        {t.businessFixedAssets, IncomeGroup::Business, true, false},
        {t.realEstateExpenses, IncomeGroup::RealEstate, true, true},
        {t.realEstateFixedAssets, IncomeGroup::RealEstate, true, false},
        {t.otherPurchases, IncomeGroup::Other, true, true},
        {t.otherExpenses, IncomeGroup::Other, true, true},
        {t.otherFixedAssets, IncomeGroup::Other, false, false},
    };

    // The code covers all sixteen amounts, written or not.
    std::int64_t settlementAmounts[16] = {};
    // The code is computed from all sixteen amounts, including columns never written and rows
    // emptied by the income category.
    for (std::size_t i = 0; i < 8; ++i) {
        settlementAmounts[2 * i] = rows[i].row.settled;
        settlementAmounts[2 * i + 1] = rows[i].row.nonPurchase;
    }
    const std::string code = ClassificationCode(context, settlementAmounts);
    int name = kRefundIndividualNames;
    if (!WriteNamedValue(writer, name++, code, kValueLevel))
        return 0;

    const std::uint8_t incomeCategory = context.record.byIncomeCategory;
    const int rounding = context.nRounding;
    for (const RowOut& out : rows) {
        const bool excluded = Excluded(incomeCategory, out.group);
        const std::pair<std::int64_t, bool> columns[] = {{out.row.settled, out.settledWritten},
                                                         {out.row.nonPurchase, out.nonPurchaseWritten}};
        for (const auto& [amount, written] : columns) {
            // zeroAsEmpty is false, so a written amount that rounds to 0 appears as "0".
            const int ok = written && !excluded
                               ? WriteAmountElement(writer, name, amount, rounding, kValueLevel, false)
                               : WriteNamedValue(writer, name, "", kValueLevel);
            if (!ok)
                return 0;
            // The name index advances for empty elements as well, keeping every row at fixed
            // names.
            ++name;
        }
    }
    return writer.EndElement("KANPUK", kGroupLevel);
}

}  // namespace report
