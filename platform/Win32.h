// The small Win32 surface the component relies on, implemented on POSIX.
//
// Every path and text here is code page 932 (Shift_JIS) bytes in Windows
// form ("C:\folder\file.xml", "\\server\share\file.xml"). Windows paths are
// mapped to host paths through the drive map (DriveMap.h); conversion to the
// host's UTF-8 happens inside these functions and nowhere else.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace win32 {

using BOOL = int;
using DWORD = std::uint32_t;
using UINT = std::uint32_t;
using WPARAM = std::uint32_t;
using LPARAM = std::int32_t;
// A window handle is a plain number; 0 is no window.
using HWND = std::uint32_t;

constexpr BOOL TRUE = 1;
constexpr BOOL FALSE = 0;
constexpr std::size_t MAX_PATH = 260;

// Drive types answered by GetDriveTypeA.
constexpr UINT DRIVE_UNKNOWN = 0;
constexpr UINT DRIVE_NO_ROOT_DIR = 1;
constexpr UINT DRIVE_REMOVABLE = 2;
constexpr UINT DRIVE_FIXED = 3;
constexpr UINT DRIVE_REMOTE = 4;
constexpr UINT DRIVE_CDROM = 5;
constexpr UINT DRIVE_RAMDISK = 6;

// Access modes of _access.
constexpr int ACCESS_EXIST = 0;
constexpr int ACCESS_WRITE = 2;
constexpr int ACCESS_READ = 4;
constexpr int ACCESS_READ_WRITE = 6;

// Message box styles (the values Windows uses).
constexpr UINT MB_OK = 0x00;
constexpr UINT MB_YESNO = 0x04;
constexpr UINT MB_ICONQUESTION = 0x20;
constexpr UINT MB_ICONWARNING = 0x30;
constexpr UINT MB_ICONINFORMATION = 0x40;
constexpr UINT MB_ICONERROR = 0x10;
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// --- Files and folders -------------------------------------------------

// Drive type of a root such as "C:\" ("\\server\share\" for a mapped share),
// as the drive map gives it (whether the folder exists or not); null asks
// for the current directory's drive. Anything but a root: DRIVE_NO_ROOT_DIR.
UINT GetDriveTypeA(const char* rootPath);
// 0 when the path exists and allows the mode (ACCESS_*), else -1. As on
// Windows, a folder allows every mode: only its existence is asked. Paths
// that the drive map cannot place (unmapped drive, a name with / or another
// character Windows forbids) exist nowhere, here and in the calls below.
int _access(const char* path, int mode);
BOOL PathIsDirectoryA(const char* path);
BOOL PathFileExistsA(const char* path);
BOOL CreateDirectoryA(const char* path, void* securityAttributes);
BOOL RemoveDirectoryA(const char* path);
BOOL DeleteFileA(const char* path);
// Cuts the path to its root ("C:\", "\\server\share"); FALSE (path unchanged)
// when it has none. Only these two forms are roots; "\\server" alone is not.
BOOL PathStripToRootA(char* path);
// Pointer just past the root inside path ("C:\", "\\server\share\"), or
// nullptr when there is no root.
const char* PathSkipRootA(const char* path);
// The C runtime's path splitter; any output may be null. Buffers are
// _MAX_DRIVE (3), _MAX_DIR (256), _MAX_FNAME (256), _MAX_EXT (256) bytes; a
// longer part is cut at a character boundary. Like the C runtime it splits
// at '/' as well as at '\' (never at a second byte 5C).
void _splitpath(const char* path, char* drive, char* dir, char* fname, char* ext);
constexpr std::size_t _MAX_DRIVE = 3;
constexpr std::size_t _MAX_DIR = 256;
constexpr std::size_t _MAX_FNAME = 256;
constexpr std::size_t _MAX_EXT = 256;
// Windows form of $TMPDIR (or /tmp), with a trailing backslash. Returns the
// length written, or the size needed (terminator included) when the buffer
// is too small, 0 when the drive map covers neither folder.
DWORD GetTempPathA(DWORD bufferLength, char* buffer);
// Windows form of the current directory, same returns; 0 when not covered.
DWORD GetCurrentDirectoryA(DWORD bufferLength, char* buffer);
BOOL SetCurrentDirectoryA(const char* path);

// The profile reader: copies the value of key in section, or the default
// when the file, the section or the key is missing (a key with an empty value
// gives the empty text). Section and key names ignore letter case; blanks
// around names and values and quotes around a whole value are dropped; lines
// end with LF or CR LF; ';' starts a comment line. Returns the number of
// bytes copied, without the terminator; a value is cut to size - 1 bytes at
// a character boundary. A relative file name is taken from the current
// directory. Listing sections or keys (null section or key) is not supported:
// the result is empty.
DWORD GetPrivateProfileStringA(const char* section, const char* key, const char* defaultValue,
                               char* returned, DWORD size, const char* fileName);

// --- Windows of other processes ------------------------------------------

// Each call sends one datagram to the window's socket (format and runtime
// folder in LauncherWindow.h); a handle without a socket, or whose socket
// nobody reads any more, is a window that no longer exists and the call
// fails quietly. wParam travels as the signed 32-bit value of its bits.
BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
BOOL EnableWindow(HWND window, BOOL enable);
BOOL SetForegroundWindow(HWND window);
BOOL IsWindow(HWND window);

}  // namespace win32
