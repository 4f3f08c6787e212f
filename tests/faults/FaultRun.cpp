/*
 * Starts the edition executables as child processes and waits for them under a deadline. Each
 * child gets the test's environment merged with the run's variables, one file for both standard
 * output and standard error, an optional file-size limit and the run folder as working directory.
 * StartProgram is the one path every start takes: Start hands back the running Child, while
 * RunComponent and LaunchComponent finish it at once, the latter through `mizunara launch`.
 * TranscriptPipe swaps a run's transcript for a FIFO that the test reads without blocking. The
 * remaining helpers inspect the messages and reports a run leaves behind.
 */
#include "tests/faults/FaultRun.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>  // not <chrono>: its micro sign has no code page 932 form
#include <algorithm>
#include <cstring>
#include <map>
#include <stdexcept>

#include "tests/support/PermissionsBind.h"

// The parent's own environment, copied in the Child constructor before the run's variables are
// laid over it.
extern char** environ;

using testsupport::U8;

namespace faults {

// SectionPrompts compares with ==, so these must equal the component's texts byte for byte, line
// breaks included.
const std::string kCompleted = U8(u8"消費税情報の出力が終了しました。\n\nアプリケーションを終了します。");
const std::string kIncomplete =
    U8(u8"消費税情報の出力が正しく終了しませんでした。\n\n出力されたファイルは不完全なため、使用できません。\n"
       u8"アプリケーションを終了します。");
const std::string kSystemPrompt = U8(u8"システム情報の出力に失敗しました。\n\n出力を続けますか？");
const std::string kBasicPrompt = U8(u8"基本情報の出力に失敗しました。\n\n出力を続けますか？");
const std::string kDataPrompt = U8(u8"連動情報の出力に失敗しました。\n\n出力を続けますか？");

Child::Child(const std::string& program, const std::vector<std::string>& args, const Environment& env,
             const std::string& workingDir, const std::string& outputFile, long fileSizeLimit,
             bool permissionsBind)
    : m_outputFile(outputFile)
{
    // Everything the child needs is prepared here: after fork it only calls
    // async-signal-safe functions.
    std::map<std::string, std::string> variables;
    // Entries without '=' are dropped; a name met twice keeps its last value.
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        const std::size_t equals = text.find('=');
        if (equals != std::string::npos) {
            variables[text.substr(0, equals)] = text.substr(equals + 1);
        }
    }
    // Run variables overwrite inherited ones of the same name, and within env a later pair wins
    // over an earlier one.
    for (const auto& [name, value] : env) {
        variables[name] = value;
    }
    std::vector<std::string> envText;
    // Built from the map, so the child's environment comes out sorted by name.
    for (const auto& [name, value] : variables) {
        envText.push_back(name + "=" + value);
    }
    std::vector<char*> envp;
    // envp and argv point into envText and argText, which must stay alive and unchanged until
    // execve; the child inherits this frame's copies.
    for (std::string& text : envText) {
        envp.push_back(text.data());
    }
    envp.push_back(nullptr);
    std::vector<std::string> argText = {program};
    argText.insert(argText.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& text : argText) {
        argv.push_back(text.data());
    }
    argv.push_back(nullptr);

