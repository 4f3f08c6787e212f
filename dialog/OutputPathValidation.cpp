#include "dialog/OutputPathValidation.h"

#include <climits>
#include <optional>
#include <string_view>

#include "dialog/PathOperations.h"
#include "platform/Cp932.h"
#include "platform/DriveMap.h"
#include "platform/Win32.h"

namespace {

constexpr const char* kCaption = "消費税";
// The longest output path the run can hand on (a Windows path area).
constexpr std::size_t kMaxOutputPath = win32::MAX_PATH - 1;

constexpr const char* kEmptyPath = "データ出力先が指定されていません。\n\n出力先を指定してください。";
constexpr const char* kPathTooLong = "データの出力先が長すぎます。\n\n出力先を再入力してください。";
constexpr const char* kInvalidCharacter = "データの出力先に不正な文字が含まれています。\n\n出力先を再入力してください。";
constexpr const char* kInvalidDrive = "ドライブ名が有効でありません。\n\n有効なドライブを指定してください。";
constexpr const char* kNoFileName = "ファイル名が指定されていません。";
constexpr const char* kCreateFolder = "指定されたフォルダは存在しません。\n\n作成してもよろしいですか？";
constexpr const char* kCreateFailed = "フォルダの作成に失敗しました。\n\n出力先を再入力してください。";
constexpr const char* kOverwrite = "同名のファイルが存在します。\n\n上書きしてもよろしいですか？";

// A file name longer on the host than its file system allows (a Japanese
// character takes three bytes in UTF-8, two in the path) could never be
// created, however short the Windows path is. (A folder name that long
// cannot exist; its creation fails with its own message.)
bool HasOverlongHostFileName(std::string_view hostPath)
{
    const std::size_t slash = hostPath.rfind('/');
    return hostPath.size() - (slash == std::string_view::npos ? 0 : slash + 1) > NAME_MAX;
}

class Validation {
public:
    Validation(platform::DialogWindow& dialog, int editId) : m_dialog(dialog), m_nEditId(editId) {}

    int Ask(const char* text)
    {
        return platform::CurrentWindowSystem().MessageBox(&m_dialog, text, kCaption,
                                                          win32::MB_YESNO | win32::MB_ICONQUESTION);
    }

    // Shows the warning (when given), focuses the edit and fails.
    int Fail(const char* warning)
    {
        if (warning != nullptr) {
            platform::CurrentWindowSystem().MessageBox(&m_dialog, warning, kCaption,
                                                       win32::MB_OK | win32::MB_ICONWARNING);
        }
        m_dialog.SetFocus(m_nEditId);
        m_dialog.SelectAll(m_nEditId);
        return 0;
    }

private:
    platform::DialogWindow& m_dialog;
    int m_nEditId;
};

}  // namespace

int ValidateOutputPath(platform::DialogWindow& dialog, const std::string& outputPath, std::int32_t pathPrescribed,
                       int outputEditId)
{
    Validation validation(dialog, outputEditId);
    const std::string& path = outputPath;

    if (path.empty()) {
        return validation.Fail(kEmptyPath);
    }
    // A path longer than a Windows path area would be cut by the run.
    if (path.size() > kMaxOutputPath) {
        return validation.Fail(kPathTooLong);
    }
    // Bytes that are no code page 932 text cannot name a file either.
    if (!HasValidCharacters(path) || !cp932::ToUtf8(path)) {
        return validation.Fail(kInvalidCharacter);
    }
    if (!IsValidDrive(path)) {
        return validation.Fail(kInvalidDrive);
    }

    const std::size_t lastBackslash = cp932::FindLastChar(path, '\\');
    const std::string folder = lastBackslash == std::string::npos ? std::string() : path.substr(0, lastBackslash + 1);
    const std::string fileName = lastBackslash == std::string::npos ? path : path.substr(lastBackslash + 1);
    if (fileName.empty()) {
        return validation.Fail(kNoFileName);
    }
    if (const std::optional<std::string> host = platform::HostPathOf(path); host && HasOverlongHostFileName(*host)) {
        return validation.Fail(kPathTooLong);
    }

    if (!folder.empty() && win32::_access(folder.c_str(), win32::ACCESS_EXIST) != 0) {
        if (validation.Ask(kCreateFolder) != win32::IDYES) {
            return validation.Fail(nullptr);
        }
        if (!CreateFolderChain(folder)) {
            return validation.Fail(kCreateFailed);
        }
    }

    // A directory is no file to write, prescribed or not; only the question
    // about overwriting a file is left out for a prescribed path.
    if (win32::_access(path.c_str(), win32::ACCESS_EXIST) == 0) {
        if (win32::PathIsDirectoryA(path.c_str())) {
            return validation.Fail(kNoFileName);
        }
        if (pathPrescribed == 0 && validation.Ask(kOverwrite) != win32::IDYES) {
            return validation.Fail(nullptr);
        }
    }

    // The file must land where the path names it: a path that the drive map
    // cannot place on the host is refused rather than written elsewhere.
    if (!platform::HostPathOf(path)) {
        return validation.Fail(kInvalidDrive);
    }
    return 1;
}
