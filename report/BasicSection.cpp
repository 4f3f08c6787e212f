/*
 * Writes the BASIC element from either the journal record or the loaded saved return. It gathers
 * the period and three codes, then writes eight named values in a fixed order. In journal mode the
 * transitional code comes from HasEarlierRateAmounts, which scans the rate tables by raw word
 * offsets. The write is one && chain, so the first failing write stops it and the result is 0.
 */
#include "report/BasicSection.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <optional>
#include <string>

#include "report/CompanyName.h"
#include "report/ElementLines.h"
#include "report/ElementNames.h"
#include "xml/ReportWriter.h"

namespace report {

namespace {

constexpr int kSectionLevel = 1;
constexpr int kValueLevel = 2;

enum BasicName : int {
    // The section's own names count up from kBasicNames in writing order.
    kKomonsakiName = kBasicNames,
    kJigyouNendoFrom,
    kJigyouNendoTo,
    kHoujinKojinKubun,
    kKazeiKubun,
    kKeikaShochiKazeiShisan,
    kUriageZeigakuKeisan,
    kShiireZeigakuKeisan,
};

constexpr std::uint8_t kGeneralTaxation = 2;

// The amount words of a rate record that the earlier-rate test looks at:
// kazeiUriageZeinuki (offset 8) through kashidaoreKaishuZeikomi (offset 440).
constexpr std::size_t kFirstAmountWord = offsetof(StTAXREPORTRATEINFO, kazeiUriageZeinuki);
constexpr std::size_t kLastAmountWord = offsetof(StTAXREPORTRATEINFO, kashidaoreKaishuZeikomi);
// (440 − 8) / 8 + 1 = 55 eight-byte words, so any shift in the record's layout stops the build.
static_assert((kLastAmountWord - kFirstAmountWord) / 8 + 1 == 55);

// memcpy reads the eight bytes at any offset without alignment or type-aliasing limits. The value
// is in host byte order.
std::int64_t WordAt(const void* record, std::size_t offset)
{
    std::int64_t value = 0;
    std::memcpy(&value, static_cast<const unsigned char*>(record) + offset, sizeof value);
    return value;
}

bool AnyRateAmount(const StTAXREPORTRATEINFO& rate)
{
    // The step is one word and the last word is included.
    for (std::size_t offset = kFirstAmountWord; offset <= kLastAmountWord; offset += 8) {
        if (WordAt(&rate, offset) != 0)
            return true;
    }
    return false;
}

bool AnyBusinessTypeAmount(const StTAXREPORTBUSINESSTYPEINFO& info)
{
    return info.uriageZeikomi != 0 || info.uriageZeigaku != 0 || info.uriageZeinuki != 0 ||
           info.henkanZeikomi != 0 || info.henkanZeigaku != 0 || info.henkanZeinuki != 0;
}

std::string EntityKindCode(std::uint8_t entityKind)
{
    // Codes 0 and 1 give "1", codes 3 and 4 give "2", and anything else gives an empty value,
    // which is still written.
    switch (entityKind) {
    case 0:
    case 1:
        return "1";
    case 3:
    case 4:
        return "2";
    default:
        return {};
    }
}

std::optional<std::string> CompanyName(const StDATAINFO& record)
{
    const char* name = record.szCompanyName;
    return ConvertCompanyName(std::string_view(name, strnlen(name, sizeof record.szCompanyName)));
}

}  // namespace

bool HasEarlierRateAmounts(const ReportContext& context)
{
    if (context.nRateCount <= 0 || context.pRateInfo == nullptr || context.pBusinessTypeInfo == nullptr)
        return false;
    // The earlier rates' slots: 5 % (slot 1) and 3 % (slot 2), as far as the
    // table has them. Slots after them hold no rate; with three rates the
    // last slot is the 3 % one and is looked at too.
    constexpr int kLastEarlierRateSlot = 2;
    // With 2 rates, lastSlot is 1. With 3 or more it is 2. With 1 rate it is 0, so both loops are
    // skipped and only the old-rate sales are checked.
    const int lastSlot = std::min(kLastEarlierRateSlot, context.nRateCount - 1);
    for (int slot = 1; slot <= lastSlot; ++slot) {
        if (AnyRateAmount(context.pRateInfo[slot]))
            return true;
    }
    if (context.oldRateSales[kOldRateSales3] != 0)
        return true;
    for (int slot = 1; slot <= lastSlot; ++slot) {
        for (int type = 0; type < 6; ++type) {
            // Business-type records come six per slot: slot 2 starts at index 12.
            if (AnyBusinessTypeAmount(context.pBusinessTypeInfo[slot * 6 + type]))
                return true;
        }
    }
    return false;
}

int WriteBasicSection(ReportWriter& writer, const ReportContext& context, int mode)
{
    const bool savedReturnForm = mode == kBasicSavedReturn;
    const StSaveTaxInfo* saved = context.pSavedReturn;
    // Returns before anything is written.
    if (savedReturnForm && saved == nullptr)
        return 0;
    const bool general = context.nTaxClass == kGeneralTaxation;

    std::string periodFrom;
    std::string periodTo;
    std::string transitional;
    std::string salesTaxCalc;
    std::string purchaseTaxCalc;
    if (savedReturnForm) {
        periodFrom = std::to_string(saved->TaxPeriodFrom);
        periodTo = std::to_string(saved->TaxPeriodTo);
        // Transitional gives "1" when the saved code is non-zero, while the sales and purchase
        // codes give "2" when non-zero.
        transitional = saved->TransitionalCode != 0 ? "1" : "2";
        salesTaxCalc = saved->SalesTaxCalcCode != 0 ? "2" : "1";
        // Outside general taxation the purchase code stays empty and is written empty.
        if (general)
            purchaseTaxCalc = saved->PurchaseTaxCalcCode != 0 ? "2" : "1";
    } else {
        periodFrom = std::to_string(context.record.nPeriodFrom);
        periodTo = std::to_string(context.record.nPeriodTo);
        transitional = HasEarlierRateAmounts(context) ? "1" : "2";
        // Journal mode always writes "1" for both calculation codes.
        salesTaxCalc = "1";
        if (general)
            purchaseTaxCalc = "1";
    }

    // A name that cannot be mapped fails the section: the report never names
    // the company otherwise than it is.
    const std::optional<std::string> companyName = CompanyName(context.record);
    // A missing name returns 0 before StartElement, so nothing is written. A later failure returns
    // 0 with BASIC already started. The bool result converts to 1 or 0.
    return companyName && writer.StartElement("BASIC", kSectionLevel) &&
           WriteNamedValue(writer, kKomonsakiName, *companyName, kValueLevel) &&
           WriteNamedValue(writer, kJigyouNendoFrom, periodFrom, kValueLevel) &&
           WriteNamedValue(writer, kJigyouNendoTo, periodTo, kValueLevel) &&
           WriteNamedValue(writer, kHoujinKojinKubun, EntityKindCode(context.record.byEntityKind), kValueLevel) &&
           WriteNamedValue(writer, kKazeiKubun, general ? "1" : "2", kValueLevel) &&
           WriteNamedValue(writer, kKeikaShochiKazeiShisan, transitional, kValueLevel) &&
           WriteNamedValue(writer, kUriageZeigakuKeisan, salesTaxCalc, kValueLevel) &&
           WriteNamedValue(writer, kShiireZeigakuKeisan, purchaseTaxCalc, kValueLevel) &&
           writer.EndElement("BASIC", kSectionLevel);
}

}  // namespace report
