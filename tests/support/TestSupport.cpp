/*
 * Provides scratch folders, environment overrides, file helpers, child-process runs and a
 * transcript reader for the tests. RunProcess forks, joins the child's standard output and error
 * in one pipe and reads it against a deadline; ReadTranscript parses each line as one flat JSON
 * object through ParseJsonString. ScratchDir and ScopedEnv undo their effect when destroyed, at
 * the end of the scope that holds them.
 */
#include "tests/support/TestSupport.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>  // not <chrono>: its micro sign has no code page 932 form
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <gtest/gtest.h>

extern char** environ;

namespace testsupport {

namespace fs = std::filesystem;

ScratchDir::ScratchDir()
{
    const char* tmp = std::getenv("TMPDIR");
    // An unset or empty TMPDIR falls back to /tmp; mkdtemp replaces the XXXXXX in place, which is
    // why it writes through pattern.data().
    std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/taxbridge-test-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot create a scratch folder");
    }
    m_path = pattern;
}

ScratchDir::~ScratchDir()
{
    // Errors are collected here rather than thrown, so the destructor cannot throw while a failing
    // test unwinds.
    std::error_code ignored;
    // Folders made read-only by a test must not keep their content alive.
    for (auto it = fs::recursive_directory_iterator(m_path, ignored); it != fs::recursive_directory_iterator();
         it.increment(ignored)) {
        // Each folder gets owner rights when it is visited, before the iterator descends into it,
        // so even a folder left with no permission bits can be listed and emptied.
        fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    }
    fs::remove_all(m_path, ignored);
}

ScopedEnv::ScopedEnv(const char* name, const char* value) : m_name(name)
{
    if (const char* old = std::getenv(name)) {
        m_hadValue = true;
        // Copied, since the pointer getenv returns may not stay valid after the setenv below.
        m_oldValue = old;
    }
    if (value != nullptr) {
        setenv(name, value, 1);
    } else {
        unsetenv(name);
    }
}

ScopedEnv::~ScopedEnv()
{
    if (m_hadValue) {
        setenv(m_name.c_str(), m_oldValue.c_str(), 1);
    } else {
        unsetenv(m_name.c_str());
    }
}

std::string WindowsPath(const std::string& hostPath)
{
    // "/tmp/a" becomes "Z:\tmp\a".
    std::string path = "Z:" + hostPath;
    for (char& c : path) {
        if (c == '/') {
            c = '\\';
        }
    }
    return path;
}

void WriteFile(const std::string& hostPath, const std::string& content)
{
    std::ofstream out(hostPath, std::ios::binary | std::ios::trunc);
    out << content;
    // Checked after writing, so both a failed open and a failed write throw.
    if (!out) {
        throw std::runtime_error("cannot write " + hostPath);
    }
}

std::string ReadFile(const std::string& hostPath)
{
    std::ifstream in(hostPath, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

bool FileExists(const std::string& hostPath)
{
    return access(hostPath.c_str(), F_OK) == 0;
}

void CopyFile(const std::string& from, const std::string& to)
{
    fs::copy_file(from, to, fs::copy_options::overwrite_existing);
    // The copy also takes the source's permission bits, so a read-only file stays read-only.
    fs::permissions(to, fs::status(from).permissions());
}

ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& args,
                         const std::vector<std::pair<std::string, std::string>>& env,
                         const std::string& workingDir, int timeoutSeconds)
{
    int pipeFds[2];
    if (pipe(pipeFds) != 0) {
        throw std::runtime_error("pipe failed");
    }
    const pid_t pid = fork();
    if (pid < 0) {
        throw std::runtime_error("fork failed");
    }
    if (pid == 0) {
        // Standard output and standard error share the write end, so output holds both in the
        // order the child wrote them.
        dup2(pipeFds[1], STDOUT_FILENO);
        dup2(pipeFds[1], STDERR_FILENO);
        close(pipeFds[0]);
        close(pipeFds[1]);
        // With standard input from /dev/null, any read the child makes ends at once.
        int devNull = open("/dev/null", O_RDONLY);
        if (devNull >= 0) {
            dup2(devNull, STDIN_FILENO);
        }
        // Set only in the child after fork; execv passes the changed environment on, and the test
        // process keeps its own.
        for (const auto& [name, value] : env) {
            setenv(name.c_str(), value.c_str(), 1);
        }
        if (!workingDir.empty() && chdir(workingDir.c_str()) != 0) {
            // 126 and 127 follow the shell's codes for a program that could not run and one that
            // could not be started.
            _exit(126);
        }
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(program.c_str()));
        for (const std::string& arg : args) {
            argv.push_back(const_cast<char*>(arg.c_str()));
        }
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    // The parent's copy of the write end must be closed, or read would never see end of file.
    close(pipeFds[1]);
    ProcessResult result;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    bool timedOut = false;
    char buffer[4096];
    for (;;) {
        // Each wait is bounded by the time left; with timeoutSeconds = 60 and 59.5 s gone, poll
        // waits at most 500 ms.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            timedOut = true;
            kill(pid, SIGKILL);
            break;
        }
        pollfd fd{pipeFds[0], POLLIN, 0};
        const int ready = poll(&fd, 1, static_cast<int>(left.count()));
        if (ready > 0) {
            const ssize_t n = read(pipeFds[0], buffer, sizeof buffer);
            // End of file (0) comes once every holder of the write end has closed it.
            if (n <= 0) {
                break;
            }
            result.output.append(buffer, static_cast<std::size_t>(n));
        }
    }
    close(pipeFds[0]);
    int status = 0;
    // Reaps the child, after a kill too.
    waitpid(pid, &status, 0);
    // exitCode stays -1 after a timeout or when a signal ended the child.
    if (!timedOut && WIFEXITED(status)) {
        result.exitCode = WEXITSTATUS(status);
    }
    return result;
}

