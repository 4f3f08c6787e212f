/*
 * Keeps a mutex-guarded list of host path names and answers whether a folder entry is one of them.
 * Only names are stored; device and inode numbers are read with stat and realpath at each check.
 * ProtectFile adds a path, its resolved path when that differs, and each name with every companion
 * suffix. IsProtectedEntry matches an entry by folder identity and name, by the resolved target,
 * or as a hard link of a regular file. IsProtectedFile turns a Windows path into those inputs.
 */
#include "platform/ProtectedFiles.h"

#include <limits.h>
#include <stdlib.h>

#include <mutex>
#include <vector>

#include "platform/DriveMap.h"
#include "platform/File.h"

namespace platform {

namespace {

std::mutex& RegistryMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::vector<std::string>& Registry()
{
    static std::vector<std::string> paths;
    return paths;
}

bool SameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The entry of path is (folder, name): its folder is the same directory and
// its name is the same.
bool SameEntry(const std::string& path, const struct stat& folder, std::string_view name)
{
    std::string protectedFolder;
    std::string protectedName;
    // The name is compared first, so the folder is stat'ed only for a matching name; stat follows
    // links, so the same folder reached through a linked folder still matches.
    SplitHostPath(path, protectedFolder, protectedName);
    if (protectedName != name) {
        return false;
    }
    struct stat info {};
    return stat(protectedFolder.c_str(), &info) == 0 && SameFile(info, folder);
}

}  // namespace

void ProtectFile(const std::string& hostPath, std::initializer_list<const char*> companionSuffixes)
{
    if (hostPath.empty()) {
        return;
    }
    std::vector<std::string> names = {hostPath};
    char resolved[PATH_MAX];
    // realpath succeeds only when the path exists then: /data/ledger.db linked to /srv/l.db with
    // suffix "-wal" registers /data/ledger.db, /data/ledger.db-wal, /srv/l.db and /srv/l.db-wal.
    if (realpath(hostPath.c_str(), resolved) != nullptr && hostPath != resolved) {
        names.push_back(resolved);
    }
    const std::lock_guard<std::mutex> lock(RegistryMutex());
    for (const std::string& name : names) {
        Registry().push_back(name);
        // Duplicates are not removed; a repeated call adds the entries again, which the lookups
        // tolerate because they stop at the first match.
        for (const char* suffix : companionSuffixes) {
            Registry().push_back(name + suffix);
        }
    }
}

void ClearProtectedFiles()
{
    const std::lock_guard<std::mutex> lock(RegistryMutex());
    Registry().clear();
}

bool IsProtectedEntry(const struct stat& folder, std::string_view name, const struct stat* entry)
{
    const std::lock_guard<std::mutex> lock(RegistryMutex());
    for (const std::string& path : Registry()) {
        // The entry as it was named, and the one it leads to when it is a link.
        if (SameEntry(path, folder, name)) {
            return true;
        }
        char resolved[PATH_MAX];
        // Resolved at each check, so a link created or retargeted after ProtectFile is followed as
        // it is now.
        if (realpath(path.c_str(), resolved) != nullptr && SameEntry(resolved, folder, name)) {
            return true;
        }
        // Another name (a hard link) of the protected file itself.
        struct stat file {};
        // entry comes from lstat, so a symbolic link entry is not matched by inode here; only a
        // regular file that shares the protected file's device and inode is.
        if (entry != nullptr && S_ISREG(entry->st_mode) && stat(path.c_str(), &file) == 0 && SameFile(file, *entry)) {
            return true;
        }
    }
    return false;
}

bool IsProtectedFile(const char* windowsPath)
{
    const auto host = windowsPath != nullptr ? HostPathOf(windowsPath) : std::nullopt;
    if (!host) {
        return false;
    }
    std::string folder;
    std::string name;
    SplitHostPath(*host, folder, name);
    struct stat folderInfo {};
    // A path with no name part, or whose folder is missing, is never protected.
    if (name.empty() || stat(folder.c_str(), &folderInfo) != 0) {
        return false;
    }
    struct stat entry {};
    // lstat does not follow a final link; when nothing is there, only the name checks apply.
    const bool exists = lstat(host->c_str(), &entry) == 0;
    return IsProtectedEntry(folderInfo, name, exists ? &entry : nullptr);
}

}  // namespace platform
