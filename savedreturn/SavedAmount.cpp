#include "savedreturn/SavedAmount.h"

#include <string>

#include "aggregation/TaxTotals.h"
#include "report/RoundAmount.h"
#include "xml/ReportWriter.h"

namespace savedreturn {

namespace {

constexpr int kValueLevel = 3;
constexpr std::int64_t kSecuritiesFactor = 20;

}  // namespace

std::int64_t ScaleAmount(std::int64_t figure)
{
    // Whole yen and ten-thousandths scale together; the product is exact
    // whenever it fits, and is refused when it does not.
    std::int64_t scaled = 0;
    if (__builtin_mul_overflow(figure, kSecuritiesFactor, &scaled))
        throw AmountOverflow();
    return scaled;
}

int WriteSavedAmount(ReportWriter& writer, const char* name, std::int64_t figure, bool suppress, int rounding)
{
    const std::string text = suppress ? std::string() : report::AmountText(figure, rounding);
    return writer.WriteElement(name, text.c_str(), kValueLevel);
}

}  // namespace savedreturn
