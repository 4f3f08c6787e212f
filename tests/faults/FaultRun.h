// Runs of the edition executables under faults: started in a ComponentRun's
// folder with extra environment, an optional file-size limit and a time
// limit, plus the checks that every fault run shares (the run ended by
// itself, and no file that looks like a whole report unless it completed).
#pragma once

#include <sys/types.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tests/app/ComponentRun.h"

namespace faults {

using Environment = std::vector<std::pair<std::string, std::string>>;

// Every run ends well within this; a run still going then is killed and
// counts as a hang (exit code -1).
constexpr int kRunSeconds = 15;

// UTF-8 texts the user sees.
extern const std::string kCompleted;
extern const std::string kIncomplete;
extern const std::string kSystemPrompt;
extern const std::string kBasicPrompt;
extern const std::string kDataPrompt;

struct RunOptions {
    Environment env;             // added to (or replacing) the run's environment
    long fileSizeLimit = -1;     // RLIMIT_FSIZE of the run in bytes; -1: none
    int timeoutSeconds = kRunSeconds;
    bool permissionsBind = false;  // file permissions bind the run, even as root
};

// One started process; its output goes to a file. The destructor kills a
// process that is still running.
class Child {
public:
    Child(const std::string& program, const std::vector<std::string>& args, const Environment& env,
          const std::string& workingDir, const std::string& outputFile, long fileSizeLimit = -1,
          bool permissionsBind = false);
    ~Child();
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    pid_t Pid() const { return m_pid; }
    // Waits for the end (killing the process after timeoutSeconds, exit code
    // -1); the output is standard output and standard error together.
    // whileWaiting, when given, is called every few milliseconds meanwhile.
    testsupport::ProcessResult Finish(int timeoutSeconds = kRunSeconds,
                                      const std::function<void()>& whileWaiting = {});
    // True while the process waits inside the system call with this number.
    bool WaitsInSystemCall(long number) const;

private:
    pid_t m_pid = -1;
    std::string m_outputFile;
};

// A named pipe in place of a run's transcript file, read by the test while
// the run goes on: a pipe is not limited by the run's file-size limit, and
// a small pipe lets the test hold the run at a chosen transcript line. The
// destructor leaves the lines read as the regular transcript file.
class TranscriptPipe {
public:
    // capacity: the pipe's size in bytes (0: the system's default).
    explicit TranscriptPipe(const std::string& hostPath, int capacity = 0);
    ~TranscriptPipe();
    TranscriptPipe(const TranscriptPipe&) = delete;
    TranscriptPipe& operator=(const TranscriptPipe&) = delete;

    // Fills the pipe so that only `room` more bytes fit.
    void LeaveRoom(int room);
    // Reads what the run has written so far (the filling is dropped).
    void Drain();
    const std::string& Lines() const { return m_lines; }

private:
    std::string m_path;
    int m_fd = -1;
    int m_filler = 0;  // filling bytes still in the pipe
    std::string m_lines;
};

// The environment of a ComponentRun's runs with the additions applied.
Environment RunEnvironment(const ComponentRun& run, const Environment& extra = {});

// Starts the edition executable (or `mizunara launch`) in the run's folder.
std::unique_ptr<Child> Start(ComponentRun& run, const std::string& edition, const std::vector<std::string>& args = {},
                             const RunOptions& options = {});
testsupport::ProcessResult RunComponent(ComponentRun& run, const std::string& edition,
                               const std::vector<std::string>& args = {}, const RunOptions& options = {});
testsupport::ProcessResult LaunchComponent(ComponentRun& run, const std::string& edition,
                                  const std::vector<std::string>& args, const RunOptions& options = {});

bool Contains(const std::string& text, const std::string& part);
bool EndsWith(const std::string& text, const std::string& end);
// The file exists and ends like a whole report (the end tag of REPORT).
bool LooksComplete(const std::string& hostPath);
// The section prompts shown, in order.
std::vector<std::string> SectionPrompts(const ComponentRun& run);
// The XML lines of a report are well-formed line by line: text between the
// tags holds no '<' or '>', and every '&' starts one of the five entities.
bool TextsEscaped(const std::string& report, std::string* badLine);
// The value of the first element with this name in the report, or "(none)".
std::string ElementValue(const std::string& report, const std::string& name);

bool RunningAsRoot();

// A report path (Windows form) in a folder where no file can be made and
// whose drive passes the drive check: under /proc for root, which may write
// anywhere else; a folder of the run without write permission for others.
std::string UnwritableReportPath(const ComponentRun& run);

}  // namespace faults
