/*
 * Maps between Windows paths and host paths through a table of drive letters and \\server\share
 * names, each bound to a host folder. The table starts as Z: on / and, when HOME is absolute, C:
 * on HOME. Parse then applies the semicolon-separated entries of the drives variable in order,
 * adding, replacing or (with an empty folder) removing bindings. ToHost converts code page 932 to
 * UTF-8, resolves the path lexically against the current directory and swaps its root for the
 * bound folder. ToWindows picks the binding whose folder is the longest component prefix and
 * converts back to code page 932. The free functions rebuild the map from the environment on every
 * call.
 */
#include "platform/DriveMap.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <set>

#include "platform/Cp932.h"

namespace platform {

namespace {

constexpr char kDrivesVariable[] = "TAXBRIDGE_DRIVES";

struct TypeName {
    std::string_view name;
    win32::UINT type;
};
constexpr TypeName kTypeNames[] = {
    {"fixed", win32::DRIVE_FIXED},     {"removable", win32::DRIVE_REMOVABLE}, {"remote", win32::DRIVE_REMOTE},
    {"optical", win32::DRIVE_CDROM},   {"ramdisk", win32::DRIVE_RAMDISK},
};

char UpperAscii(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

bool IsAsciiLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool EqualNoCase(std::string_view a, std::string_view b)
{
    // Case folding is ASCII only, so bytes above 0x7F in server or share names must match exactly.
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return UpperAscii(x) == UpperAscii(y); });
}

std::string_view Trim(std::string_view text)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && blank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

std::vector<std::string_view> Split(std::string_view text, char separator)
{
    // Empty parts are kept: "a;;b" gives three parts and "" gives one empty part. Callers skip or
    // reject the empty ones.
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) {
            return parts;
        }
        start = end + 1;
    }
}

// Names of an absolute host path, with "." and ".." resolved lexically.
std::vector<std::string> HostComponents(std::string_view hostPath)
{
    std::vector<std::string> names;
    for (std::string_view name : Split(hostPath, '/')) {
        if (name.empty() || name == ".") {
            continue;
        }
        if (name == "..") {
            // ".." at the root stays at the root, so "/a/../../b" gives just "b".
            if (!names.empty()) {
                names.pop_back();
            }
            continue;
        }
        names.emplace_back(name);
    }
    return names;
}

std::string JoinHost(const std::vector<std::string>& names)
{
    std::string path;
    for (const std::string& name : names) {
        path += '/';
        path += name;
    }
    // An empty list, such as from "/" or "/..", joins to "/".
    return path.empty() ? std::string("/") : path;
}

// A name Windows accepts in a path: no control characters, none of < > : " / | ? *.
bool IsValidWindowsName(std::string_view name)
{
    for (char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        // The backslash is refused too, so a host file name containing one has no Windows form.
        if (byte < 0x20 || std::string_view("<>:\"/|?*\\").find(c) != std::string_view::npos) {
            return false;
        }
    }
    return true;
}

// A Windows path taken apart (UTF-8): its root and the names below it.
struct WindowsParts {
    bool unc = false;
    char letter = 0;
    std::string server;
    std::string share;
    std::vector<std::string> names;
};

// Adds the backslash-separated names of text to parts, resolving "." and "..".
bool AppendNames(WindowsParts& parts, std::string_view text)
{
    for (std::string_view name : Split(text, '\\')) {
        if (name.empty() || name == ".") {
            continue;
        }
        if (!IsValidWindowsName(name)) {
            return false;
        }
        // ".." above the root is dropped, matching the host side.
        if (name == "..") {
            if (!parts.names.empty()) {
                parts.names.pop_back();
            }
            continue;
        }
        parts.names.emplace_back(name);
    }
    return true;
}

