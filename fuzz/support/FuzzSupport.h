// Helpers shared by the fuzz targets: the input split into parts, numbers
// read from bytes, a scratch folder of the process, and checks that stop the
// run with a message (the fuzzer then keeps the input as a crash file).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Stops the process with the failed condition and the message when the
// condition is false. Used for the invariants each target checks.
#define FUZZ_CHECK(condition, message)                                                   \
    do {                                                                                 \
        if (!(condition)) {                                                              \
            ::fuzz::Fail(__FILE__, __LINE__, #condition, (message));                     \
        }                                                                                \
    } while (false)

namespace fuzz {

[[noreturn]] void Fail(const char* file, int line, const char* condition, const std::string& message);

// The input split at the first count - 1 separator bytes; the last part
// holds the rest (separators included), missing parts are empty.
std::vector<std::string_view> SplitInput(const std::uint8_t* data, std::size_t size, std::size_t count,
                                         char separator = '\0');

// Reads fixed-size numbers from the front of a byte string; once the bytes
// are used up every number is 0.
class ByteReader {
public:
    explicit ByteReader(std::string_view bytes) : m_bytes(bytes) {}
    std::uint8_t Byte();
    std::uint16_t U16();
    std::uint32_t U32();
    std::uint64_t U64();
    std::int64_t I64() { return static_cast<std::int64_t>(U64()); }
    std::int32_t I32() { return static_cast<std::int32_t>(U32()); }
    std::int16_t I16() { return static_cast<std::int16_t>(U16()); }
    // The bytes not read yet.
    std::string_view Rest() const { return m_bytes; }
    bool Empty() const { return m_bytes.empty(); }

private:
    std::string_view m_bytes;
};

// A folder of this process (host path, no trailing '/'), made on first use
// in $TMPDIR (or /tmp) and removed when the process exits normally.
const std::string& ScratchFolder();
// Removes everything inside a folder, but not the folder.
void EmptyFolder(const std::string& hostFolder);
// Host files, whole.
void WriteHostFile(const std::string& hostPath, std::string_view bytes);
std::string ReadHostFile(const std::string& hostPath);
bool HostFileExists(const std::string& hostPath);
// Every file and folder below a folder ("sub/", "sub/file" with its bytes),
// sorted; a way to compare a folder tree before and after an operation.
std::vector<std::string> Snapshot(const std::string& hostFolder);

// Sets or (value null) removes an environment variable of the process.
void SetEnvironment(const char* name, const char* value);

// Printable form of bytes for messages: other bytes as \xHH.
std::string Printable(std::string_view bytes);

}  // namespace fuzz
