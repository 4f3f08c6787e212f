#include "dialog/PathOperations.h"

#include <algorithm>
#include <vector>

#include "platform/Cp932.h"
#include "platform/Win32.h"

namespace {

constexpr std::size_t kMaxFolderPath = kPathBufferSize - 1;
constexpr std::string_view kForbidden = "/:,;*?\"><|";

bool IsLead(std::string_view text, std::size_t i)
{
    return cp932::IsLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size();
}

// Position of the first pair of backslashes at or after from, or npos.
std::size_t FindDoubledBackslash(std::string_view text, std::size_t from)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (IsLead(text, i)) {
            ++i;
            continue;
        }
        if (i >= from && text[i] == '\\' && i + 1 < text.size() && text[i + 1] == '\\') {
            return i;
        }
    }
    return std::string_view::npos;
}

// Equal without regard to the case of single-byte letters.
bool EqualNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (IsLead(a, i)) {
            if (a[i] != b[i] || a[i + 1] != b[i + 1]) {
                return false;
            }
            ++i;
            continue;
        }
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) {
            return false;
        }
    }
    return true;
}

// A folder in the form the folder walks use: its folder part with a
// trailing backslash, split into the root (with a trailing backslash) and
// the rest after the root.
bool SplitFolder(const std::string& folder, std::string* root, std::string* rest)
{
    if (folder.empty() || folder.size() > kMaxFolderPath) {
        return false;
    }
    std::string work = folder;
    if (!FolderPartOf(work) || !EnsureTrailingBackslash(work, kPathBufferSize)) {
        return false;
    }
    std::vector<char> rootBuffer(work.begin(), work.end());
    rootBuffer.push_back('\0');
    if (!win32::PathStripToRootA(rootBuffer.data())) {
        return false;
    }
    *root = rootBuffer.data();
    if (!EnsureTrailingBackslash(*root, kPathBufferSize)) {
        return false;
    }
    const char* afterRoot = win32::PathSkipRootA(work.c_str());
    if (afterRoot == nullptr) {
        return false;
    }
    *rest = afterRoot;
    return true;
}

// Positions of the real backslashes of a text, in ascending order.
std::vector<std::size_t> BackslashPositions(std::string_view text)
{
    std::vector<std::size_t> positions;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (IsLead(text, i)) {
            ++i;
        } else if (text[i] == '\\') {
            positions.push_back(i);
        }
    }
    return positions;
}

}  // namespace

int IsDoubleByteAt(std::string_view text, std::size_t pos)
{
    return cp932::IsDoubleByteAt(text, pos) ? 1 : 0;
}

int EnsureTrailingBackslash(std::string& path, std::size_t bufferSize)
{
    if (path.empty()) {
        return 0;
    }
    if (path.back() == '\\' && !IsDoubleByteAt(path, path.size() - 1)) {
        return 1;
    }
    // A path cut after a lead byte: the backslash would become that
    // character's second byte, not a separator.
    if (cp932::IsLeadByte(static_cast<unsigned char>(path.back())) && !IsDoubleByteAt(path, path.size() - 1)) {
        return 0;
    }
    if (bufferSize == 0 || path.size() >= bufferSize - 1) {
        return 0;
    }
    path.push_back('\\');
    return 1;
}

int FolderPartOf(std::string& path)
{
    if (path.size() > kMaxFolderPath) {
        return 0;
    }
    // Areas large enough for any part, so the splitter never cuts one.
    const std::size_t size = std::max(path.size() + 1, win32::_MAX_DIR);
    std::vector<char> drive(size, '\0'), dir(size, '\0'), fname(size, '\0'), ext(size, '\0');
    win32::_splitpath(path.c_str(), drive.data(), dir.data(), fname.data(), ext.data());
    std::string joined = std::string(drive.data()) + dir.data();
    if (joined.size() + std::string_view(fname.data()).size() + std::string_view(ext.data()).size() != path.size()) {
        return 0;  // a part was cut
    }
    if (joined.empty()) {
        return 0;
    }
    if (joined.size() < path.size()) {
        EnsureTrailingBackslash(joined, kPathBufferSize);
    }
    path = joined;
    return 1;
}

int FolderExists(const std::string& path)
{
    std::string folder = path;
    if (!FolderPartOf(folder)) {
        return 0;
    }
    return win32::PathIsDirectoryA(folder.c_str()) ? 1 : 0;
}