// Parses an absolute Windows path ("X:\..." or "\\server\share\...").
std::optional<WindowsParts> ParseAbsolute(std::string_view path)
{
    WindowsParts parts;
    if (path.size() >= 2 && path[0] == '\\' && path[1] == '\\') {
        const std::string_view rest = path.substr(2);
        const std::size_t serverEnd = rest.find('\\');
        // The server must be non-empty and followed by a backslash, so "\\srv" alone fails, while
        // "\\srv\share" parses with no names.
        if (serverEnd == std::string_view::npos || serverEnd == 0) {
            return std::nullopt;
        }
        const std::string_view server = rest.substr(0, serverEnd);
        std::string_view afterServer = rest.substr(serverEnd + 1);
        const std::size_t shareEnd = afterServer.find('\\');
        const std::string_view share = afterServer.substr(0, shareEnd);
        // "\\?\" and "\\.\" are device namespaces, not shares.
        if (share.empty() || server == "?" || server == "." || !IsValidWindowsName(server) ||
            !IsValidWindowsName(share)) {
            return std::nullopt;
        }
        parts.unc = true;
        parts.server = server;
        parts.share = share;
        if (shareEnd != std::string_view::npos && !AppendNames(parts, afterServer.substr(shareEnd + 1))) {
            return std::nullopt;
        }
        return parts;
    }
    // The backslash after the colon is required. "C:" and "C:foo" are relative and are left to
    // ParseWindowsPath.
    if (path.size() >= 3 && IsAsciiLetter(path[0]) && path[1] == ':' && path[2] == '\\') {
        parts.letter = UpperAscii(path[0]);
        if (!AppendNames(parts, path.substr(3))) {
            return std::nullopt;
        }
        return parts;
    }
    return std::nullopt;
}

// Parses any Windows path, completing relative forms from the current directory.
std::optional<WindowsParts> ParseWindowsPath(std::string_view path, std::string_view currentDir)
{
    if (path.empty()) {
        return std::nullopt;
    }
    if (auto absolute = ParseAbsolute(path)) {
        return absolute;
    }
    // A "\\" path that failed the absolute parse is never retried as a relative path.
    if (path.size() >= 2 && path[0] == '\\' && path[1] == '\\') {
        return std::nullopt;  // a malformed network path
    }
    // The current directory is usable only when it is itself absolute; otherwise base is empty.
    auto base = ParseAbsolute(currentDir);
    if (path.size() >= 2 && IsAsciiLetter(path[0]) && path[1] == ':') {
        // "X:name": relative to the current directory when it is on drive X,
        // else to the drive's root.
        const char letter = UpperAscii(path[0]);
        // For example, with current directory "D:\work", "D:data" gives D:\work\data, while
        // "C:data" gives C:\data.
        if (!base || base->unc || base->letter != letter) {
            base = WindowsParts{};
            base->letter = letter;
        }
        if (!AppendNames(*base, path.substr(2))) {
            return std::nullopt;
        }
        return base;
    }
    if (!base) {
        return std::nullopt;
    }
    if (path[0] == '\\') {
        // With current directory "\\srv\sh\a", "\b" gives \\srv\sh\b: the drive or share is kept
        // and its names are dropped.
        base->names.clear();  // the root of the current drive or share
    }
    if (!AppendNames(*base, path)) {
        return std::nullopt;
    }
    return base;
}

bool IsPrefix(const std::vector<std::string>& root, const std::vector<std::string>& path)
{
    // Components are compared exactly, so host prefixes are case-sensitive.
    return root.size() <= path.size() && std::equal(root.begin(), root.end(), path.begin());
}

// root already ends with its backslash, and names are joined from index first on. The result is
// nullopt when a name has a character Windows refuses or has no code page 932 form.
std::optional<std::string> JoinWindows(std::string root, const std::vector<std::string>& names, std::size_t first)
{
    std::string utf8 = std::move(root);
    for (std::size_t i = first; i < names.size(); ++i) {
        if (!IsValidWindowsName(names[i])) {
            return std::nullopt;
        }
        if (i > first) {
            utf8 += '\\';
        }
        utf8 += names[i];
    }
    return cp932::FromUtf8(utf8);
}

