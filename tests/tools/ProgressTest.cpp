// Long commands show their progress on a terminal and nothing of it when
// their output goes to a pipe or a file.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/TestSupport.h"

using testsupport::BinDir;
using testsupport::RunProcess;

namespace {

struct TerminalResult {
    // Stays -1 when setting up the pseudo-terminal fails or when the child ends by a signal.
    int exitCode = -1;
    std::string output;
};

// Runs mizunara with a pseudo-terminal as its standard input, output and error.
TerminalResult RunOnTerminal(const std::vector<std::string>& args)
{
    TerminalResult result;
    // O_NOCTTY keeps the master from becoming the test process's controlling terminal.
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    // On any failure here the result has exit code -1 and empty output, which fails the caller's
    // expectations.
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
        return result;
    }
    // The slave's name is copied into a string before fork, because the child opens the slave by
    // that name.
    const std::string slaveName = ptsname(master);
    const std::string program = BinDir() + "/mizunara";
    // The argv pointers borrow from program and args, which stay alive until execv; the const_cast
    // is needed because execv takes char* arrays.
    std::vector<char*> argv = {const_cast<char*>(program.c_str())};
    for (const std::string& arg : args) {
        argv.push_back(const_cast<char*>(arg.c_str()));
    }
    argv.push_back(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        // setsid makes the child a session leader with no controlling terminal. Opening the slave
        // then makes it the child's terminal, so descriptors 0, 1 and 2 all report a terminal.
        setsid();
        const int slave = open(slaveName.c_str(), O_RDWR);
        dup2(slave, 0);
        dup2(slave, 1);
        dup2(slave, 2);
        // Only the parent keeps the master, so the parent's read ends once the child and its
        // descendants have closed the slave.
        close(master);
        execv(program.c_str(), argv.data());
        // Reached only if execv fails; _exit skips the exit handlers and the test state copied
        // from the parent.
        _exit(127);
    }
    char buffer[4096];
    for (;;) {
        // The parent reads while the child runs, so a full pseudo-terminal buffer does not block
        // the child.
        const ssize_t n = read(master, buffer, sizeof buffer);
        if (n > 0) {
            result.output.append(buffer, static_cast<std::size_t>(n));
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            break;  // EIO: the child closed the terminal
        }
    }
    int status = 0;
    // The wait comes after the read loop, when the child has closed the terminal, and it reaps the
    // child.
    waitpid(child, &status, 0);
    close(master);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

TEST(Progress, ShownOnATerminalOnly)
{
    testsupport::ScratchDir dir;
    std::string csv = "line_no,date\n";
    // 20000 lines, numbered 1001 to 21000, make the import large enough for the count in the done
    // message to be checked exactly.
    for (int i = 1; i <= 20000; ++i) {
        csv += std::to_string(1000 + i) + ",20250410\n";  // after the sample's lines
    }
    testsupport::WriteFile(dir / "journal.csv", csv);
    const struct {
        const char* name;
        std::vector<std::string> prepare;  // run first, on no terminal
        std::vector<std::string> args;
        const char* progress;
        const char* done;
    } cases[] = {
        {"generate", {}, {"ledger", "generate", "DIR/g.db", "--lines", "20000"}, "generating", "created the ledger"},
        {"import-journal",
         {"ledger", "create", "DIR/s.db", "--sample", "corporation"},
         {"ledger", "import-journal", "DIR/s.db", "C2025", "DIR/journal.csv"},
         "reading",
         "imported 20000 journal lines"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case runs twice, once on a pseudo-terminal and once through RunProcess, with the
        // same arguments.
        for (bool terminal : {true, false}) {
            // Any argument that starts with DIR/ is mapped into the scratch directory, e.g.
            // "DIR/g.db" becomes dir / "g.db".
            const auto resolve = [&](std::vector<std::string> args) {
                for (std::string& arg : args) {
                    if (arg.rfind("DIR/", 0) == 0) {
                        arg = dir / arg.substr(4);
                    }
                }
                return args;
            };
            // The files of the previous pass are removed, so generate and create never meet an
            // existing ledger.
            std::remove((dir / "g.db").c_str());
            std::remove((dir / "s.db").c_str());
            if (!c.prepare.empty()) {
                ASSERT_EQ(RunProcess(BinDir() + "/mizunara", resolve(c.prepare)).exitCode, 0);
            }
            std::string output;
            int exitCode = -1;
            if (terminal) {
                const TerminalResult run = RunOnTerminal(resolve(c.args));
                output = run.output;
                exitCode = run.exitCode;
            } else {
                const auto run = RunProcess(BinDir() + "/mizunara", resolve(c.args));
                output = run.output;
                exitCode = run.exitCode;
            }
            EXPECT_EQ(exitCode, 0) << output;
            EXPECT_NE(output.find(c.done), std::string::npos) << output;
            // Progress counts as shown only when a carriage return is directly followed by the
            // progress word, i.e. a line that is redrawn in place.
            const bool shown = output.find(std::string("\r") + c.progress) != std::string::npos;
            EXPECT_EQ(shown, terminal) << (terminal ? "on a terminal: " : "on a pipe: ") << output;
            // rfind takes the last erase-to-end-of-line sequence, so even the final redraw must be
            // cleared before the done message.
            if (terminal) {
                // The line is cleared before the command's own output.
                EXPECT_LT(output.rfind("\033[K"), output.find(c.done)) << output;
            }
        }
    }
}

}  // namespace
