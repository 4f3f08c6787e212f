// Files, folders, drives and the current directory, through the drive map.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/Cp932.h"
#include "platform/DriveMap.h"
#include "platform/Win32.h"

namespace win32 {

namespace {

// Host path of a Windows path; errno is ENOENT when it has none.
std::optional<std::string> Host(const char* path)
{
    if (path == nullptr) {
        errno = EINVAL;
        return std::nullopt;
    }
    auto host = platform::HostPathOf(path);
    if (!host) {
        errno = ENOENT;
    }
    return host;
}

// Copies value with its terminator when it fits; returns the length copied,
// or the size needed (terminator included) when it does not.
DWORD CopyOut(const std::string& value, DWORD bufferLength, char* buffer)
{
    if (buffer == nullptr || value.size() >= bufferLength) {
        return static_cast<DWORD>(value.size() + 1);
    }
    std::memcpy(buffer, value.data(), value.size());
    buffer[value.size()] = '\0';
    return static_cast<DWORD>(value.size());
}

bool IsDriveLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

}  // namespace

UINT GetDriveTypeA(const char* rootPath)
{
    const platform::DriveMap map = platform::DriveMap::Current();
    std::string root;
    if (rootPath == nullptr) {
        const auto current = platform::WindowsCurrentDirectory();
        if (!current) {
            return DRIVE_NO_ROOT_DIR;
        }
        root = *current;
        char* copy = root.data();
        if (!PathStripToRootA(copy)) {
            return DRIVE_NO_ROOT_DIR;
        }
        root.resize(std::strlen(copy));
    } else {
        root = rootPath;
    }
    if ((root.size() == 2 || (root.size() == 3 && root[2] == '\\')) && IsDriveLetter(root[0]) && root[1] == ':') {
        return map.DriveType(root[0]);
    }
    if (root.size() > 2 && root[0] == '\\' && root[1] == '\\') {
        // "\\server\share" with or without its final backslash.
        const auto utf8 = cp932::ToUtf8(root);
        if (!utf8) {
            return DRIVE_NO_ROOT_DIR;
        }
        std::string_view rest = std::string_view(*utf8).substr(2);
        if (!rest.empty() && rest.back() == '\\') {
            rest.remove_suffix(1);
        }
        const std::size_t separator = rest.find('\\');
        if (separator == std::string_view::npos || rest.find('\\', separator + 1) != std::string_view::npos) {
            return DRIVE_NO_ROOT_DIR;
        }
        return map.FindShare(rest.substr(0, separator), rest.substr(separator + 1)) != nullptr ? DRIVE_REMOTE
                                                                                             : DRIVE_NO_ROOT_DIR;
    }
    return DRIVE_NO_ROOT_DIR;
}

int _access(const char* path, int mode)
{
    int hostMode = 0;
    switch (mode) {
    case ACCESS_EXIST: hostMode = F_OK; break;
    case ACCESS_WRITE: hostMode = W_OK; break;
    case ACCESS_READ: hostMode = R_OK; break;
    case ACCESS_READ_WRITE: hostMode = R_OK | W_OK; break;
    default: errno = EINVAL; return -1;
    }
    const auto host = Host(path);
    if (!host) {
        return -1;
    }
    // Windows consults the read-only attribute of files only: for a folder,
    // any mode asks whether it exists. A drive root the user cannot write to
    // (Z: on "/") still counts as a usable drive; writing into it fails later,
    // where the failure is reported.
    struct stat info {};
    if (stat(host->c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
        return 0;
    }
    return access(host->c_str(), hostMode) == 0 ? 0 : -1;
}

BOOL PathIsDirectoryA(const char* path)
{
    const auto host = Host(path);
    struct stat info {};
    return host && stat(host->c_str(), &info) == 0 && S_ISDIR(info.st_mode) ? TRUE : FALSE;
}

BOOL PathFileExistsA(const char* path)
{
    const auto host = Host(path);
    struct stat info {};
    return host && stat(host->c_str(), &info) == 0 ? TRUE : FALSE;
}

BOOL CreateDirectoryA(const char* path, void*)
{
    const auto host = Host(path);
    return host && mkdir(host->c_str(), 0777) == 0 ? TRUE : FALSE;
}

BOOL RemoveDirectoryA(const char* path)
{
    const auto host = Host(path);
    return host && rmdir(host->c_str()) == 0 ? TRUE : FALSE;
}

BOOL DeleteFileA(const char* path)
{
    const auto host = Host(path);
    struct stat info {};
    if (!host || lstat(host->c_str(), &info) != 0) {
        return FALSE;
    }
    if (S_ISDIR(info.st_mode)) {
        errno = EISDIR;
        return FALSE;
    }
    return unlink(host->c_str()) == 0 ? TRUE : FALSE;
}

DWORD GetTempPathA(DWORD bufferLength, char* buffer)
{
    const char* tmp = std::getenv("TMPDIR");
    auto folder = platform::WindowsPathOf(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp");
    if (!folder) {
        folder = platform::WindowsPathOf("/tmp");
    }
    if (!folder) {
        return 0;
    }
    if (folder->empty() || folder->back() != '\\' || cp932::IsDoubleByteAt(*folder, folder->size() - 1)) {
        *folder += '\\';
    }
    return CopyOut(*folder, bufferLength, buffer);
}

DWORD GetCurrentDirectoryA(DWORD bufferLength, char* buffer)
{
    const auto folder = platform::WindowsCurrentDirectory();
    return folder ? CopyOut(*folder, bufferLength, buffer) : 0;
}

BOOL SetCurrentDirectoryA(const char* path)
{
    const auto host = Host(path);
    return host && chdir(host->c_str()) == 0 ? TRUE : FALSE;
}

}  // namespace win32
