// The shell's and the C runtime's path splitters for code page 932 paths:
// a backslash that is the second byte of a double-byte character is never
// taken for a separator.
#include <cstring>
#include <string_view>

#include "platform/Cp932.h"
#include "platform/Win32.h"

namespace win32 {

namespace {

bool IsDriveLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Length of the root of path: 3 for "X:\", up to the end of the share name
// for "\\server\share" (the backslash after it excluded); 0 when it has none.
std::size_t RootLength(std::string_view path, bool* unc)
{
    *unc = false;
    if (path.size() >= 3 && IsDriveLetter(path[0]) && path[1] == ':' && path[2] == '\\') {
        return 3;
    }
    if (path.size() >= 2 && path[0] == '\\' && path[1] == '\\') {
        const std::size_t serverEnd = cp932::FindChar(path, '\\', 2);
        if (serverEnd == std::string_view::npos || serverEnd == 2) {
            return 0;
        }
        std::size_t shareEnd = cp932::FindChar(path, '\\', serverEnd + 1);
        if (shareEnd == std::string_view::npos) {
            shareEnd = path.size();
        }
        if (shareEnd == serverEnd + 1) {
            return 0;
        }
        *unc = true;
        return shareEnd;
    }
    return 0;
}

// Copies text into a buffer of size bytes, cut at a character boundary.
void CopyPart(char* out, std::size_t size, std::string_view text)
{
    if (out == nullptr) {
        return;
    }
    const std::size_t length = cp932::FitAtCharBoundary(text, size - 1);
    std::memcpy(out, text.data(), length);
    out[length] = '\0';
}

}  // namespace

BOOL PathStripToRootA(char* path)
{
    if (path == nullptr) {
        return FALSE;
    }
    bool unc = false;
    const std::size_t length = RootLength(path, &unc);
    if (length == 0) {
        return FALSE;
    }
    path[length] = '\0';
    return TRUE;
}

const char* PathSkipRootA(const char* path)
{
    if (path == nullptr) {
        return nullptr;
    }
    const std::string_view text(path);
    bool unc = false;
    const std::size_t length = RootLength(text, &unc);
    if (length == 0) {
        return nullptr;
    }
    // A share's root includes the backslash after the share name.
    return path + (unc && length < text.size() ? length + 1 : length);
}

void _splitpath(const char* path, char* drive, char* dir, char* fname, char* ext)
{
    const std::string_view text(path != nullptr ? path : "");
    std::size_t start = 0;
    if (text.size() >= 2 && text[1] == ':' && cp932::CharLengthAt(text, 0) == 1) {
        start = 2;
    }
    // One pass over the characters: the end of the last separator and the
    // last dot after it.
    std::size_t nameStart = start;
    std::size_t dot = std::string_view::npos;
    for (std::size_t i = start; i < text.size();) {
        const std::size_t length = cp932::CharLengthAt(text, i);
        if (length == 1 && (text[i] == '\\' || text[i] == '/')) {
            nameStart = i + 1;
            dot = std::string_view::npos;
        } else if (length == 1 && text[i] == '.') {
            dot = i;
        }
        i += length;
    }
    const std::size_t nameEnd = dot == std::string_view::npos ? text.size() : dot;
    CopyPart(drive, _MAX_DRIVE, text.substr(0, start));
    CopyPart(dir, _MAX_DIR, text.substr(start, nameStart - start));
    CopyPart(fname, _MAX_FNAME, text.substr(nameStart, nameEnd - nameStart));
    CopyPart(ext, _MAX_EXT, text.substr(nameEnd));
}

}  // namespace win32
