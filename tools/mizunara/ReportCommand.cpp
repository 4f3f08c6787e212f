/*
 * Implements `mizunara report`: show renders one report file as terminal text or as an HTML page,
 * and --check validates any number of files and lists each deviation with its file and line. Both
 * read the file whole through ReadWholeFile and give the bytes to report::ReadReport. The
 * resulting ReportReading drives the rendering in ReportView and also the exit status, which is
 * kExitFailure whenever a file cannot be read or does not follow the format.
 */
#include "tools/mizunara/ReportCommand.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "report/ReportCheck.h"
#include "tools/mizunara/ExitCodes.h"
#include "tools/mizunara/ReportView.h"

namespace {

using mizunara::kExitFailure;
using mizunara::kExitUsage;

void PrintReportUsage(std::FILE* out)
{
    std::fputs(
        "usage:\n"
        "  mizunara report show FILE [--html OUT.html]\n"
        "      shows a report file as a person reads it: SYSTEM and BASIC with their\n"
        "      meaning, the DATA groups as tables with the rates as columns; with\n"
        "      --html, writes the same as one self-contained page to OUT.html\n"
        "  mizunara report --check FILE...\n"
        "      checks each file against the report format (declaration, Shift_JIS,\n"
        "      CR LF, TAB levels, every element in its order, value forms) and lists\n"
        "      each deviation with its line\n"
        "  Both exit with 0 when every file follows the format, 1 when one does not.\n"
        "example:\n"
        "  mizunara report show out/report.xml --html out/report.html\n",
        out);
}

// Binary mode keeps the bytes exactly, CR LF line ends and Shift_JIS included, since the format
// check judges both. It returns nullopt when the file cannot be opened or the read goes bad. An
// empty file gives an empty string.
std::optional<std::string> ReadWholeFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (in.bad()) {
        return std::nullopt;
    }
    return bytes.str();
}

int RunShow(int argc, char** argv)
{
    // argv[0] is "show".
    std::string file;
    std::string html;
    // The first plain argument is the report, and --html takes the next argument as the page.
    // --help exits 0 at once, even after other arguments.
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--html") {
            if (i + 1 >= argc) {
                std::fputs("mizunara report show: --html needs the name of the page to write\n", stderr);
                return kExitUsage;
            }
            html = argv[++i];
        } else if (arg == "--help" || arg == "-h") {
            PrintReportUsage(stdout);
            return 0;
        } else if (!arg.empty() && arg.front() == '-') {
            std::fprintf(stderr, "mizunara report show: unknown option %s\n", argv[i]);
            PrintReportUsage(stderr);
            return kExitUsage;
        } else if (file.empty()) {
            file = argv[i];
        } else {
            std::fprintf(stderr, "mizunara report show: only one report may be named (%s)\n", argv[i]);
            return kExitUsage;
        }
    }
    if (file.empty()) {
        std::fputs("mizunara report show: the report file is missing\n", stderr);
        PrintReportUsage(stderr);
        return kExitUsage;
    }
    const std::optional<std::string> bytes = ReadWholeFile(file);
    if (!bytes) {
        std::fprintf(stderr, "mizunara report show: cannot read %s\n", file.c_str());
        return kExitFailure;
    }
    const report::ReportReading reading = report::ReadReport(*bytes);
    if (html.empty()) {
        std::fputs(ReportAsText(reading, file).c_str(), stdout);
    } else {
        // trunc replaces an existing page. Closing before the stream is tested makes the check
        // cover the open, the write and the final flush.
        std::ofstream out(html, std::ios::binary | std::ios::trunc);
        out << ReportAsHtml(reading, file);
        out.close();
        if (!out) {
            std::fprintf(stderr, "mizunara report show: cannot write %s\n", html.c_str());
            return kExitFailure;
        }
        std::printf("wrote %s\n", html.c_str());
    }
    // The report is shown or written even when it deviates from the format, and the exit code
    // still reports the deviation.
    return reading.Valid() ? 0 : kExitFailure;
}

int RunCheck(int argc, char** argv)
{
    // argv[0] is "--check".
    if (argc < 2) {
        std::fputs("mizunara report --check: name at least one report file\n", stderr);
        PrintReportUsage(stderr);
        return kExitUsage;
    }
    // status stays kExitFailure once any file fails. The loop goes on, so every named file is
    // reported.
    int status = 0;
    for (int i = 1; i < argc; ++i) {
        const std::optional<std::string> bytes = ReadWholeFile(argv[i]);
        if (!bytes) {
            std::fprintf(stderr, "%s: cannot read the file\n", argv[i]);
            status = kExitFailure;
            continue;
        }
        const report::ReportReading reading = report::ReadReport(*bytes);
        if (reading.Valid()) {
            std::printf("%s: follows the report format (%d lines)\n", argv[i], reading.lineCount);
            continue;
        }
        status = kExitFailure;
        std::printf("%s: %zu deviations from the report format\n", argv[i], reading.violations.size());
        for (const report::ReportViolation& violation : reading.violations) {
            // Each deviation is printed on its own line as FILE:LINE: text.
            std::printf("%s:%d: %s\n", argv[i], violation.line, violation.text.c_str());
        }
    }
    return status;
}

}  // namespace

int RunReportCommand(int argc, char** argv)
{
    if (argc < 2) {
        PrintReportUsage(stderr);
        return kExitUsage;
    }
    const std::string_view command = argv[1];
    if (command == "show") {
        return RunShow(argc - 1, argv + 1);
    }
    // The check is reached both as --check, the form the usage names, and as plain check.
    if (command == "--check" || command == "check") {
        return RunCheck(argc - 1, argv + 1);
    }
    if (command == "--help" || command == "-h" || command == "help") {
        PrintReportUsage(stdout);
        return 0;
    }
    std::fprintf(stderr, "mizunara report: unknown command %s\n", argv[1]);
    PrintReportUsage(stderr);
    return kExitUsage;
}