    // O_CLOEXEC keeps this descriptor out of later children, while dup2 in the child makes copies
    // without that flag, so stdout and stderr survive execve.
    const int out = open(outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (out < 0) {
        throw std::runtime_error("cannot create " + outputFile);
    }
    m_pid = fork();
    if (m_pid < 0) {
        close(out);
        throw std::runtime_error("fork failed");
    }
    // Child side: the exit codes tell the failed step apart: 125 dropping the permission override,
    // 126 chdir, 127 execve.
    if (m_pid == 0) {
        dup2(out, STDOUT_FILENO);
        dup2(out, STDERR_FILENO);
        // If /dev/null cannot be opened, stdin stays inherited from the test.
        const int devNull = open("/dev/null", O_RDONLY);
        if (devNull >= 0) {
            dup2(devNull, STDIN_FILENO);
        }
        // Soft and hard limits are equal, so the child cannot raise them. A write past the limit
        // raises SIGXFSZ, or fails with EFBIG if that signal is ignored.
        if (fileSizeLimit >= 0) {
            const rlimit limit{static_cast<rlim_t>(fileSizeLimit), static_cast<rlim_t>(fileSizeLimit)};
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        if (permissionsBind && !testsupport::DropPermissionOverride()) {
            _exit(125);
        }
        if (chdir(workingDir.c_str()) != 0) {
            _exit(126);
        }
        execve(program.c_str(), argv.data(), envp.data());
        _exit(127);
    }
    close(out);
}

// Only a child not yet reaped by Finish is killed, and waitpid reaps it so no zombie remains.
Child::~Child()
{
    if (m_pid > 0) {
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
    }
}

// Polls with WNOHANG every 5 ms, calling whileWaiting between polls and once more after the end,
// so a callback such as TranscriptPipe::Drain sees the last output. On timeout the child is killed
// and reaped and exitCode is left at its default. A signal gives 128 plus its number, e.g. SIGKILL
// 9 gives 137.
testsupport::ProcessResult Child::Finish(int timeoutSeconds, const std::function<void()>& whileWaiting)
{
    testsupport::ProcessResult result;
    // Already finished or never started: a default result, and the output file is not read.
    if (m_pid <= 0) {
        return result;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    int status = 0;
    bool ended = false;
    while (!ended) {
        const pid_t done = waitpid(m_pid, &status, WNOHANG);
        if (done == m_pid) {
            ended = true;
        } else if (std::chrono::steady_clock::now() >= deadline) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, &status, 0);
            break;
        } else {
            if (whileWaiting) {
                whileWaiting();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    // Cleared before anything else so the destructor never signals a reaped pid that the system
    // may have reused.
    m_pid = -1;
    if (whileWaiting) {
        whileWaiting();
    }
    if (ended && WIFEXITED(status)) {
        result.exitCode = WEXITSTATUS(status);
    } else if (ended && WIFSIGNALED(status)) {
        result.output = "(ended by signal " + std::to_string(WTERMSIG(status)) + ")\n";
        result.exitCode = 128 + WTERMSIG(status);
    } else {
        result.output = "(still running after " + std::to_string(timeoutSeconds) + " s: killed)\n";
    }
    result.output += testsupport::ReadFile(m_outputFile);
    return result;
}

// /proc/<pid>/syscall starts with the blocking call's number followed by a blank. The blank is
// compared too, so 7 does not match 72, and an unreadable file gives false.
bool Child::WaitsInSystemCall(long number) const
{
    const std::string text = testsupport::ReadFile("/proc/" + std::to_string(m_pid) + "/syscall");
    return !text.empty() && text.compare(0, std::to_string(number).size() + 1, std::to_string(number) + " ") == 0;
}

TranscriptPipe::TranscriptPipe(const std::string& hostPath, int capacity) : m_path(hostPath)
{
    // Removes a file left from an earlier run; otherwise mkfifo would fail on the existing name.
    unlink(hostPath.c_str());
    if (mkfifo(hostPath.c_str(), 0600) != 0) {
        throw std::runtime_error("cannot make the pipe " + hostPath);
    }
    // Read and write access: opening never waits, and the run's opens find a reader.
    m_fd = open(hostPath.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (m_fd < 0) {
        throw std::runtime_error("cannot open the pipe " + hostPath);
    }
    // The result is not checked and the kernel may round the size. LeaveRoom therefore reads the
    // real size back rather than relying on capacity.
    if (capacity > 0) {
        fcntl(m_fd, F_SETPIPE_SZ, capacity);
    }
}

// Drains first, then unlinks the FIFO before writing, so WriteFile creates a regular file holding
// everything read instead of writing into the pipe.
TranscriptPipe::~TranscriptPipe()
{
    Drain();
    close(m_fd);
    unlink(m_path.c_str());
    testsupport::WriteFile(m_path, m_lines);
}

// For example, a 65536-byte pipe with room 100 gets 65436 '#' bytes. The descriptor is
// nonblocking, so fewer may be written, and m_filler records the count actually written so Drain
// drops exactly those.
void TranscriptPipe::LeaveRoom(int room)
{
    const int size = fcntl(m_fd, F_GETPIPE_SZ);
    const std::string filler(static_cast<std::size_t>(size - room), '#');
    const ssize_t written = write(m_fd, filler.data(), filler.size());
    m_filler = written > 0 ? static_cast<int>(written) : 0;
}

// Reads until read returns -1 (empty nonblocking pipe) or 0. The filler went in first, so it is
// skipped from the front: with m_filler 5000, a first read of 4096 is dropped whole, leaving 904
// to skip in the next read.
void TranscriptPipe::Drain()
{
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(m_fd, buffer, sizeof buffer);
        if (n <= 0) {
            return;
        }
        std::size_t skip = 0;
        if (m_filler > 0) {
            skip = std::min<std::size_t>(static_cast<std::size_t>(m_filler), static_cast<std::size_t>(n));
            m_filler -= static_cast<int>(skip);
        }
        m_lines.append(buffer + skip, static_cast<std::size_t>(n) - skip);
    }
}

// extra is appended after the base pairs; Child's map lets the later pair win, so extra replaces a
// base variable of the same name.
Environment RunEnvironment(const ComponentRun& run, const Environment& extra)
{
    Environment env = {{"LEDGER_DB", run.Ledger()},
                       {"TAXBRIDGE_UI", "memory"},
                       {"TAXBRIDGE_ANSWERS", run.Host("answers.txt")},
                       {"TAXBRIDGE_TRANSCRIPT", run.Host("transcript.jsonl")},
                       {"TAXBRIDGE_RUNTIME_DIR", run.Host("run")}};
    env.insert(env.end(), extra.begin(), extra.end());
    return env;
}

namespace {

// Counts starts across the whole test process, so each Child gets its own output file
// (output-1.txt, output-2.txt, ...) and none truncates another's.
int g_outputCount = 0;

std::unique_ptr<Child> StartProgram(ComponentRun& run, const std::string& program, const std::vector<std::string>& args,
                                    const RunOptions& options)
{
    const std::string output = run.Host("output-" + std::to_string(++g_outputCount) + ".txt");
    return std::make_unique<Child>(run.Host("bin/" + program), args, RunEnvironment(run, options.env), run.Host(""),
                                   output, options.fileSizeLimit, options.permissionsBind);
}

}  // namespace

// The caller owns a running process: it must call Finish, or the destructor kills it.
std::unique_ptr<Child> Start(ComponentRun& run, const std::string& edition, const std::vector<std::string>& args,
                             const RunOptions& options)
{
    return StartProgram(run, edition, args, options);
}

testsupport::ProcessResult RunComponent(ComponentRun& run, const std::string& edition, const std::vector<std::string>& args,
                               const RunOptions& options)
{
    // The temporary Child is destroyed right after Finish, which has already cleared its pid, so
    // the destructor kills nothing.
    return StartProgram(run, edition, args, options)->Finish(options.timeoutSeconds);
}

testsupport::ProcessResult LaunchComponent(ComponentRun& run, const std::string& edition, const std::vector<std::string>& args,
                                  const RunOptions& options)
{
    std::vector<std::string> all = {"launch", edition};
    all.insert(all.end(), args.begin(), args.end());
    return StartProgram(run, "mizunara", all, options)->Finish(options.timeoutSeconds);
}

bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

bool EndsWith(const std::string& text, const std::string& end)
{
    // The size test comes first so the subtraction cannot wrap around.
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

bool LooksComplete(const std::string& hostPath)
{
    // Requires CRLF after the end tag, so a file cut anywhere before its last two bytes fails.
    return testsupport::FileExists(hostPath) && EndsWith(testsupport::ReadFile(hostPath), "</REPORT>\r\n");
}

// Keeps the order of MessageTexts and drops every other message.
std::vector<std::string> SectionPrompts(const ComponentRun& run)
{
    std::vector<std::string> prompts;
    for (const std::string& text : run.MessageTexts()) {
        if (text == kSystemPrompt || text == kBasicPrompt || text == kDataPrompt) {
            prompts.push_back(text);
        }
    }
    return prompts;
}

// Splits on CRLF, so a report using bare LF is read as one line, and skips the XML declaration. A
// trailing CRLF adds no empty line, but an empty line inside the report fails. For example, "<A>x
// &amp; y</A>" passes, "<A>x & y</A>" fails, and a lone "<B>" or "</B>" passes because no end tag
// follows its first '>'.
bool TextsEscaped(const std::string& report, std::string* badLine)
{
    static const char* const kEntities[] = {"&amp;", "&lt;", "&gt;", "&quot;", "&apos;"};
    std::size_t start = 0;
    while (start < report.size()) {
        std::size_t end = report.find("\r\n", start);
        if (end == std::string::npos) {
            end = report.size();
        }
        const std::string line = report.substr(start, end - start);
        start = end + 2;
        if (line.compare(0, 5, "<?xml") == 0) {
            continue;
        }
        // A line is TABs, a start tag, text and an end tag, or one tag alone.
        const std::size_t open = line.find('<');
        const std::size_t close = line.find('>');
        const std::size_t endTag = line.rfind("</");
        bool good = open != std::string::npos && close != std::string::npos && EndsWith(line, ">");
        if (good && endTag != std::string::npos && endTag > close) {
            const std::string text = line.substr(close + 1, endTag - close - 1);
            good = text.find_first_of("<>") == std::string::npos;
            // Checks each '&' against the five entities and stops at the first that matches none.
            for (std::size_t amp = text.find('&'); good && amp != std::string::npos; amp = text.find('&', amp + 1)) {
                bool entity = false;
                for (const char* e : kEntities) {
                    entity = entity || text.compare(amp, std::strlen(e), e) == 0;
                }
                good = entity;
            }
        }
        if (!good) {
            *badLine = line;
            return false;
        }
    }
    return true;
}

// Matches only the exact "<name>" form, so an element with attributes is not found. The value is
// returned raw, without resolving entities, and a missing end tag also gives "(none)".
std::string ElementValue(const std::string& report, const std::string& name)
{
    const std::string open = "<" + name + ">";
    const std::size_t begin = report.find(open);
    if (begin == std::string::npos) {
        return "(none)";
    }
    const std::size_t valueStart = begin + open.size();
    const std::size_t end = report.find("</" + name + ">", valueStart);
    return end == std::string::npos ? "(none)" : report.substr(valueStart, end - valueStart);
}

bool RunningAsRoot()
{
    return geteuid() == 0;
}

// Root ignores permission bits, hence the /proc path; others get a folder of mode 0555, whose
// mkdir result is ignored, so an existing folder is used as it is.
std::string UnwritableReportPath(const ComponentRun& run)
{
    if (RunningAsRoot()) {
        return "Z:\\proc\\taxbridge-report.xml";
    }
    mkdir(run.Host("unwritable").c_str(), 0555);
    return run.Windows("unwritable\\taxbridge-report.xml");
}

}  // namespace faults
