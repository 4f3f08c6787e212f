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

}  // namespace

int RunLaunchCommand(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(kUsage, stdout);
            return 0;
        }
    }
    LaunchOptions options;
    if (!ParseOptions(argc, argv, options)) {
        std::fputs(kUsage, stderr);
        return 64;
    }
    // The summary comes from the lines the run appends to its transcript;
    // without one named, the run gets a transcript of its own for this.
    const char* named = std::getenv("TAXBRIDGE_TRANSCRIPT");
    std::string transcript = named != nullptr ? named : "";
    bool ownTranscript = false;
    if (transcript.empty()) {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/mizunara-XXXXXX";
        const int fd = mkstemp(pattern.data());
        if (fd >= 0) {
            close(fd);
            transcript = pattern;
            ownTranscript = true;
            setenv("TAXBRIDGE_TRANSCRIPT", transcript.c_str(), 1);
        }
    }
    struct stat before {};
    const off_t transcriptStart = !transcript.empty() && stat(transcript.c_str(), &before) == 0 ? before.st_size : 0;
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

    const pid_t child = fork();
    if (child < 0) {
        std::perror("mizunara launch: fork");
        return 70;
    }
    if (child == 0) {
        execl(program.c_str(), program.c_str(), launch.c_str(), static_cast<char*>(nullptr));
        std::perror("mizunara launch: exec");
        _exit(127);
    }

    bool notified = false;
    int result = kNoNotification;
    bool exited = false;
    int status = 0;
    // Read the window calls until the child has ended and its last datagrams
    // have been taken.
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
    const int exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (!notified) {
        std::printf("no notification received (the component exited with %d)\n", exitCode);
        result = kNoNotification;
    } else {
        std::printf("result: %d\n", result);
    }
    std::string lines;
    if (!transcript.empty()) {
        std::ifstream in(transcript, std::ios::binary);
        in.seekg(transcriptStart);
        std::ostringstream content;
        content << in.rdbuf();
        lines = content.str();
        if (ownTranscript) {
            unsetenv("TAXBRIDGE_TRANSCRIPT");
            std::remove(transcript.c_str());
        }
    }
    std::fputs(SummarizeLaunch(lines, result).c_str(), stdout);
    return result;
}
