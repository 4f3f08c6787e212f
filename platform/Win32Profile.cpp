// GetPrivateProfileStringA: the reader of Windows profile (.ini) files.
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Cp932.h"
#include "platform/File.h"
#include "platform/ProfileText.h"
#include "platform/Win32.h"

namespace win32 {

namespace {

bool IsBlank(char c)
{
    // Only space and tab count as blanks; a CR before the LF is removed separately, in FindValue.
    return c == ' ' || c == '\t';
}

std::string_view Trim(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

char UpperAscii(char c)
{
    // Only ASCII letters change, so lead and trail bytes above 0x7F pass unchanged.
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// Section and key names compare without regard to the case of single-byte
// letters; double-byte characters compare exactly (their second bytes may
// look like letters).
bool EqualNames(std::string_view a, std::string_view b)
{
    // Case folding never changes the length, so names of different sizes can never match.
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size();) {
        const std::size_t length = cp932::CharLengthAt(a, i);
        // Both names must have a character boundary at the same byte.
        if (cp932::CharLengthAt(b, i) != length) {
            return false;
        }
        if (length == 2 ? a.substr(i, 2) != b.substr(i, 2) : UpperAscii(a[i]) != UpperAscii(b[i])) {
            return false;
        }
        i += length;
    }
    return true;
}

// The value of key in section, or nullopt when the file lacks either.
std::optional<std::string_view> FindValue(std::string_view content, std::string_view section, std::string_view key)
{
    bool inSection = false;
    std::size_t start = 0;
    while (start < content.size()) {
        // A last line without an LF runs to the end of the content.
        std::size_t end = content.find('\n', start);
        if (end == std::string_view::npos) {
            end = content.size();
        }
        std::string_view line = content.substr(start, end - start);
        // For a last line without an LF this sets start to size + 1, which ends the loop.
        start = end + 1;
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        line = Trim(line);
        if (line.empty() || line.front() == ';') {
            continue;
        }
        if (line.front() == '[') {
            // The ']' is found as a character, not as the trail byte of a double-byte character.
            // Without a ']', the rest of the line is the name, and text after the ']' is ignored.
            // For example, "[ Tax ]" names Tax.
            const std::size_t close = cp932::FindChar(line, ']', 1);
            const std::string_view name = line.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1);
            // Any other header ends the section, and a repeated header of the same section opens
            // it again.
            inSection = EqualNames(Trim(name), section);
            continue;
        }
        if (!inSection) {
            continue;
        }
        // The first '=' splits the line, so the value may itself contain '='. Lines without an '='
        // are skipped.
        const std::size_t equals = cp932::FindChar(line, '=');
        if (equals != std::string_view::npos && EqualNames(Trim(line.substr(0, equals)), key)) {
            std::string_view value = Trim(line.substr(equals + 1));
            // Quotes around the whole value are not part of it.
            if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
                value.back() == value.front()) {
                // 'a b' becomes a b; a lone quote, or quotes that do not match, are kept.
                value = value.substr(1, value.size() - 2);
            }
            // The first matching key in the file wins, even when the section appears more than
            // once.
            return value;
        }
    }
    return std::nullopt;
}

}  // namespace

DWORD GetPrivateProfileStringA(const char* section, const char* key, const char* defaultValue, char* returned,
                               DWORD size, const char* fileName)
{
    if (returned == nullptr || size == 0) {
        return 0;
    }
    // The terminator is written first, so the early return below leaves empty text.
    returned[0] = '\0';
    // Listing sections or keys (a null section or key) is not supported.
    if (section == nullptr || key == nullptr) {
        return 0;
    }
    std::string_view value = defaultValue != nullptr ? std::string_view(defaultValue) : std::string_view("");
    // Only the trailing blanks of the default are dropped; leading blanks stay.
    while (!value.empty() && IsBlank(value.back())) {
        value.remove_suffix(1);
    }
    std::string bytes;
    std::string content;
    // A missing or unreadable file leaves the default. content must stay alive until the copy
    // below, because value may point into it.
    if (fileName != nullptr && platform::ReadWholeFile(fileName, bytes)) {
        content = platform::ProfileTextAsCp932(bytes);
        if (const auto found = FindValue(content, section, key)) {
            value = *found;
        }
    }
    // With size 5 and the value abcdef, four bytes (abcd) are copied and 4 is returned. A
    // double-byte character that would straddle the cut is left out whole.
    const std::size_t length = cp932::FitAtCharBoundary(value, size - 1);
    std::memcpy(returned, value.data(), length);
    returned[length] = '\0';
    return static_cast<DWORD>(length);
}

}  // namespace win32
