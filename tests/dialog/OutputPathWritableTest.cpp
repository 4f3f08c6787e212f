// A path the output-path validation accepts can be written: a file name too
// long for the host's file system and a directory are refused, also when
// the launching application prescribed the path.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dialog/OutputPathValidation.h"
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
};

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
        SCOPED_TRACE(c.name);
        std::string message;
        EXPECT_EQ(Validate(c.path, 0, "", &message), c.valid);
        if (c.valid == 0) {
            EXPECT_EQ(message, U8(u8"データの出力先が長すぎます。\n\n出力先を再入力してください。"));
            EXPECT_FALSE(fs::exists(HostC("new")));  // no folder created for a path that cannot be used
        }
    }
}

TEST_F(OutputPathWritableTest, PrescribedPathNamingADirectoryIsRefused)
{
    fs::create_directories(HostC("out"));
    testsupport::WriteFile(HostC("out/tax.xml"), "old report");
    const std::string noFileName = U8(u8"ファイル名が指定されていません。");
    std::string message;
    for (int prescribed : {0, 1}) {
        SCOPED_TRACE(prescribed);
        EXPECT_EQ(Validate("C:\\out", prescribed, "", &message), 0);
        EXPECT_EQ(message, noFileName);
    }
    // A prescribed file is overwritten without a question.
    EXPECT_EQ(Validate("C:\\out\\tax.xml", 1, "answer no\n", &message), 1);
    EXPECT_EQ(message, "");
}

}  // namespace