std::optional<std::string> NormalizedHostRoot(std::string_view folder)
{
    if (folder.empty() || folder.front() != '/') {
        return std::nullopt;
    }
    // The folder is normalized so that ToWindows can match bindings component by component.
    return JoinHost(HostComponents(folder));
}

void ReportOnce(const std::string& spec, const std::vector<std::string>& errors)
{
    // Current runs on every conversion, so errors are reported once per distinct spec string for
    // the whole process. The mutex guards the shared set when calls come from several threads.
    static std::mutex lock;
    static std::set<std::string> reported;
    std::lock_guard<std::mutex> guard(lock);
    if (!reported.insert(spec).second) {
        return;
    }
    for (const std::string& error : errors) {
        std::fprintf(stderr, "%s: %s\n", kDrivesVariable, error.c_str());
    }
}

}  // namespace

DriveMap DriveMap::Default()
{
    DriveMap map;
    // With Z: bound to /, every absolute host path has some Windows form.
    map.SetDrive(Drive{'Z', "/", win32::DRIVE_FIXED});
    const char* home = std::getenv("HOME");
    if (home != nullptr) {
        if (auto root = NormalizedHostRoot(home)) {
            map.SetDrive(Drive{'C', *root, win32::DRIVE_FIXED});
        }
    }
    return map;
}

DriveMap DriveMap::Parse(std::string_view spec, std::vector<std::string>* errors)
{
    DriveMap map = Default();
    const auto fail = [errors](std::string_view entry, const char* why) {
        if (errors != nullptr) {
            errors->push_back("entry '" + std::string(entry) + "' skipped: " + why);
        }
    };
    for (std::string_view entry : Split(spec, ';')) {
        entry = Trim(entry);
        if (entry.empty()) {
            continue;
        }
        const std::size_t equals = entry.find('=');
        if (equals == std::string_view::npos) {
            fail(entry, "no '='");
            continue;
        }
        std::string_view name = Trim(entry.substr(0, equals));
        std::string_view folder = Trim(entry.substr(equals + 1));
        win32::UINT type = win32::DRIVE_FIXED;
        // A known type after the last ':' is split off: "/mnt/usb:removable" gives folder
        // "/mnt/usb" of type removable. An unknown suffix stays in the folder, so "/a:b" is a
        // fixed drive on "/a:b".
        const std::size_t colon = folder.rfind(':');
        if (colon != std::string_view::npos) {
            const std::string_view typeName = folder.substr(colon + 1);
            const auto known = std::find_if(std::begin(kTypeNames), std::end(kTypeNames),
                                            [typeName](const TypeName& t) { return t.name == typeName; });
            if (known != std::end(kTypeNames)) {
                type = known->type;
                folder = folder.substr(0, colon);
            }
        }
        std::optional<std::string> root;
        // An empty folder leaves root empty, which means the entry removes its binding.
        if (!folder.empty()) {
            root = NormalizedHostRoot(folder);
            if (!root) {
                fail(entry, "the folder is not an absolute path");
                continue;
            }
        }
        if (name.size() >= 2 && name[0] == '\\' && name[1] == '\\') {
            const auto parts = Split(name.substr(2), '\\');
            // Exactly server and share are needed: "\\srv\sh" passes and "\\srv\sh\x" fails. A
            // type suffix has no effect on shares.
            if (parts.size() != 2 || parts[0].empty() || parts[1].empty()) {
                fail(entry, "a share is written \\\\server\\share");
                continue;
            }
            if (!root) {
                map.m_shares.erase(std::remove_if(map.m_shares.begin(), map.m_shares.end(),
                                                  [&](const Share& s) {
                                                      return EqualNoCase(s.server, parts[0]) &&
                                                             EqualNoCase(s.share, parts[1]);
                                                  }),
                                   map.m_shares.end());
                continue;
            }
            map.SetShare(Share{std::string(parts[0]), std::string(parts[1]), *root});
            continue;
        }
        // "D:", "D" and "d" are all accepted. Later entries override earlier ones and the
        // defaults.
        if (name.size() == 2 && name[1] == ':') {
            name.remove_suffix(1);
        }
        if (name.size() != 1 || !IsAsciiLetter(name[0])) {
            fail(entry, "a drive is one letter A to Z");
            continue;
        }
        if (!root) {
            map.RemoveDrive(UpperAscii(name[0]));
            continue;
        }
        map.SetDrive(Drive{UpperAscii(name[0]), *root, type});
    }
    return map;
}

