/*
 * Converts the name to full width, then shortens it to kCompanyNameMaxBytes at a character
 * boundary so no double-byte character is split. A failed conversion passes through as nullopt.
 */
#include "report/CompanyName.h"

#include <optional>

#include "platform/Cp932.h"

namespace report {

std::optional<std::string> ConvertCompanyName(std::string_view name)
{
    std::optional<std::string> fullWidth = cp932::ToFullWidth(name);
    if (fullWidth) {
        fullWidth->resize(cp932::FitAtCharBoundary(*fullWidth, kCompanyNameMaxBytes));
    }
    return fullWidth;
}

}  // namespace report
