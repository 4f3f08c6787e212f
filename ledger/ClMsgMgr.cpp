// The engine's message manager: keeps the last error and shows the message
// of fatal codes (codes below 0, the engine's own failures).
#include "engine/ClMsgMgr.h"

#include <cstdio>
#include <optional>
#include <string>

#include "engine/EngineTypes.h"
#include "ledger/EngineMessage.h"
#include "ledger/LedgerSession.h"
#include "platform/Cp932.h"

namespace {

// What a code means, for the user.
const char* Meaning(int code)
{
    // Any code not listed gets the text for an unexpected engine error.
    switch (code) {
    case engine::kCannotCreateObject:
        return "エンジンのオブジェクトを作成できません。";
    case engine::kNotConnected:
        return "台帳に接続していません。";
    case engine::kStorageError:
        return "台帳データベースの読み書きでエラーが発生しました。";
    case engine::kBadLedger:
        return "台帳ファイルがないか、読めないか、台帳ではありません。";
    case engine::kInvalidArgument:
        return "エンジンに正しくない値が渡されました。";
    case engine::kBadValue:
        return "台帳に正しくない値が保存されています。";
    default:
        return "エンジンで予期しないエラーが発生しました。";
    }
}

}  // namespace

ClMsgMgr* ClMsgMgr::Inst()
{
    static ClMsgMgr instance;
    return &instance;
}

// Returns the code it was given, so a caller can store the error and return it in one statement.
int ClMsgMgr::SetLastError(int code, const char* sourcePath, int line)
{
    m_nLastError = code;
    m_pszLastSource = sourcePath;
    m_nLastLine = line;
    return code;
}

// Codes of 0 and above are not fatal and give 0. Any negative code gives 1, whether or not a
// message is shown.
int ClMsgMgr::CheckFatalErrorWithMsg(int code, int /*reserved*/, int showMessage, win32::HWND /*owner*/)
{
    if (code >= 0) {
        return 0;
    }
    if (showMessage != 0) {
        char head[128];
        // snprintf cuts the heading at 127 bytes plus the terminator.
        std::snprintf(head, sizeof head, "エラーが発生したため、処理を続けられません。（エンジンのコード %d）\n", code);
        std::string text = std::string(head) + Meaning(code);
        // The ledger's detail for the code is UTF-8. If it has no code page 932 form, it is left
        // out rather than shown garbled.
        const std::string detail = ledger::FailureDetailFor(code);
        if (!detail.empty()) {
            if (std::optional<std::string> sjis = cp932::FromUtf8(detail)) {
                text += "\n(" + *sjis + ")";
            }
        }
        ledger::ShowEngineMessage(text, win32::MB_OK | win32::MB_ICONERROR);
    }
    return 1;
}
