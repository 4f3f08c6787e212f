// Files that no output of the run may replace: the ledger the engine has
// open and its journal files, the shared settings file, the executable and
// the files beside it that the run reads. A file is known by identity, not
// by the text of its path: the folder (device and inode) and the name of its
// entry, and the device and inode of the file itself, so that a relative
// path, a linked folder or a second hard link to the same file is recognised
// as well. Names are host paths (UTF-8); identities are taken at each check,
// so a journal file the engine makes later is covered too.
#pragma once

#include <sys/stat.h>

#include <initializer_list>
#include <string>
#include <string_view>

namespace platform {

// Adds a file (absolute host path; it need not exist yet) and the files
// named by its name with each of the suffixes (a database's journal files),
// also beside the file a symbolic link at hostPath leads to, where such
// files are named after the link's target.
void ProtectFile(const std::string& hostPath, std::initializer_list<const char*> companionSuffixes = {});
// Forgets every protected file.
void ClearProtectedFiles();

// Whether the entry `name` of the folder whose identity is `folder` is a
// protected file. entry: what is at the entry now (not following a final
// symbolic link), or null when nothing is there.
bool IsProtectedEntry(const struct stat& folder, std::string_view name, const struct stat* entry);
// Whether the Windows path names a protected file; false when the path has
// no host form or its folder does not exist.
bool IsProtectedFile(const char* windowsPath);

}  // namespace platform
