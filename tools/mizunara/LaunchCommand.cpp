#include "tools/mizunara/LaunchCommand.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/LauncherWindow.h"
#include "platform/Process.h"
#include "tools/mizunara/LaunchSummary.h"

namespace {

constexpr unsigned kDefaultMessage = 0x8001;  // an application-defined message number
constexpr int kNoNotification = 2;            // a run that posted nothing has not completed

struct LaunchOptions {
    std::string edition;
    std::string output;
    std::string message = std::to_string(kDefaultMessage);
    std::string function = "1";
};

constexpr const char* kUsage =
    "usage: mizunara launch EDITION [--output PATH] [--message N] [--function N]\n"
    "  Starts the component as the accounting application does: creates a\n"
    "  launching window, starts EDITION with the launch string\n"
    "  \"WINDOW,MESSAGE,FUNCTION,OUTPUT\", prints every call the component makes\n"
    "  on the window, and ends with a summary of the run (result, conditions,\n"
    "  report file or the last message). Exits with the result code posted:\n"
    "  0 completed, 1 not performed, 2 failed (also when nothing was posted).\n"
    "  EDITION     TaxBridgePlus, TaxBridgeStd or TaxBridgeWing\n"
    "  --output    the prescribed output path (Windows form, e.g. Z:\\tmp\\r.xml);\n"
    "              the dialog then offers no other\n"
    "  --message   the message number the component posts at its end (default 32769)\n"
    "  --function  the function id it posts back as the word parameter and writes\n"
    "              into the report's FUNCTIONID (default 1)\n"
    "  The run reads LEDGER_DB, TAXBRIDGE_ANSWERS, TAXBRIDGE_TRANSCRIPT and the\n"
    "  other variables of README.md.\n"
    "example:\n"
    "  LEDGER_DB=out/ledger.db TAXBRIDGE_ANSWERS=out/answers.txt mizunara launch TaxBridgePlus\n";

bool ParseOptions(int argc, char** argv, LaunchOptions& options)
{
    if (argc < 2) {
        return false;
    }
    options.edition = argv[1];
    if (options.edition != "TaxBridgePlus" && options.edition != "TaxBridgeStd" &&
        options.edition != "TaxBridgeWing") {
        std::fprintf(stderr, "mizunara launch: unknown edition '%s'\n", argv[1]);
        return false;
    }
    for (int i = 2; i < argc; ++i) {
        const std::string name = argv[i];
        if (i + 1 >= argc) {
            std::fprintf(stderr, "mizunara launch: %s needs a value\n", name.c_str());
            return false;
        }
        const std::string value = argv[++i];
        if (name == "--output") {
            options.output = value;
        } else if (name == "--message") {
            options.message = value;
        } else if (name == "--function") {
            options.function = value;
        } else {
            std::fprintf(stderr, "mizunara launch: unknown option '%s'\n", name.c_str());
            return false;
        }
    }
    return true;
}

// The folder of this tool; the component's executables lie beside it.
std::string OwnFolder()
{
    char path[4096] = {};
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    std::string folder(path, n > 0 ? static_cast<std::size_t>(n) : 0);
    const std::size_t slash = folder.rfind('/');
    return slash == std::string::npos ? std::string(".") : folder.substr(0, slash);
}

bool AsksForHelp(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            return true;
        }
    }
    return false;
}

// The transcript the summary is read from: the one the environment names,
// else one of the launch's own (named to the run through the environment).
struct RunTranscript {
    std::string path;   // empty when there is none
    bool own = false;   // made for this launch, removed after
    off_t start = 0;    // where this run's lines begin
};

RunTranscript OpenRunTranscript()
{
    RunTranscript transcript;
    const char* named = std::getenv("TAXBRIDGE_TRANSCRIPT");
    transcript.path = named != nullptr ? named : "";
    if (transcript.path.empty()) {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/mizunara-XXXXXX";
        const int fd = mkstemp(pattern.data());
        if (fd >= 0) {
            close(fd);
            transcript.path = pattern;
            transcript.own = true;
            setenv("TAXBRIDGE_TRANSCRIPT", transcript.path.c_str(), 1);
        }
    }
    struct stat before {};
    if (!transcript.path.empty() && stat(transcript.path.c_str(), &before) == 0) {
        transcript.start = before.st_size;
    }
    return transcript;
}

// The lines the run appended; a transcript of the launch's own is removed.
std::string TakeRunLines(const RunTranscript& transcript)
{
    if (transcript.path.empty()) {
        return "";
    }
    std::ifstream in(transcript.path, std::ios::binary);
    in.seekg(transcript.start);
    std::ostringstream content;
    content << in.rdbuf();
    if (transcript.own) {
        unsetenv("TAXBRIDGE_TRANSCRIPT");
        std::remove(transcript.path.c_str());
    }
    return content.str();
}

// Starts the edition with the launch string as its one argument; the child's
// id, or -1 when no process could be made.
pid_t StartEdition(const std::string& program, const std::string& launch)
{
    const pid_t child = fork();
    if (child < 0) {
        std::perror("mizunara launch: fork");
        return -1;
    }
    if (child == 0) {
        execl(program.c_str(), program.c_str(), launch.c_str(), static_cast<char*>(nullptr));
        std::perror("mizunara launch: exec");
        _exit(127);
    }
    return child;
}

// Prints each call the run makes on the launching window until the child
// has ended and its last datagrams have been taken; the result it posted
// (kNoNotification when it posted nothing).
int RelayWindowCalls(platform::LauncherWindow& window, pid_t child)
{
    bool notified = false;
    int result = kNoNotification;
    bool exited = false;
    int status = 0;
    for (;;) {
        const auto call = window.Receive(exited ? 0 : 100);
        if (call) {
            std::printf("%s hwnd=%u message=%u wParam=%d lParam=%d\n", call->call.c_str(), window.Handle(),
                        call->message, call->wParam, call->lParam);
            std::fflush(stdout);
            if (call->call == "PostMessageA") {
                notified = true;
                result = call->lParam;
            }
            continue;
        }
        if (exited) {
            break;
        }
        if (waitpid(child, &status, WNOHANG) == child) {
            exited = true;
        }
    }
    if (!notified) {
        const int exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::printf("no notification received (the component exited with %d)\n", exitCode);
        return kNoNotification;
    }
    std::printf("result: %d\n", result);
    return result;
}

}  // namespace

int RunLaunchCommand(int argc, char** argv)
{
    if (AsksForHelp(argc, argv)) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    LaunchOptions options;
    if (!ParseOptions(argc, argv, options)) {
        std::fputs(kUsage, stderr);
        return 64;
    }
    // The summary comes from the lines the run appends to its transcript.
    const RunTranscript transcript = OpenRunTranscript();
    platform::LauncherWindow window;
    if (window.Handle() == 0) {
        std::fprintf(stderr, "mizunara launch: cannot create the launching window: %s\n", window.Problem().c_str());
        return 70;
    }
    // The accounting application passes one launch string; the component
    // joins its arguments with blanks, so one argument carries it whole.
    const std::string launch = std::to_string(window.Handle()) + "," + options.message + "," + options.function +
                               "," + options.output;
    const std::string program = OwnFolder() + "/" + options.edition;
    std::printf("launch: %s %s\n", program.c_str(), launch.c_str());
    std::fflush(stdout);
    const pid_t child = StartEdition(program, launch);
    if (child < 0) {
        return 70;
    }
    const int result = RelayWindowCalls(window, child);
    std::fputs(SummarizeLaunch(TakeRunLines(transcript), result).c_str(), stdout);
    return result;
}
