#include "report/CompanyName.h"

#include <optional>

#include "platform/Cp932.h"

namespace report {

std::string ConvertCompanyName(std::string_view name)
{
    const std::optional<std::string> fullWidth = cp932::ToFullWidth(name);
    const std::string_view mapped = fullWidth ? std::string_view(*fullWidth) : name;
    return std::string(mapped.substr(0, cp932::FitAtCharBoundary(mapped, kCompanyNameMaxBytes)));
}

}  // namespace report
