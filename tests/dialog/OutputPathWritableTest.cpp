// A path the output-path validation accepts can be written, and writing it
// destroys nothing else: a file name too long for the host's file system, a
// directory, the ledger and the other files the run uses (by whatever name),
// a symbolic link and anything that is no regular file are refused, also
// when the launching application prescribed the path; a prescribed path
// that cannot be used fails the run.
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dialog/OutputPathValidation.h"
#include "platform/ProtectedFiles.h"
#include "platform/memory/MemoryDialogWindow.h"
#include "tests/dialog/DialogTestEnvironment.h"

namespace {

namespace fs = std::filesystem;
using dialogtest::U8;

constexpr platform::ControlTemplate kControls[] = {
    {IDC_OUTPUT_PATH, platform::ControlKind::Edit, "", 0, 0, 100, 10, platform::kStyleTabStop, 0},
};
constexpr platform::DialogTemplate kDialog = {
    130, "dialog", 100, 100, "font", 9, platform::kDialogModalFrame, kControls, std::size(kControls)};

std::string Kanji(int count)
{
    std::string name;
    for (int i = 0; i < count; ++i) {
        name += "漢";
    }
    return name;
}

class OutputPathWritableTest : public dialogtest::WindowsWorld {
protected:
    // Validates with the answers and returns the result; *message is the
    // last message this validation showed, if any (UTF-8).
    int Validate(const std::string& path, int prescribed, const std::string& answers, std::string* message)
    {
        fs::remove(m_dir / "transcript.jsonl");
        UseAnswers(answers);
        platform::MemoryDialogWindow dialog(kDialog, true);
        const int valid = ValidateOutputPath(dialog, path, prescribed);
        const std::vector<std::string> texts = MessageTexts();
        *message = texts.empty() ? std::string() : texts.back();
        if (valid == 0) {
            EXPECT_EQ(dialog.GetFocus(), IDC_OUTPUT_PATH);
        }
        return valid;
    }

