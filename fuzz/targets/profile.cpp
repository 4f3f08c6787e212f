// Fuzz target: the profile reader (GetPrivateProfileStringA) on
// KestrelDef.ini in a scratch folder that is the current directory.
// Input: SIZE (1 byte) CONTENT \0 SECTION \0 KEY \0 DEFAULT
// Checks: the result fits the caller's buffer of SIZE bytes exactly (the
// buffer is a heap block of that size), is terminated, has the returned
// length, ends at a character boundary, is one line (unless it is the
// caller's default), and is the longest fitting prefix of what a large
// buffer receives.
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/support/FuzzSupport.h"
#include "platform/Cp932.h"
#include "platform/Win32.h"

namespace {

constexpr const char* kFileName = "KestrelDef.ini";
constexpr win32::DWORD kLargeSize = 70000;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::SetEnvironment("TAXBRIDGE_DRIVES", nullptr);
    if (chdir(fuzz::ScratchFolder().c_str()) != 0) {
        fuzz::Fail(__FILE__, __LINE__, "chdir", fuzz::ScratchFolder());
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) {
        return 0;
    }
    const win32::DWORD bufferSize = data[0];
    const std::vector<std::string_view> parts = fuzz::SplitInput(data + 1, size - 1, 4);
    fuzz::WriteHostFile(fuzz::ScratchFolder() + "/" + kFileName, parts[0]);
    const std::string section(parts[1]);
    const std::string key(parts[2]);
    const std::string defaultValue(parts[3]);

    std::vector<char> large(kLargeSize, 'X');
    const win32::DWORD largeLength = win32::GetPrivateProfileStringA(section.c_str(), key.c_str(),
                                                                     defaultValue.c_str(), large.data(),
                                                                     kLargeSize, kFileName);
    FUZZ_CHECK(largeLength < kLargeSize && large[largeLength] == '\0' && std::strlen(large.data()) == largeLength,
               "terminated, with the returned length");
    const std::string_view full(large.data(), largeLength);
    FUZZ_CHECK(full.find('\n') == std::string_view::npos || defaultValue.find('\n') != std::string::npos,
               "a value from the file is one line: " + fuzz::Printable(full));

    // The caller's buffer, exactly bufferSize bytes, so that a byte written
    // past it is reported.
    std::unique_ptr<char[]> buffer(bufferSize > 0 ? new char[bufferSize] : nullptr);
    if (bufferSize > 0) {
        std::memset(buffer.get(), 'X', bufferSize);
    }
    const win32::DWORD length = win32::GetPrivateProfileStringA(section.c_str(), key.c_str(), defaultValue.c_str(),
                                                                buffer.get(), bufferSize, kFileName);
    if (bufferSize == 0) {
        FUZZ_CHECK(length == 0, "nothing fits no buffer");
        return 0;
    }
    FUZZ_CHECK(length < bufferSize && buffer[length] == '\0', "fits the buffer, terminated");
    const std::string_view result(buffer.get(), length);
    FUZZ_CHECK(result == full.substr(0, cp932::FitAtCharBoundary(full, bufferSize - 1)),
               "the longest fitting prefix at a character boundary: " + fuzz::Printable(result) + " of " +
                   fuzz::Printable(full));
    return 0;
}
