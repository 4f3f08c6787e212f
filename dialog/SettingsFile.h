// The settings file: per user and company data, the conditions of the last
// completed run, one line each:
//
//   KEY VALUE\n   with KEY = "%s/%d/%d:" (user id, selection numbers 1 and 2)
//                 and VALUE = "%ld/%d/%d/%s" (mode, start month, end month,
//                 output path; the path is the rest of the line)
//
// Bytes are code page 932, lines end with a line feed. Only a line that
// begins with the key (at the start of the file or after a line feed)
// belongs to it. Decisions beyond the original sizes: files of any length,
// keys of any length (a user id has up to 64 bytes) and values of any length
// are read and written whole; a stored path longer than 260 bytes is not
// used (the line counts as not found). A user id that holds a colon or a
// line end, and an output path that holds a line end, are never stored or
// looked up: either could make one line pass for another (the user is told
// when the line is not written). A settings file that is a symbolic link is
// neither read nor written through, nor replaced (the user is told when the
// line is not written). Writing rewrites
// the file through a temporary file and a rename under an exclusive lock, so
// neither a crash nor a concurrent run loses other lines; when the file
// cannot be read, locked or replaced, nothing is written and other lines stay
// as they are.
#pragma once

#include <cstdint>
#include <string>

class SettingsFile {
public:
    // folder: Windows form, expected to end with a backslash (one is added
    // when missing; a folder cut after a lead byte is not used); fileName:
    // the edition's settings file name.
    SettingsFile(std::string folder, std::string fileName, std::string userId, std::int32_t selectedNo1,
                 std::int32_t selectedNo2);

    // "USER/NO1/NO2:".
    std::string Key() const;
    // Folder + file name.
    std::string FilePath() const;

    // 1 with the four outputs when the key's line exists and has three
    // slashes in its value, else 0 with the outputs untouched.
    int Read(std::int16_t* startMonth, std::int16_t* endMonth, std::string* outputPath, std::int32_t* mode) const;
    // Replaces the key's line (every line that begins with the key) by a new
    // last line; a missing folder is created. 1 on success, 0 when the folder
    // or the file is not available (nothing written). When the line is not
    // written for a reason the user can act on (a user id with a colon, a
    // settings file that is a symbolic link), *refusal (when given) receives
    // the message to show; other failures stay silent.
    int Write(std::int16_t startMonth, std::int16_t endMonth, const std::string& outputPath, std::int32_t mode,
              std::string* refusal = nullptr) const;

private:
    // The user id can make a key of its own line (no colon, no line end).
    bool KeyStorable() const;

    std::string m_strFolder;
    std::string m_strFileName;
    std::string m_strUserId;
    std::int32_t m_nSelectedNo1;
    std::int32_t m_nSelectedNo2;
};
