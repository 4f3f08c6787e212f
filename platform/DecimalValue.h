// Reading numbers from texts as the C runtime's atoi does.
#pragma once

#include <cstdint>
#include <string_view>

namespace platform {

// The decimal value of a text: leading blanks skipped, an optional sign, the
// digits up to the first other character, 0 when there are none. A value
// beyond 32 bits gives the nearest 32-bit limit, as the platform's atoi does.
std::int32_t DecimalValue(std::string_view text);

}  // namespace platform
