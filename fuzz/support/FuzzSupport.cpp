/*
 * Implements the fuzz helpers declared alongside. Fail prints the failed check to stderr and
 * aborts, and file writes use it too. SplitInput and ByteReader turn raw fuzzer bytes into parts
 * and numbers; numbers are little-endian and read as zeros past the end. ScratchFolder makes one
 * temporary folder per process and registers its removal at exit. Snapshot, the host-file helpers
 * and Printable let targets compare folder trees and report bytes readably.
 */
#include "fuzz/support/FuzzSupport.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace fuzz {

namespace fs = std::filesystem;

void Fail(const char* file, int line, const char* condition, const std::string& message)
{
    std::fprintf(stderr, "%s:%d: check failed: %s\n  %s\n", file, line, condition, message.c_str());
    // The message is flushed before abort, since abort may skip flushing stdio streams.
    std::fflush(stderr);
    std::abort();
}

std::vector<std::string_view> SplitInput(const std::uint8_t* data, std::size_t size, std::size_t count,
                                         char separator)
{
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    std::vector<std::string_view> parts;
    // Stops after count - 1 parts or at the last separator; the remainder, separators included,
    // becomes the final part.
    while (parts.size() + 1 < count) {
        const std::size_t at = rest.find(separator);
        if (at == std::string_view::npos) {
            break;
        }
        parts.push_back(rest.substr(0, at));
        rest.remove_prefix(at + 1);
    }
    parts.push_back(rest);
    // Pads with empty views, or truncates when count is 0: "a" with count 3 gives "a", "", "".
    parts.resize(count);
    return parts;
}

std::uint8_t ByteReader::Byte()
{
    if (m_bytes.empty()) {
        return 0;
    }
    const auto byte = static_cast<std::uint8_t>(m_bytes.front());
    m_bytes.remove_prefix(1);
    return byte;
}

std::uint16_t ByteReader::U16()
{
    // The low byte comes first: bytes 34 12 give 0x1234, and a lone 34 gives 0x0034 because the
    // missing byte reads 0.
    const std::uint16_t low = Byte();
    return static_cast<std::uint16_t>(low | (Byte() << 8));
}

std::uint32_t ByteReader::U32()
{
    const std::uint32_t low = U16();
    // The cast keeps the shift unsigned, so a high half of 0x8000 or more stays in range.
    return low | (static_cast<std::uint32_t>(U16()) << 16);
}

std::uint64_t ByteReader::U64()
{
    const std::uint64_t low = U32();
    return low | (static_cast<std::uint64_t>(U32()) << 32);
}

namespace {

// Empty until the folder is first made; ScratchFolder tests this to create it once.
std::string g_scratch;

void RemoveScratch()
{
    std::error_code ignored;
    fs::remove_all(g_scratch, ignored);
}

}  // namespace

const std::string& ScratchFolder()
{
    if (g_scratch.empty()) {
        const char* tmp = std::getenv("TMPDIR");
        // mkdtemp rewrites the trailing XXXXXX in place, so the pattern must be a writable buffer.
        std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/taxbridge-fuzz-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr) {
            std::perror("mkdtemp");
            std::abort();
        }
        g_scratch = fs::canonical(pattern).string();
        // Registered only on first creation, so it is registered once; it does not run after
        // abort.
        std::atexit(RemoveScratch);
    }
    return g_scratch;
}

void EmptyFolder(const std::string& hostFolder)
{
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(hostFolder, error)) {
        fs::remove_all(entry.path(), error);
    }
}

void WriteHostFile(const std::string& hostPath, std::string_view bytes)
{
    std::ofstream out(hostPath, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        Fail(__FILE__, __LINE__, "write", "cannot write " + hostPath);
    }
}

std::string ReadHostFile(const std::string& hostPath)
{
    std::ifstream in(hostPath, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool HostFileExists(const std::string& hostPath)
{
    std::error_code error;
    return fs::exists(hostPath, error);
}

std::vector<std::string> Snapshot(const std::string& hostFolder)
{
    std::vector<std::string> entries;
    std::error_code error;
    // The walk stops at the first error, so the listing can be partial.
    for (auto it = fs::recursive_directory_iterator(hostFolder, error); !error && it != fs::recursive_directory_iterator();
         it.increment(error)) {
        const std::string relative = fs::relative(it->path(), hostFolder).string();
        if (it->is_directory()) {
            entries.push_back(relative + "/");
        } else {
            entries.push_back(relative + "=" + ReadHostFile(it->path().string()));
        }
    }
    // Sorting makes the list independent of directory iteration order.
    std::sort(entries.begin(), entries.end());
    return entries;
}

void SetEnvironment(const char* name, const char* value)
{
    if (value == nullptr) {
        unsetenv(name);
    } else {
        setenv(name, value, 1);
    }
}

std::string Printable(std::string_view bytes)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string text;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        // Backslash is escaped as well, so the output stays unambiguous: '\' becomes \x5C and a
        // newline \x0A.
        if (byte >= 0x20 && byte < 0x7F && byte != '\\') {
            text += c;
        } else {
            text += "\\x";
            text += kHex[byte >> 4];
            text += kHex[byte & 0x0F];
        }
    }
    return text;
}

}  // namespace fuzz
