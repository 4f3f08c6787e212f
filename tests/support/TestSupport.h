// Helpers for tests that drive the component as its users do: scratch
// folders, environment variables, child processes and the transcript.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

// A fresh folder under $TMPDIR, removed with its content on destruction.
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const std::string& Path() const { return m_path; }
    // Host path of a name inside the folder.
    std::string operator/(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

// Sets an environment variable for the lifetime of the object (unset with a
// null value) and restores the earlier value afterwards.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value);
    ScopedEnv(const char* name, const std::string& value) : ScopedEnv(name, value.c_str()) {}
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string m_name;
    bool m_hadValue = false;
    std::string m_oldValue;
};

// Windows form of a host path under the default drive map (Z: is /).
std::string WindowsPath(const std::string& hostPath);

void WriteFile(const std::string& hostPath, const std::string& content);
std::string ReadFile(const std::string& hostPath);
bool FileExists(const std::string& hostPath);
void CopyFile(const std::string& from, const std::string& to);

struct ProcessResult {
    int exitCode = -1;      // -1 when it did not end by itself within the time limit
    std::string output;     // standard output and standard error together
};

// Runs a program with arguments and extra environment variables, in the
// given folder (empty: the current one), ending it after timeoutSeconds.
ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& args,
                         const std::vector<std::pair<std::string, std::string>>& env = {},
                         const std::string& workingDir = "", int timeoutSeconds = 60);

// One transcript line: its fields, numbers as their decimal text.
using TranscriptEntry = std::map<std::string, std::string>;
// The transcript's entries, in order; texts are UTF-8.
std::vector<TranscriptEntry> ReadTranscript(const std::string& hostPath);

// Runs SQL statements on a ledger file; fails the test on an error.
void ExecSql(const std::string& dbPath, const std::string& sql);

// Folder of the built executables.
std::string BinDir();

// A UTF-8 literal as a std::string (narrow literals are code page 932 here).
inline std::string U8(const char8_t* text)
{
    return reinterpret_cast<const char*>(text);
}

}  // namespace testsupport