int CreateFolderChain(const std::string& folder)
{
    std::string root;
    std::string rest;
    if (!SplitFolder(folder, &root, &rest)) {
        return 0;
    }
    // The levels this call created, so that a failure removes exactly them
    // (a level spelt with a doubled backslash or ".." may name a folder that
    // existed before, or one created a moment ago).
    std::vector<std::string> created;
    for (std::size_t i = 0; i < rest.size(); ++i) {
        if (IsLead(rest, i)) {
            ++i;
            continue;
        }
        if (rest[i] != '\\') {
            continue;
        }
        const std::string level = root + rest.substr(0, i + 1);
        if (FolderExists(level)) {
            continue;
        }
        if (!win32::CreateDirectoryA(level.c_str(), nullptr)) {
            for (auto it = created.rbegin(); it != created.rend(); ++it) {
                win32::RemoveDirectoryA(it->c_str());
            }
            return 0;
        }
        created.push_back(level);
    }
    // A root that does not exist (an unmapped drive) has no levels to create
    // but is no folder either.
    return FolderExists(root + rest);
}

int RemoveCreatedFolders(const std::string& failedFolder, const std::string& baseFolder)
{
    std::string failedRoot, failedRest, baseRoot, baseRest;
    if (!SplitFolder(failedFolder, &failedRoot, &failedRest) || !SplitFolder(baseFolder, &baseRoot, &baseRest)) {
        return 0;
    }
    if (!EqualNoCase(failedRoot, baseRoot) || failedRest.size() < baseRest.size() ||
        !EqualNoCase(std::string_view(failedRest).substr(0, baseRest.size()), baseRest)) {
        return 0;
    }
    const std::vector<std::size_t> positions = BackslashPositions(failedRest);
    for (auto it = positions.rbegin(); it != positions.rend(); ++it) {
        const std::size_t n = *it;
        if (n <= baseRest.size() &&
            EqualNoCase(std::string_view(failedRest).substr(0, n), std::string_view(baseRest).substr(0, n))) {
            return 1;
        }
        const std::string level = failedRoot + failedRest.substr(0, n + 1);
        if (FolderExists(level) && !win32::RemoveDirectoryA(level.c_str())) {
            return 0;
        }
    }
    return 1;
}

int HasValidCharacters(const std::string& path)
{
    std::string_view examined = path;
    if (path.size() >= 2 && path[0] == '\\' && path[1] == '\\') {
        if (FindDoubledBackslash(path, 3) != std::string_view::npos) {
            return 0;
        }
        examined.remove_prefix(2);
    } else {
        if (FindDoubledBackslash(path, 0) != std::string_view::npos) {
            return 0;
        }
        const std::size_t colon = cp932::FindChar(path, ':');
        if (colon != std::string::npos) {
            examined.remove_prefix(colon + 1);
        }
    }
    for (std::size_t i = 0; i < examined.size(); ++i) {
        if (IsLead(examined, i)) {
            ++i;
        } else if (kForbidden.find(examined[i]) != std::string_view::npos) {
            return 0;
        }
    }
    return 1;
}

int IsValidDrive(const std::string& path)
{
    if (path.size() >= 2 && path[0] == '\\' && path[1] == '\\') {
        // The share: "\\server\share", ended by the backslash after the share name.
        const std::size_t serverEnd = cp932::FindChar(path, '\\', 3);
        if (serverEnd == std::string::npos) {
            return 0;
        }
        const std::size_t shareEnd = cp932::FindChar(path, '\\', serverEnd + 1);
        if (shareEnd == std::string::npos) {
            return 0;
        }
        const std::string share = path.substr(0, shareEnd);
        return win32::_access(share.c_str(), win32::ACCESS_READ_WRITE) == 0 ? 1 : 0;
    }
    if (path.empty() || FindDoubledBackslash(path, 0) != std::string_view::npos) {
        return 0;
    }
    return CheckDriveLetter(path[0], win32::ACCESS_READ_WRITE);
}

int CheckDriveLetter(char letter, int accessMode)
{
    if (letter >= 'a' && letter <= 'z') {
        letter = static_cast<char>(letter - 'a' + 'A');
    }
    if (letter < 'A' || letter > 'Z') {
        return 0;
    }
    const char root[] = {letter, ':', '\\', '\0'};
    switch (win32::GetDriveTypeA(root)) {
    case win32::DRIVE_UNKNOWN:
    case win32::DRIVE_CDROM:
    case win32::DRIVE_RAMDISK:
        return 0;
    case win32::DRIVE_REMOVABLE:
    case win32::DRIVE_FIXED:
    case win32::DRIVE_REMOTE:
        return win32::_access(root, accessMode) == 0 ? 1 : 0;
    default:
        return 1;  // no root directory, and types beyond the known ones
    }
}
