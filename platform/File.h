// A file object in the manner of MFC's CFile: raw bytes, no text translation,
// unbuffered (every Write reaches the operating system at once). Paths are
// Windows paths in code page 932, mapped through the drive map.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace platform {

// Raised by File::Read and File::Write when the operating system reports an
// error (disk full, device error, closed file).
class FileException : public std::runtime_error {
public:
    FileException(int osError, const std::string& what) : std::runtime_error(what), m_nOsError(osError) {}
    int m_nOsError;
};

class File {
public:
    enum OpenFlags : unsigned {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        // An advisory lock (flock) while open: a second shareExclusive open of
        // the file fails with EBUSY; opens without it are not held off.
        shareExclusive = 0x0010,
        shareDenyNone = 0x0040,
        modeCreate = 0x1000,       // create, or truncate an existing file
        modeNoTruncate = 0x2000,   // with modeCreate: keep an existing file's content
        // With modeCreate | modeWrite: the content goes to a new temporary
        // file in the path's folder; Commit puts it in place of the path in
        // one step, and Close without Commit removes it, so the path keeps
        // its earlier file until the new one is whole. Only a regular file,
        // or nothing, may be at the path: a symbolic link (ELOOP), a folder
        // (EISDIR), a named pipe, a device or a socket (ENXIO) are refused,
        // and so is a protected file (EPERM, ProtectedFiles.h).
        modeReplace = 0x4000,
    };

    File() = default;
    ~File();
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    // Opens the file; false (with errno-style code in *osError) when it cannot.
    // A directory is never opened (EISDIR); a path with no host form gives ENOENT.
    // An open for writing never follows a symbolic link at the path (ELOOP).
    bool Open(const char* windowsPath, unsigned flags, int* osError = nullptr);
    // Reads up to count bytes; returns the number read (0 at the end).
    std::size_t Read(void* buffer, std::size_t count);
    // Writes all bytes or throws FileException.
    void Write(const void* buffer, std::size_t count);
    std::uint64_t GetLength() const;
    void SeekToEnd();
    // Closes the file; harmless when it is not open. Never throws: every
    // write has already reached the operating system.
    void Close();
    bool IsOpen() const { return m_fd >= 0; }
    // modeReplace: makes the written content the file at the path (flushed
    // to the disk first) and closes. False, with the temporary file removed
    // and the path untouched, when it cannot, or when something other than
    // a regular file or a protected file has come to the path meanwhile.
    // Without modeReplace it only closes.
    bool Commit(int* osError = nullptr);

private:
    bool OpenReplacement(const std::string& hostPath, int* osError);
    void DiscardReplacement();

    int m_fd = -1;
    // modeReplace: the folder, the file's name in it and the temporary name.
    int m_folderFd = -1;
    std::string m_strName;
    std::string m_strTempName;
};

// What is at a path, a final symbolic link not followed.
enum class PathKind { Missing, RegularFile, Folder, SymbolicLink, Other };
PathKind KindOfPath(const char* windowsPath);

// Whether the path names a regular file (not a device, a named pipe, a
// folder), after symbolic links.
bool IsRegularFile(const char* windowsPath);

// Reads a whole regular file into content; false when it is no regular file
// (a device, a named pipe, a folder) or cannot be opened or read. With
// followLink false, a symbolic link at the path is no regular file either.
bool ReadWholeFile(const char* windowsPath, std::string& content, bool followLink = true);

// Replaces the file's content in one step: writes a temporary file in the same
// folder and renames it over the file, so readers see the old or the new
// content, never a part. False (nothing changed) on any failure, and when
// anything but a regular file is at the path (a symbolic link included).
bool ReplaceFileContent(const char* windowsPath, const std::string& content);

// Temporary files of the replacements above are named
// ".<name>.tmp-<host>-<process id>-<counter>" (the name shortened to keep
// within the host's limit). Removes those of the name in the folder whose
// process on this host has ended; another run's live file is never touched.
void RemoveStaleTemporaryFiles(int folderFd, const std::string& name);

// An exclusive advisory lock held on a lock file beside the named file while
// the object lives (flock on "<file>.lock"; the lock file stays, because
// removing it would let a later run lock a new file while an earlier one
// still holds the old). A symbolic link as lock file is not used. Locked() is
// false when the lock file cannot be created or another holder keeps the
// lock longer than waitMilliseconds.
class FileLock {
public:
    explicit FileLock(const char* windowsPath, int waitMilliseconds = 10000);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    bool Locked() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

// Folder and name of a host path: "." for a bare name, "/" for a file at
// the root.
void SplitHostPath(const std::string& path, std::string& folder, std::string& name);

}  // namespace platform