DriveMap DriveMap::Current()
{
    const char* spec = std::getenv(kDrivesVariable);
    if (spec == nullptr) {
        return Default();
    }
    std::vector<std::string> errors;
    DriveMap map = Parse(spec, &errors);
    if (!errors.empty()) {
        ReportOnce(spec, errors);
    }
    return map;
}

void DriveMap::SetDrive(Drive drive)
{
    // Removing the letter first and inserting before the first larger letter keeps m_drives sorted
    // with at most one entry per letter.
    RemoveDrive(drive.letter);
    const auto at = std::find_if(m_drives.begin(), m_drives.end(),
                                 [&](const Drive& d) { return d.letter > drive.letter; });
    m_drives.insert(at, std::move(drive));
}

void DriveMap::RemoveDrive(char letter)
{
    m_drives.erase(std::remove_if(m_drives.begin(), m_drives.end(), [letter](const Drive& d) { return d.letter == letter; }),
                   m_drives.end());
}

void DriveMap::SetShare(Share share)
{
    for (Share& existing : m_shares) {
        // Shares are unique by case-insensitive server and share. A replacement keeps its place in
        // the list but takes the new spelling.
        if (EqualNoCase(existing.server, share.server) && EqualNoCase(existing.share, share.share)) {
            existing = std::move(share);
            return;
        }
    }
    m_shares.push_back(std::move(share));
}

const DriveMap::Drive* DriveMap::FindDrive(char letter) const
{
    // Letters are stored upper case, so lookup ignores case.
    letter = UpperAscii(letter);
    for (const Drive& drive : m_drives) {
        if (drive.letter == letter) {
            return &drive;
        }
    }
    return nullptr;
}

const DriveMap::Share* DriveMap::FindShare(std::string_view server, std::string_view share) const
{
    for (const Share& entry : m_shares) {
        if (EqualNoCase(entry.server, server) && EqualNoCase(entry.share, share)) {
            return &entry;
        }
    }
    return nullptr;
}

win32::UINT DriveMap::DriveType(char letter) const
{
    const Drive* drive = FindDrive(letter);
    return drive != nullptr ? drive->type : win32::DRIVE_NO_ROOT_DIR;
}

std::optional<std::string> DriveMap::ToHost(std::string_view windowsPath, std::string_view windowsCurrentDir) const
{
    const auto path = cp932::ToUtf8(windowsPath);
    // If the current directory cannot be converted, it becomes empty. Relative forms then fail,
    // except "X:name", which falls back to the drive root.
    const auto currentDir = cp932::ToUtf8(windowsCurrentDir);
    if (!path) {
        return std::nullopt;
    }
    const auto parts = ParseWindowsPath(*path, currentDir.value_or(std::string()));
    if (!parts) {
        return std::nullopt;
    }
    std::string root;
    if (parts->unc) {
        const Share* share = FindShare(parts->server, parts->share);
        if (share == nullptr) {
            return std::nullopt;
        }
        root = share->hostRoot;
    } else {
        const Drive* drive = FindDrive(parts->letter);
        if (drive == nullptr) {
            return std::nullopt;
        }
        root = drive->hostRoot;
    }
    // Clearing "/" avoids a doubled slash: "Z:\tmp" gives "/tmp".
    if (root == "/") {
        root.clear();
    }
    for (const std::string& name : parts->names) {
        root += '/';
        root += name;
    }
    // A final backslash stays, so that the host too asks for a folder there.
    if (!parts->names.empty() && path->back() == '\\') {
        root += '/';
    }
    // A path with no names under a root bound to "/", such as "Z:\", gives "/".
    return root.empty() ? std::string("/") : root;
}

