// The engine connection on the ledger: Initiate opens the SQLite file named
// by LEDGER_DB, Terminate closes it.
#include "engine/ClAccConnect.h"

#include <charconv>
#include <cstdlib>
#include <memory>
#include <optional>

#include "engine/EngineTypes.h"
#include "ledger/CurrentUser.h"
#include "ledger/EngineMessage.h"
#include "ledger/EngineSettings.h"
#include "ledger/LedgerSession.h"
#include "platform/Cp932.h"
#include "platform/WindowSystem.h"

namespace {

std::unique_ptr<ClAccConnect>& Instance()
{
    static std::unique_ptr<ClAccConnect> instance;
    return instance;
}

// The token that messages carry for the name of the filing package.
constexpr std::string_view kPackageToken = "ES_APRPACKAGENAME";
constexpr const char* kDefaultPackageName = "Kestrel";

// The package name in code page 932: engine_setting 'package_name', else
// the default.
std::string PackageName()
{
    std::optional<std::string> value;
    if (ledger::ReadEngineSetting("package_name", &value) == 0 && value) {
        if (std::optional<std::string> sjis = cp932::FromUtf8(*value)) {
            return *sjis;
        }
    }
    return kDefaultPackageName;
}

// Replaces every whole occurrence of the token; an occurrence that would
// begin on the second byte of a double-byte character is no token.
std::string ReplacePackageToken(std::string text, const std::string& packageName)
{
    std::size_t from = 0;
    for (;;) {
        const std::size_t pos = text.find(kPackageToken, from);
        if (pos == std::string::npos) {
            return text;
        }
        if (cp932::IsDoubleByteAt(text, pos)) {
            from = pos + 1;
            continue;
        }
        text.replace(pos, kPackageToken.size(), packageName);
        from = pos + packageName.size();
    }
}

// A whole decimal number, blanks around it allowed.
std::optional<int> ParseNumber(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

ClAccConnect* ClAccConnect::Inst()
{
    std::unique_ptr<ClAccConnect>& instance = Instance();
    if (!instance) {
        instance.reset(new ClAccConnect);
    }
    return instance.get();
}

void ClAccConnect::SetAppType(int appType)
{
    m_nAppType = appType;
}

void ClAccConnect::SetUseDataType(int dataType)
{
    m_nUseDataType = dataType;
}

int ClAccConnect::Initiate()
{
    m_bConnected = false;
    ledger::CloseDatabase();
    const char* path = std::getenv("LEDGER_DB");
    if (path == nullptr || *path == '\0') {
        ledger::ShowEngineMessage("台帳が指定されていません。\n環境変数 LEDGER_DB に台帳ファイルを指定してください。",
                                  win32::MB_OK | win32::MB_ICONERROR);
        return ledger::Failure(engine::kBadLedger, "LEDGER_DB is not set");
    }
    std::string message;
    const int code = ledger::OpenDatabase(path, &message);
    if (code != 0) {
        ledger::ShowEngineMessage(message, win32::MB_OK | win32::MB_ICONERROR);
        return code;
    }
    // A user the engine cannot name would select no data, which the run
    // would take for other data (exempt data): say what is wrong instead.
    if (const int user = ledger::CheckCurrentUser(&message); user != 0) {
        ledger::ShowEngineMessage(message.empty() ? "台帳ファイルを読めません。" : message,
                                  win32::MB_OK | win32::MB_ICONERROR);
        ledger::CloseDatabase();
        return user;
    }
    m_bConnected = true;
    return 0;
}

// The ledger's answer, silently: the run decides what a refusal means.
int ClAccConnect::ExpSysLink()
{
    if (!m_bConnected) {
        return ledger::Failure(engine::kNotConnected, "not connected");
    }
    std::optional<std::string> value;
    const int code = ledger::ReadEngineSetting("system_link", &value);
    if (code != 0) {
        return code;
    }
    if (!value) {
        return 0;
    }
    const std::optional<int> link = ParseNumber(*value);
    if (!link) {
        ledger::ShowEngineMessage("台帳の設定 system_link の値が正しくありません。",
                                  win32::MB_OK | win32::MB_ICONERROR);
        return ledger::Failure(engine::kBadValue, "engine_setting system_link is not a number");
    }
    return *link;
}

int ClAccConnect::DispMsg(win32::HWND /*owner*/, const char* text, const char* caption, unsigned style)
{
    const std::string shown = ReplacePackageToken(text != nullptr ? text : "", PackageName());
    return platform::CurrentWindowSystem().MessageBox(nullptr, shown, caption != nullptr ? caption : "", style);
}

int ClAccConnect::LogOut()
{
    return 0;
}

int ClAccConnect::Terminate()
{
    ledger::CloseDatabase();
    m_bConnected = false;
    return 0;
}

void ClAccConnect::Release()
{
    if (m_bConnected) {
        Terminate();
    }
    Instance().reset();  // destroys this object; nothing may follow
}
