// Fuzz target: the SUPPORT.INF reader. Input: the file's bytes, written to
// SUPPORT.INF in a scratch folder that is the current directory.
// Checks: a value lies within the first 30000 bytes, right after its tag,
// never spans lines and never ends with half a double-byte character.
#include <unistd.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/support/FuzzSupport.h"
#include "platform/Cp932.h"
#include "xml/SupportInfoReader.h"

namespace {

void CheckValue(std::string_view file, std::string_view tag, const std::string& value)
{
    const std::string_view read = file.substr(0, SupportInfoReader::kReadLimit);
    FUZZ_CHECK(value.size() <= SupportInfoReader::kReadLimit, "value within the read limit");
    FUZZ_CHECK(value.find_first_of(std::string_view("\0\r\n\x1A", 4)) == std::string::npos,
               "a value never spans lines: " + fuzz::Printable(value));
    FUZZ_CHECK(cp932::FitAtCharBoundary(value, value.size()) == value.size(),
               "no half character at the end: " + fuzz::Printable(value));
    const std::size_t at = read.find(tag);
    if (at == std::string_view::npos) {
        FUZZ_CHECK(value.empty(), "no tag, no value");
        return;
    }
    FUZZ_CHECK(read.substr(at + tag.size(), value.size()) == value, "the value follows its tag");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (chdir(fuzz::ScratchFolder().c_str()) != 0) {
        fuzz::Fail(__FILE__, __LINE__, "chdir", fuzz::ScratchFolder());
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view file(reinterpret_cast<const char*>(data), size);
    fuzz::WriteHostFile(fuzz::ScratchFolder() + "/SUPPORT.INF", file);

    SupportInfoReader reader("TaxBridgePlus");
    const std::string name = reader.ProductName();
    const std::string version = reader.ProductVersion();
    CheckValue(file, "[=製品名=]", name);
    CheckValue(file, "[=製品ﾊﾞｰｼﾞｮﾝ=]", version);

    // A second reader over the same file gives the same answers.
    SupportInfoReader again("TaxBridgePlus");
    FUZZ_CHECK(again.ProductVersion() == version && again.ProductName() == name, "reading is repeatable");
    return 0;
}