    ~OutputPathWritableTest() override { platform::ClearProtectedFiles(); }
};

// The message of a refusal: the dialog's own instruction, or the end of the
// application for a prescribed path, which the user cannot change.
std::string Refusal(const char8_t* problem, const char8_t* instruction, int prescribed)
{
    return U8(problem) + "\n\n" + (prescribed != 0 ? U8(u8"アプリケーションを終了します。") : U8(instruction));
}

// A socket bound at the host path (a file system entry that is no file).
void BindSocket(const std::string& hostPath)
{
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(hostPath.size(), sizeof address.sun_path);
    std::memcpy(address.sun_path, hostPath.c_str(), hostPath.size() + 1);
    ASSERT_EQ(bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    close(fd);
}

TEST_F(OutputPathWritableTest, FileNameTooLongForTheHostIsRefusedUpFront)
{
    // A Japanese name of 100 characters is 200 bytes in the Windows path but
    // 300 bytes on the host, where a name has at most 255.
    struct Case {
        const char* name;
        std::string path;
        int valid;
    };
    const Case cases[] = {
        {"file name of 300 host bytes", "C:\\" + Kanji(100) + ".xml", 0},
        {"in a folder still to be created", "C:\\new\\" + Kanji(100) + ".xml", 0},
        {"file name of 256 host bytes", "C:\\" + Kanji(83) + "abc.xml", 0},
        {"file name of 255 host bytes", "C:\\" + Kanji(83) + "ab.xml", 1},
    };
    for (const Case& c : cases) {
        for (int prescribed : {0, 1}) {
            SCOPED_TRACE(std::string(c.name) + (prescribed != 0 ? ", prescribed" : ""));
            std::string message;
            EXPECT_EQ(Validate(c.path, prescribed, "", &message), c.valid == 0 && prescribed != 0 ? -1 : c.valid);
            if (c.valid == 0) {
                // The message says the limit is the host's, not the path's.
                EXPECT_EQ(message, Refusal(u8"ファイル名が長すぎます。\n"
                                           u8"このコンピュータのファイルシステムでは、ファイル名はUTF-8で255バイトまでです。",
                                           u8"出力先を再入力してください。", prescribed));
                EXPECT_FALSE(fs::exists(HostC("new")));  // no folder created for a path that cannot be used
            }
        }
    }
}

TEST_F(OutputPathWritableTest, PrescribedPathNamingADirectoryIsRefused)
{
    fs::create_directories(HostC("out"));
    testsupport::WriteFile(HostC("out/tax.xml"), "old report");
    std::string message;
    // The user can type another path; a prescribed one fails the run.
    EXPECT_EQ(Validate("C:\\out", 0, "", &message), 0);
    EXPECT_EQ(message, U8(u8"ファイル名が指定されていません。"));
    EXPECT_EQ(Validate("C:\\out", 1, "", &message), -1);
    EXPECT_EQ(message, U8(u8"ファイル名が指定されていません。\n\nアプリケーションを終了します。"));
    // A prescribed file is overwritten without a question.
    EXPECT_EQ(Validate("C:\\out\\tax.xml", 1, "answer no\n", &message), 1);
    EXPECT_EQ(message, "");
}

TEST_F(OutputPathWritableTest, FilesTheRunUsesAndEntriesThatAreNoFileAreRefused)
{
    fs::create_directories(HostC("books/program"));
    fs::create_directories(HostC("shared"));
    testsupport::WriteFile(HostC("books/ledger.db"), "the books");
    testsupport::WriteFile(HostC("books/program/KestrelDef.ini"), "[ProgramLevel]\n");
    testsupport::WriteFile(HostC("elsewhere.txt"), "another file of the user");
    platform::ProtectFile(HostC("books/ledger.db"));
    platform::ProtectFile(HostC("books/ledger.db-wal"));
    platform::ProtectFile(HostC("books/program/KestrelDef.ini"));
    ASSERT_EQ(link(HostC("books/ledger.db").c_str(), HostC("shared/hardlink.xml").c_str()), 0);
    fs::create_directory_symlink(HostC("books"), HostC("booklink"));
    fs::create_symlink(HostC("books/ledger.db"), HostC("shared/report.xml"));
    fs::create_symlink(HostC("elsewhere.txt"), HostC("shared/to-a-file.xml"));
    fs::create_symlink(HostC("nowhere/new.xml"), HostC("shared/dangling.xml"));
    ASSERT_EQ(mkfifo(HostC("shared/pipe.xml").c_str(), 0600), 0);
    BindSocket(HostC("s.xml"));

    const char8_t* const reenter = u8"出力先を再入力してください。";
    const char8_t* const inUse = u8"指定されたファイルは、会計データや設定ファイルなど、アプリケーションが使用しているファイルのため、"
                              u8"出力先に指定できません。";
    const char8_t* const link = u8"指定されたファイルはシンボリックリンクのため、出力先に指定できません。";
    const char8_t* const noFile =
        u8"指定された出力先は通常のファイルではない(名前付きパイプ、デバイスなど)ため、出力先に指定できません。";
    const struct {
        const char* name;
        std::string path;
        const char8_t* problem;
    } cases[] = {
        {"the ledger", "C:\\books\\ledger.db", inUse},
        {"the ledger through a linked folder", "C:\\booklink\\ledger.db", inUse},
        {"the ledger through a climbing path", "C:\\shared\\..\\books\\ledger.db", inUse},
        {"a second hard link of the ledger", "C:\\shared\\hardlink.xml", inUse},
        {"the ledger's journal before it exists", "C:\\books\\ledger.db-wal", inUse},
        {"a file the run reads, relative to the current folder", "KestrelDef.ini", inUse},
        {"a link to the ledger", "C:\\shared\\report.xml", link},
        {"a link to another file", "C:\\shared\\to-a-file.xml", link},
        {"a link that leads nowhere", "C:\\shared\\dangling.xml", link},
        {"a named pipe", "C:\\shared\\pipe.xml", noFile},
        {"a socket", "C:\\s.xml", noFile},
    };
    const std::string previous = fs::current_path();
    fs::current_path(HostC("books/program"));
    for (const auto& c : cases) {
        for (int prescribed : {0, 1}) {
            SCOPED_TRACE(std::string(c.name) + (prescribed != 0 ? ", prescribed" : ""));
            std::string message;
            EXPECT_EQ(Validate(c.path, prescribed, "answer yes\n", &message), prescribed != 0 ? -1 : 0);
            EXPECT_EQ(message, Refusal(c.problem, reenter, prescribed));
            EXPECT_EQ(Events("messagebox").size(), 1u) << "refused before the overwrite question";
        }
    }
    fs::current_path(previous);
    EXPECT_EQ(testsupport::ReadFile(HostC("books/ledger.db")), "the books");
    EXPECT_FALSE(fs::exists(HostC("nowhere")));
    // Another file in the ledger's folder is an ordinary output.
    std::string message;
    EXPECT_EQ(Validate("C:\\books\\report.xml", 1, "", &message), 1);
}

}  // namespace
