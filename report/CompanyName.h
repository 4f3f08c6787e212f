// The company name as the report carries it: full-width, at most 32 bytes.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace report {

constexpr std::size_t kCompanyNameMaxBytes = 32;

// Maps the name (code page 932) to full-width characters and keeps at most
// the first 32 bytes, never half a double-byte character. None when the name
// cannot be mapped (bytes that are no code page 932 text): the report never
// carries a name other than the mapped one.
std::optional<std::string> ConvertCompanyName(std::string_view name);

}  // namespace report