std::optional<std::string> DriveMap::ToWindows(std::string_view hostPath) const
{
    if (hostPath.empty() || hostPath.front() != '/') {
        return std::nullopt;
    }
    const std::vector<std::string> names = HostComponents(hostPath);
    const Drive* bestDrive = nullptr;
    const Share* bestShare = nullptr;
    std::size_t bestLength = 0;
    for (const Drive& drive : m_drives) {
        const auto root = HostComponents(drive.hostRoot);
        // The longest prefix wins, and a tie keeps the earlier drive, which is the lower letter.
        // With Z: on "/" and C: on "/home/u", "/home/u/x" gives C:\x.
        if (IsPrefix(root, names) && (bestDrive == nullptr || root.size() > bestLength)) {
            bestDrive = &drive;
            bestLength = root.size();
        }
    }
    for (const Share& share : m_shares) {
        const auto root = HostComponents(share.hostRoot);
        // A share replaces a drive only when its folder is strictly longer, so drives win ties.
        if (IsPrefix(root, names) && ((bestDrive == nullptr && bestShare == nullptr) || root.size() > bestLength)) {
            bestDrive = nullptr;
            bestShare = &share;
            bestLength = root.size();
        }
    }
    if (bestDrive != nullptr) {
        // Only the names below the matched folder are joined; "/" alone gives "Z:\".
        return JoinWindows(std::string(1, bestDrive->letter) + ":\\", names, bestLength);
    }
    if (bestShare != nullptr) {
        return JoinWindows("\\\\" + bestShare->server + "\\" + bestShare->share + "\\", names, bestLength);
    }
    return std::nullopt;
}

std::optional<std::string> WindowsCurrentDirectory()
{
    std::string buffer(4096, '\0');
    // On ERANGE the buffer doubles from 4096 bytes; the largest size tried is 2 MiB. Any other
    // error fails at once.
    while (getcwd(buffer.data(), buffer.size()) == nullptr) {
        if (errno != ERANGE || buffer.size() > (1u << 20)) {
            return std::nullopt;
        }
        buffer.resize(buffer.size() * 2);
    }
    // getcwd writes a NUL-terminated string, so the buffer is cut at the first NUL.
    buffer.resize(buffer.find('\0'));
    return DriveMap::Current().ToWindows(buffer);
}

std::optional<std::string> HostPathOf(std::string_view windowsPath)
{
    const DriveMap map = DriveMap::Current();
    // The current directory matters only for relative forms.
    const bool absolute = (windowsPath.size() >= 3 && IsAsciiLetter(windowsPath[0]) && windowsPath[1] == ':' &&
                           windowsPath[2] == '\\') ||
                          (windowsPath.size() >= 2 && windowsPath[0] == '\\' && windowsPath[1] == '\\');
    // These are the two absolute forms ParseAbsolute accepts, so getcwd is skipped for them.
    return map.ToHost(windowsPath, absolute ? std::string() : WindowsCurrentDirectory().value_or(std::string()));
}

std::optional<std::string> WindowsPathOf(std::string_view hostPath)
{
    if (!hostPath.empty() && hostPath.front() == '/') {
        return DriveMap::Current().ToWindows(hostPath);
    }
    char buffer[4096];
    // A host current directory longer than this buffer gives nullopt.
    if (getcwd(buffer, sizeof buffer) == nullptr) {
        return std::nullopt;
    }
    // A relative host path is joined to the host current directory; ToWindows then resolves any
    // "." and "..".
    return DriveMap::Current().ToWindows(std::string(buffer) + "/" + std::string(hostPath));
}

}  // namespace platform
