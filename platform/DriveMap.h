// Windows paths on the host's file system, the way Wine maps them: each drive
// letter names a host folder and a drive type, and each "\\server\share"
// names a host folder.
//
// The default map has Z: on "/" and C: on $HOME, both fixed. The variable
// TAXBRIDGE_DRIVES changes it: entries separated by ';', each either
//   X=/host/folder[:type]            type: fixed (default), removable,
//                                          remote, optical, ramdisk
//   \\server\share=/host/folder      a network share (drive type remote)
//   X=                               removes the letter from the map
// e.g. "C=/srv/c:fixed;D=/media/cd:optical;\\nas\tax=/srv/tax". Entries
// replace or add to the default map; a malformed entry is reported on stderr
// once and skipped. A letter that is not mapped has no root directory.
//
// Windows paths are code page 932; host paths are UTF-8. Drive letters,
// server and share names match without regard to case; the folders and
// files below them are the host's and match case-sensitively.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Win32.h"

namespace platform {

class DriveMap {
public:
    struct Drive {
        char letter = 'C';                   // upper case
        std::string hostRoot;                // absolute, no trailing '/' (except "/")
        win32::UINT type = win32::DRIVE_FIXED;
    };
    struct Share {
        std::string server;                  // UTF-8, as written
        std::string share;
        std::string hostRoot;
    };

    // Z: on "/" and C: on $HOME (when HOME is set), both fixed.
    static DriveMap Default();
    // The default map changed by the entries of spec (the format above).
    // Malformed entries are skipped and described in *errors when given.
    static DriveMap Parse(std::string_view spec, std::vector<std::string>* errors = nullptr);
    // The map in force now: Default() changed by TAXBRIDGE_DRIVES. Read anew
    // on every call, so a changed variable takes effect at once.
    static DriveMap Current();

    const Drive* FindDrive(char letter) const;
    const Share* FindShare(std::string_view server, std::string_view share) const;
    // Drive type of a letter; DRIVE_NO_ROOT_DIR when it is not mapped.
    win32::UINT DriveType(char letter) const;

    // Host path (UTF-8) of a Windows path (code page 932). "X:\a", "X:a",
    // "\a", "a" and "\\server\share\a" are understood; relative forms resolve
    // against windowsCurrentDir (the Windows form of the current directory),
    // "." and ".." are resolved and never climb above the root; a final
    // backslash below the root becomes a final '/'. nullopt when
    // the drive or share is not mapped, when a character has no UTF-8 form,
    // or when a name holds a character Windows forbids in names, '/' included.
    std::optional<std::string> ToHost(std::string_view windowsPath, std::string_view windowsCurrentDir) const;
    // Windows form (code page 932) of an absolute host path, under the
    // mapping with the longest matching root (drives before shares when two
    // roots are equal). Roots end with a backslash ("C:\", "\\nas\tax\"),
    // other folders do not. nullopt when no mapping covers the path or a name
    // has no Windows form (it holds a backslash or has no Shift_JIS form).
    std::optional<std::string> ToWindows(std::string_view hostPath) const;

    const std::vector<Drive>& Drives() const { return m_drives; }
    const std::vector<Share>& Shares() const { return m_shares; }

private:
    void SetDrive(Drive drive);
    void RemoveDrive(char letter);
    void SetShare(Share share);

    std::vector<Drive> m_drives;  // sorted by letter
    std::vector<Share> m_shares;
};

// Host path of a Windows path under the current map and current directory.
std::optional<std::string> HostPathOf(std::string_view windowsPath);
// Windows form of a host path under the current map; a relative host path
// is taken relative to the current directory.
std::optional<std::string> WindowsPathOf(std::string_view hostPath);
// Windows form of the current directory; nullopt when the map does not cover it.
std::optional<std::string> WindowsCurrentDirectory();

}  // namespace platform
