// Fuzz target: the launch string parser. Input: the launch string.
// Checks: the four fields are taken exactly as the commas split them, and
// numbers are read as the C runtime's strtol reads them, clamped to 32 bits.
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>

#include "app/LaunchParameters.h"
#include "fuzz/support/FuzzSupport.h"
#include "platform/DecimalValue.h"

namespace {

// Reads the text with strtoll in base 10 and clamps the result into the 32-bit range. For example,
// "99999999999" gives 99999999999, which is above the maximum, so 2147483647 is returned; "-12abc"
// gives -12.
std::int32_t ReferenceValue(std::string_view text)
{
    // strtoll needs a NUL-terminated string, and the view is not terminated, so a copy is made.
    // Reading stops at the first embedded NUL.
    const std::string copy(text);
    const long long value = std::strtoll(copy.c_str(), nullptr, 10);
    if (value > std::numeric_limits<std::int32_t>::max()) {
        return std::numeric_limits<std::int32_t>::max();
    }
    if (value < std::numeric_limits<std::int32_t>::min()) {
        return std::numeric_limits<std::int32_t>::min();
    }
    return static_cast<std::int32_t>(value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view launch(reinterpret_cast<const char*>(data), size);
    const LaunchParameters params = ParseLaunchString(launch);

    std::size_t commas[3];
    std::size_t found = 0;
    // Records the positions of the first three commas, at most. The post-increment resumes the
    // search just past each comma, and found ends as the count. For "1,2,3,a,b" the commas are at
    // 1, 3 and 5, and the fourth field "a,b" keeps its comma.
    for (std::size_t pos = 0; found < 3; ++found) {
        pos = launch.find(',', pos);
        if (pos == std::string_view::npos) {
            break;
        }
        commas[found] = pos++;
    }
    FUZZ_CHECK(platform::DecimalValue(launch) == ReferenceValue(launch), "decimal value of " + fuzz::Printable(launch));
    FUZZ_CHECK(params.bLaunched == (found == 3), "launched only with three commas: " + fuzz::Printable(launch));
    if (!params.bLaunched) {
        FUZZ_CHECK(params.strOutputPath.empty(), "no output path when not launched");
        return 0;
    }
    FUZZ_CHECK(params.nLauncherWnd == platform::DecimalValue(launch.substr(0, commas[0])), "field 1");
    // The second field is compared after conversion to 32-bit unsigned, so negative values wrap:
    // -1 becomes 4294967295.
    FUZZ_CHECK(params.nNotifyMessage ==
                   static_cast<std::uint32_t>(platform::DecimalValue(launch.substr(commas[0] + 1, commas[1] - commas[0] - 1))),
               "field 2");
    // Only the low 16 bits of the third field are compared, so 65537 must match a parameter whose
    // low bits are 1.
    const auto param = static_cast<std::uint16_t>(
        platform::DecimalValue(launch.substr(commas[1] + 1, commas[2] - commas[1] - 1)));
    FUZZ_CHECK(static_cast<std::uint16_t>(params.nNotifyParam) == param, "field 3: low 16 bits");
    FUZZ_CHECK(params.strOutputPath == launch.substr(commas[2] + 1), "field 4: the rest, unchanged");
    return 0;
}
