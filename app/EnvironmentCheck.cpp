/*
 * Reads the program level from the definition file and turns it into an acceptance level; the
 * check then looks that level up in the message table to decide whether the run may go on. The
 * file is looked for in whatever directory is current when the check runs, so the caller has to
 * set that directory first.
 */
#include "app/EnvironmentCheck.h"

#include <string>

#include "engine/ClAccConnect.h"
#include "platform/Cp932.h"
#include "platform/DecimalValue.h"
#include "resources/StringResources.h"

namespace {

struct LevelMessage {
    int level;
    const char* text;
};

constexpr LevelMessage kLevelMessages[] = {
    {-1, "動作環境が不正です。\nES_APRPACKAGENAMEが正しくインストールされているか確認してください。"},
    {1, "ご利用の連動コンポーネントは、インストールされているES_APRPACKAGENAMEでは使用できません。\n"
        "ES_APRPACKAGENAMEの最新版を入手してインストールしてからご利用ください。"},
    {2, "ご利用の連動コンポーネントは、インストールされているES_APRPACKAGENAMEでは使用できません。\n"
        "連動コンポーネントの最新版を入手してインストールしてからご利用ください。"},
};

constexpr const char* kDefinitionFile = "KestrelDef.ini";

// The definition file's path in the current directory.
std::string DefinitionFilePath()
{
    char folder[win32::MAX_PATH + 1] = {};
    const win32::DWORD length = win32::GetCurrentDirectoryA(sizeof folder, folder);
    // A result not below the buffer size means the directory did not fit, and a result of 0 means
    // the call failed; in both cases the path starts empty.
    std::string path(folder, length < sizeof folder ? length : 0);
    // A backslash is appended unless the path ends with one that is not the
    // second byte of a double-byte character.
    const bool endsWithBackslash =
        !path.empty() && path.back() == '\\' && !cp932::IsDoubleByteAt(path, path.size() - 1);
    if (!endsWithBackslash && path.size() < 516) {
        path += '\\';
    }
    return path + kDefinitionFile;
}

}  // namespace

int EnvironmentLevel()
{
    const std::string path = DefinitionFilePath();
    if (win32::_access(path.c_str(), win32::ACCESS_EXIST) != 0) {
        return -1;
    }
    char value[16] = {};
    // A missing key yields the default "1", which maps to level 0, so an installation without the
    // key is accepted.
    win32::GetPrivateProfileStringA("ProgramLevel", "SY26", "1", value, sizeof value, path.c_str());
    // An empty value can only come from a key that is present but blank, because the default
    // covers a missing key.
    if (value[0] == '\0') {
        return -1;
    }
    const std::int32_t number = platform::DecimalValue(value);
    if (number == 1) {
        return 0;
    }
    // A value of 2 or more maps to 2, and any other value except 1 maps to 1. For example, 0 gives
    // 1 and 5 gives 2.
    return number >= 2 ? 2 : 1;
}

int EnvironmentCheck(int showMessage, win32::HWND owner)
{
    const int level = EnvironmentLevel();
    // Level 0 has no row in the table, so an accepted installation leaves the loop without a match
    // and returns 1. Each of the refusing levels -1, 1 and 2 has exactly one row.
    for (const LevelMessage& row : kLevelMessages) {
        if (row.level == level) {
            if (showMessage != 0) {
                ClAccConnect::Inst()->DispMsg(owner, row.text, kMessageCaption, win32::MB_ICONWARNING | win32::MB_OK);
            }
            return 0;
        }
    }
    return 1;
}
