/*
 * Builds the plain lines that tell a windowless run's outcome and writes them to standard error in
 * one piece.
 */
#include "platform/Console.h"

#include <unistd.h>

#include <cstdio>

namespace platform {

void SayOnConsole(std::string_view lines)
{
    // One write, so the lines of a child and of its launcher never mix.
    std::fflush(stderr);
    // write may take fewer bytes than asked, so the loop goes on from where it stopped. An error
    // or a zero-byte write ends it silently.
    for (std::size_t done = 0; done < lines.size();) {
        const ssize_t written = write(STDERR_FILENO, lines.data() + done, lines.size() - done);
        if (written <= 0) {
            return;
        }
        done += static_cast<std::size_t>(written);
    }
}

std::string ConsoleLines(std::string_view headline, std::string_view detailUtf8)
{
    std::string lines = "TaxBridge: " + std::string(headline) + "\n";
    std::size_t pos = 0;
    while (pos < detailUtf8.size()) {
        const std::size_t end = detailUtf8.find('\n', pos);
        // A substr length of npos takes the rest of the text. The detail "a\n\nb" becomes "
        // a\n", "\n" and "    b\n"; a trailing line end adds no empty line.
        const std::string_view line = detailUtf8.substr(pos, end == std::string_view::npos ? end : end - pos);
        lines += line.empty() ? "\n" : "    " + std::string(line) + "\n";
        pos = end == std::string_view::npos ? detailUtf8.size() : end + 1;
    }
    return lines;
}

const char* RunResultMeaning(int result)
{
    // Any code other than 0, 1 or 2 reads as "unknown result".
    switch (result) {
    case 0:
        return "completed";
    case 1:
        return "not performed";
    case 2:
        return "failed";
    default:
        return "unknown result";
    }
}

}  // namespace platform
