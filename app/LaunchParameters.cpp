/*
 * Splits the launch string at its first three commas into window, message and parameter, and keeps
 * the remainder whole as the output path. Fields read before a missing comma stay set, but
 * bLaunched stays false.
 */
#include "app/LaunchParameters.h"

#include "platform/DecimalValue.h"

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
        const std::int32_t value = platform::DecimalValue(rest.substr(0, comma));
        switch (field) {
        case 1: params.nLauncherWnd = value; break;
        case 2: params.nNotifyMessage = static_cast<std::uint32_t>(value); break;
        // Keeps the low 16 bits and reads them as signed, so 65535 becomes -1.
        default: params.nNotifyParam = static_cast<std::int16_t>(static_cast<std::uint16_t>(value)); break;
        }
        rest.remove_prefix(comma + 1);
    }
    params.strOutputPath.assign(rest);
    params.bLaunched = true;
    return params;
}
