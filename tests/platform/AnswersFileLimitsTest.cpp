// The answers file never grows without bound: over-long lines and files,
// and devices that never end, stop the run with a message naming the line.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/memory/AnswersFile.h"
#include "tests/support/TestSupport.h"

using platform::AnswersFile;
using platform::AnswersFileError;

namespace {

constexpr std::size_t kLine = AnswersFile::kMaxLineBytes;
constexpr std::size_t kFile = AnswersFile::kMaxFileBytes;

// A "set" line of exactly `bytes` bytes, newline not counted.
std::string SetLineOf(std::size_t bytes)
{
    const std::string head = "set 1014 ";
    return head + std::string(bytes - head.size(), 'a');
}

// One action and then comment lines, exactly `bytes` bytes long.
std::string FileOfSize(std::size_t bytes)
{
    std::string content = "key Tab\n";
    while (content.size() < bytes) {
        const std::size_t line = std::min<std::size_t>(1024, bytes - content.size());
        content += line == 1 ? std::string("\n") : "#" + std::string(line - 2, '-') + "\n";
    }
    return content;
}

// "line N: " for the last line of content.
std::string LastLine(const std::string& content)
{
    return "line " + std::to_string(std::count(content.begin(), content.end(), '\n')) + ": ";
}

// The message of the error that parsing content raises, or "" when none.
std::string ParseError(const std::string& content)
{
    try {
        AnswersFile::Parse(content, "answers.txt");
    } catch (const AnswersFileError& error) {
        return error.what();
    }
    return "";
}

TEST(AnswersFileLimits, LongLinesAndLongFilesStopAtTheirLine)
{
    const struct {
        const char* name;
        std::string content;
        const char* error;  // part of the message; "" when the content is read
    } cases[] = {
        {"a line of the largest length is read", "key Tab\n" + SetLineOf(kLine) + "\n", ""},
        {"a line one byte longer", "key Tab\n" + SetLineOf(kLine + 1) + "\n", "line 2: the line is longer than"},
        {"an over-long last line without a newline", "key Tab\n# note\n" + std::string(kLine + 1, 'x'),
         "line 3: the line is longer than"},
        {"an over-long comment", "#" + std::string(kLine, '#') + "\n", "line 1: the line is longer than"},
        {"a file of the largest size is read", FileOfSize(kFile), ""},
        {"a file one byte longer", FileOfSize(kFile + 1), "the file is longer than"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string message = ParseError(c.content);
        if (*c.error == '\0') {
            EXPECT_EQ(message, "");
            continue;
        }
        EXPECT_NE(message.find("answers file answers.txt, "), std::string::npos) << message;
        EXPECT_NE(message.find(c.error), std::string::npos) << message;
        if (std::string(c.error).find("file is longer") != std::string::npos) {
            EXPECT_NE(message.find(LastLine(c.content)), std::string::npos) << message;
        }
        EXPECT_LT(message.size(), 200u) << "the line is not quoted";
    }
}

TEST(AnswersFileLimits, ADeviceThatNeverEndsIsReadNoFurtherThanTheLimit)
{
    try {
        AnswersFile::Load("/dev/zero");
        ADD_FAILURE() << "no error";
    } catch (const AnswersFileError& error) {
        const std::string message = error.what();
        EXPECT_NE(message.find("answers file /dev/zero, line 1: the line is longer than"), std::string::npos)
            << message;
    }
}

TEST(AnswersFileLimits, AFileOfTheLargestSizeIsLoaded)
{
    testsupport::ScratchDir dir;
    testsupport::WriteFile(dir / "answers.txt", FileOfSize(kFile));
    EXPECT_EQ(AnswersFile::Load(dir / "answers.txt").Remaining(), 1u);
    testsupport::WriteFile(dir / "answers.txt", FileOfSize(kFile + 1));
    EXPECT_THROW(AnswersFile::Load(dir / "answers.txt"), AnswersFileError);
}

}  // namespace