namespace {

// Reads one JSON string starting at the opening quote; returns it unescaped.
std::string ParseJsonString(const std::string& line, std::size_t& pos)
{
    std::string out;
    ++pos;  // opening quote
    while (pos < line.size() && line[pos] != '"') {
        char c = line[pos++];
        if (c != '\\') {
            out += c;
            continue;
        }
        const char e = line[pos++];
        switch (e) {
        case 'n': out += '\n'; break;
        case 't': out += '\t'; break;
        case 'r': out += '\r'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'u': {
            const unsigned code = static_cast<unsigned>(std::stoul(line.substr(pos, 4), nullptr, 16));
            pos += 4;
            if (code < 0x80) {
                out += static_cast<char>(code);
            } else if (code < 0x800) {
                out += static_cast<char>(0xC0 | (code >> 6));
                out += static_cast<char>(0x80 | (code & 0x3F));
            } else {
                out += static_cast<char>(0xE0 | (code >> 12));
                out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
                out += static_cast<char>(0x80 | (code & 0x3F));
            }
            break;
        }
        default: out += e; break;
        }
    }
    // Leaves pos just past the closing quote for the caller.
    ++pos;  // closing quote
    return out;
}

}  // namespace

std::vector<TranscriptEntry> ReadTranscript(const std::string& hostPath)
{
    std::vector<TranscriptEntry> entries;
    std::ifstream in(hostPath, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        TranscriptEntry entry;
        // Lines without an opening brace are skipped.
        std::size_t pos = line.find('{');
        if (pos == std::string::npos) {
            continue;
        }
        ++pos;
        while (pos < line.size()) {
            while (pos < line.size() && (line[pos] == ' ' || line[pos] == ',')) {
                ++pos;
            }
            if (pos >= line.size() || line[pos] == '}') {
                break;
            }
            const std::string key = ParseJsonString(line, pos);
            while (pos < line.size() && (line[pos] == ' ' || line[pos] == ':')) {
                ++pos;
            }
            std::string value;
            // Quoted values are unescaped; anything else, such as a number or true, is kept as its
            // raw text up to the next comma or brace, so "n": 12 gives "12".
            if (pos < line.size() && line[pos] == '"') {
                value = ParseJsonString(line, pos);
            } else {
                while (pos < line.size() && line[pos] != ',' && line[pos] != '}') {
                    value += line[pos++];
                }
            }
            // A repeated key keeps its last value.
            entry[key] = value;
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

void ExecSql(const std::string& dbPath, const std::string& sql)
{
    sqlite3* db = nullptr;
    // An ASSERT here ends only this helper, not the calling test.
    ASSERT_EQ(sqlite3_open(dbPath.c_str(), &db), SQLITE_OK) << dbPath;
    char* error = nullptr;
    // sqlite3_exec runs each semicolon-separated statement in sql in turn, stopping at the first
    // error.
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
    // Copied before sqlite3_free releases the message.
    const std::string message = error != nullptr ? error : "";
    sqlite3_free(error);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << message << "\n" << sql;
}

std::string BinDir()
{
    // A macro the build defines.
    return TAXBRIDGE_BIN_DIR;
}

}  // namespace testsupport
