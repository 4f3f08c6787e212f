#include "savedreturn/SavedReturnDataSection.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "engine/SavedReturnFigures.h"
#include "report/ElementNames.h"
#include "savedreturn/SavedAmount.h"
#include "savedreturn/SavedRefundSections.h"
#include "xml/ReportWriter.h"

namespace savedreturn {

namespace {

constexpr int kSectionLevel = 1;
constexpr int kGroupLevel = 2;
constexpr int kValueLevel = 3;
constexpr std::uint8_t kGeneralTaxation = 2;

// The 21 rate groups lead the DATA group table; the first twelve
// (D020110 to D02202) belong to general taxation.
constexpr std::size_t kRateGroups = 21;
constexpr std::size_t kGeneralGroups = 12;

// Elements that the saved return never fills, by their name without the
// rate digit: the securities returns, and the sales of no business type,
// which only journal mode computes.
constexpr std::string_view kAlwaysEmpty[] = {
    "HIKAZEISHISANHENKANZEINUKI",
    "KAZEIURIAGEZEROZEINUKI",
    "KAZEIURIAGEZEROZEIGAKU",
    "KAZEIURIAGEZEROZEIKOMI",
    "KAZEIHENKANZEROZEINUKI",
    "KAZEIHENKANZEROZEIGAKU",
    "KAZEIHENKANZEROZEIKOMI",
};

// The transfers of securities: the return keeps 5 % of their value, the
// report shows the whole.
constexpr std::string_view kScaledTwentyfold[] = {
    "HIKAZEIURIAGEYUUKAZEINUKI",
};

enum class ValueKind { Figure, Twentyfold, Empty };

bool Contains(std::span<const std::string_view> bases, std::string_view base)
{
    return std::find(bases.begin(), bases.end(), base) != bases.end();
}

ValueKind KindOf(std::string_view name)
{
    const std::string_view base = name.substr(0, name.empty() ? 0 : name.size() - 1);
    if (Contains(kAlwaysEmpty, base))
        return ValueKind::Empty;
    if (Contains(kScaledTwentyfold, base))
        return ValueKind::Twentyfold;
    return ValueKind::Figure;
}

// One element of a rate group. The figure of the same name is written
// unless the group is suppressed; a suppressed securities figure is not
// scaled, since nothing of it is written.
int WriteElement(ReportWriter& writer, const report::ReportContext& context, const char* name, bool suppress)
{
    const ValueKind kind = KindOf(name);
    const std::optional<std::int64_t> figure = engine::SavedFigure(*context.pSavedReturn, name);
    if (kind == ValueKind::Empty || !figure)
        return writer.WriteElement(name, "", kValueLevel);
    const std::int64_t amount = kind == ValueKind::Twentyfold && !suppress ? ScaleAmount(*figure) : *figure;
    return WriteSavedAmount(writer, name, amount, suppress, context.nRounding);
}

int WriteGroup(ReportWriter& writer, const report::ReportContext& context, const report::DataGroup& group,
               bool suppress)
{
    if (!writer.StartElement(group.name, kGroupLevel))
        return 0;
    for (int i = 0; i < group.count; ++i) {
        if (!WriteElement(writer, context, report::ElementName(group.firstName + i), suppress))
            return 0;
    }
    return writer.EndElement(group.name, kGroupLevel);
}

}  // namespace

int WriteSavedReturnData(ReportWriter& writer, const report::ReportContext& context)
{
    if (context.pSavedReturn == nullptr || !writer.StartElement("DATA", kSectionLevel))
        return 0;
    const bool general = context.nTaxClass == kGeneralTaxation;
    const std::span<const report::DataGroup> groups = report::DataGroups().first(kRateGroups);
    for (std::size_t g = 0; g < groups.size(); ++g) {
        const bool suppress = g < kGeneralGroups ? !general : general;
        if (!WriteGroup(writer, context, groups[g], suppress))
            return 0;
    }
    if (!WriteSavedRefundCorporate(writer, context) || !WriteSavedRefundIndividual(writer, context))
        return 0;
    return writer.EndElement("DATA", kSectionLevel);
}

}  // namespace savedreturn
