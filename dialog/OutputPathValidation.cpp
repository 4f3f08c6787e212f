#include "dialog/OutputPathValidation.h"

#include <climits>
#include <optional>
#include <string_view>

#include "dialog/PathOperations.h"
#include "platform/Cp932.h"
#include "platform/DriveMap.h"
#include "platform/File.h"
#include "platform/ProtectedFiles.h"
#include "platform/Win32.h"
#include "resources/StringResources.h"

namespace {

// The longest output path the run can hand on (a Windows path area).
constexpr std::size_t kMaxOutputPath = win32::MAX_PATH - 1;

// A warning: what is wrong, and what the user can do about it in the
// dialog. A prescribed path cannot be changed in the dialog: its warnings
// end with the end of the application instead.
struct Warning {
    const char* problem;
    const char* instruction;  // null: the problem alone
};

constexpr Warning kEmptyPath = {"データ出力先が指定されていません。", "出力先を指定してください。"};
constexpr Warning kPathTooLong = {"データの出力先が長すぎます。", "出力先を再入力してください。"};
constexpr Warning kInvalidCharacter = {"データの出力先に不正な文字が含まれています。", "出力先を再入力してください。"};
constexpr Warning kInvalidDrive = {"ドライブ名が有効でありません。", "有効なドライブを指定してください。"};
constexpr Warning kNoFileName = {"ファイル名が指定されていません。", nullptr};
constexpr Warning kCreateFailed = {"フォルダの作成に失敗しました。", "出力先を再入力してください。"};
constexpr Warning kFileNameTooLongForHost = {
    "ファイル名が長すぎます。\n"
    "このコンピュータのファイルシステムでは、ファイル名はUTF-8で255バイトまでです。",
    "出力先を再入力してください。"};
constexpr Warning kProtectedFile = {
    "指定されたファイルは、会計データや設定ファイルなど、アプリケーションが使用しているファイルのため、"
    "出力先に指定できません。",
    "出力先を再入力してください。"};
constexpr Warning kSymbolicLink = {"指定されたファイルはシンボリックリンクのため、出力先に指定できません。",
                                   "出力先を再入力してください。"};
constexpr Warning kNotAFile = {
    "指定された出力先は通常のファイルではない(名前付きパイプ、デバイスなど)ため、出力先に指定できません。",
    "出力先を再入力してください。"};
constexpr const char* kEndApplication = "アプリケーションを終了します。";
constexpr const char* kCreateFolder = "指定されたフォルダは存在しません。\n\n作成してもよろしいですか？";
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
    Validation(platform::DialogWindow& dialog, int editId, bool prescribed)
        : m_dialog(dialog), m_nEditId(editId), m_bPrescribed(prescribed)
    {
    }

    int Ask(const char* text)
    {
        return platform::CurrentWindowSystem().MessageBox(&m_dialog, text, kMessageCaption,
                                                          win32::MB_YESNO | win32::MB_ICONQUESTION);
    }

    // Shows the warning, focuses the edit and fails; a prescribed path that
    // cannot be used fails the run (-1).
    int Fail(const Warning& warning)
    {
        std::string text = warning.problem;
        const char* next = m_bPrescribed ? kEndApplication : warning.instruction;
        if (next != nullptr) {
            text += "\n\n";
            text += next;
        }
        platform::CurrentWindowSystem().MessageBox(&m_dialog, text, kMessageCaption, win32::MB_OK | win32::MB_ICONWARNING);
        return m_bPrescribed ? -1 : Declined();
    }

    // The user declined a question: the edit gets the focus, the dialog stays.
    int Declined()
    {
        m_dialog.SetFocus(m_nEditId);
        m_dialog.SelectAll(m_nEditId);
        return 0;
    }

private:
    platform::DialogWindow& m_dialog;
    int m_nEditId;
    bool m_bPrescribed;
};

}  // namespace

int ValidateOutputPath(platform::DialogWindow& dialog, const std::string& outputPath, std::int32_t pathPrescribed,
                       int outputEditId)
{
    Validation validation(dialog, outputEditId, pathPrescribed != 0);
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
        return validation.Fail(kFileNameTooLongForHost);
    }

    if (!folder.empty() && win32::_access(folder.c_str(), win32::ACCESS_EXIST) != 0) {
        if (validation.Ask(kCreateFolder) != win32::IDYES) {
            return validation.Declined();
        }
        if (!CreateFolderChain(folder)) {
            return validation.Fail(kCreateFailed);
        }
    }

    // The report must never replace the books or a file the run reads, by
    // whatever name the path reaches it (a relative path lands in the
    // program's folder).
    if (platform::IsProtectedFile(path.c_str())) {
        return validation.Fail(kProtectedFile);
    }
    // Only a regular file is replaced, prescribed or not: a link is never
    // written through, and a pipe or device would hold or swallow the
    // report. Only the question about overwriting a file is left out for a
    // prescribed path.
    switch (platform::KindOfPath(path.c_str())) {
    case platform::PathKind::Missing:
        break;
    case platform::PathKind::SymbolicLink:
        return validation.Fail(kSymbolicLink);
    case platform::PathKind::Folder:
        return validation.Fail(kNoFileName);
    case platform::PathKind::Other:
        return validation.Fail(kNotAFile);
    case platform::PathKind::RegularFile:
        if (pathPrescribed == 0 && validation.Ask(kOverwrite) != win32::IDYES) {
            return validation.Declined();
        }
        break;
    }

    // The file must land where the path names it: a path that the drive map
    // cannot place on the host is refused rather than written elsewhere.
    if (!platform::HostPathOf(path)) {
        return validation.Fail(kInvalidDrive);
    }
    return 1;
}
