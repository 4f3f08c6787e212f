// Path operations on Windows paths in code page 932. Every operation treats
// a double-byte character as one unit, so a second byte 0x5C is never taken
// for a backslash. Each returns nonzero for success (or yes), 0 otherwise.
// Paths are strings, so nothing overflows; the 260-character limit of a
// Windows folder path is kept as a length check.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Size of a Windows path area: 260 characters and the terminator.
constexpr std::size_t kPathBufferSize = 261;

// The byte at pos is the first or second byte of a double-byte character.
int IsDoubleByteAt(std::string_view text, std::size_t pos);
// Makes the path end with a backslash; fails for an empty path, for a path
// that ends with a lone lead byte, and when the backslash would not fit a
// buffer of bufferSize bytes.
int EnsureTrailingBackslash(std::string& path, std::size_t bufferSize);
// Replaces the path by its drive and directory, with a trailing backslash.
int FolderPartOf(std::string& path);
// The folder part of the path is an existing directory.
int FolderExists(const std::string& path);
// Creates every missing level of the folder; a failure removes the levels it
// created. Succeeds only when the folder exists at the end.
int CreateFolderChain(const std::string& folder);
// Removes the levels of failedFolder below baseFolder, deepest first.
int RemoveCreatedFolders(const std::string& failedFolder, const std::string& baseFolder);
// No doubled backslash (after a network path's leading pair) and none of
// / : , ; * ? " > < | after the drive colon or the leading pair.
int HasValidCharacters(const std::string& path);
// The drive (or the network share) of the path is usable for reading and writing.
int IsValidDrive(const std::string& path);
// The drive of a letter passes the drive-type and access checks with the mode.
int CheckDriveLetter(char letter, int accessMode);
