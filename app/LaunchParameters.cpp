#include "app/LaunchParameters.h"

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

}  // namespace

std::int32_t DecimalValue(std::string_view text)
{
    std::size_t pos = 0;
    while (pos < text.size() && IsBlank(text[pos])) {
        ++pos;
    }
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        ++pos;
    }
    std::uint32_t value = 0;
    for (; pos < text.size() && text[pos] >= '0' && text[pos] <= '9'; ++pos) {
        value = value * 10u + static_cast<std::uint32_t>(text[pos] - '0');
    }
    if (negative) {
        value = 0u - value;
    }
    return static_cast<std::int32_t>(value);
}

LaunchParameters ParseLaunchString(std::string_view launch)
{
    LaunchParameters params;
    if (launch.empty()) {
        return params;
    }
    std::string_view rest = launch;
    for (int field = 1; field <= 3; ++field) {
        const std::size_t comma = rest.find(',');
        if (comma == std::string_view::npos) {
            return params;  // a missing comma: not launched
        }
        const std::int32_t value = DecimalValue(rest.substr(0, comma));
        switch (field) {
        case 1: params.nLauncherWnd = value; break;
        case 2: params.nNotifyMessage = static_cast<std::uint32_t>(value); break;
        default: params.nNotifyParam = static_cast<std::int16_t>(static_cast<std::uint16_t>(value)); break;
        }
        rest.remove_prefix(comma + 1);
    }
    params.strOutputPath.assign(rest);
    params.bLaunched = true;
    return params;
}
