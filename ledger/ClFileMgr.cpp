// The engine's file manager on the ledger: folders from engine_setting.
#include "engine/ClFileMgr.h"

#include <cstring>
#include <optional>
#include <string>

#include "engine/EngineTypes.h"
#include "ledger/EngineSettings.h"
#include "ledger/LedgerSession.h"
#include "platform/Cp932.h"
#include "platform/Win32.h"

namespace {

// The caller's buffer: a path of 260 bytes and its terminator.
constexpr std::size_t kPathBytes = win32::MAX_PATH;

}  // namespace

ClFileMgr* ClFileMgr::Inst()
{
    static ClFileMgr instance;
    return &instance;
}

// Type 0 reads output_folder and type 1 reads settings_folder. The buffer must hold kPathBytes
// plus the terminator.
int ClFileMgr::GetAppFolderPath(int type, char* path)
{
    if (path == nullptr) {
        return ledger::Failure(engine::kInvalidArgument, "GetAppFolderPath: no buffer");
    }
    // The buffer is emptied first, so every early return leaves an empty string behind.
    path[0] = '\0';
    const char* key = type == 0 ? "output_folder" : type == 1 ? "settings_folder" : nullptr;
    if (key == nullptr) {
        return ledger::Failure(engine::kInvalidArgument, "GetAppFolderPath: unknown folder type");
    }
    std::optional<std::string> value;
    if (const int code = ledger::ReadEngineSetting(key, &value); code != 0) {
        return code;
    }
    // An unset or empty setting is no error: the caller gets success with an empty path.
    if (!value || value->empty()) {
        return 0;
    }
    std::optional<std::string> folder = cp932::FromUtf8(*value);
    if (!folder) {
        return ledger::Failure(engine::kBadValue, std::string("engine_setting ") + key + ": no Shift_JIS form");
    }
    const std::size_t last = folder->size() - 1;
    // A final backslash byte that is the second byte of a double-byte character is no separator,
    // so one is added. For example, C:\out becomes C:\out\.
    if ((*folder)[last] != '\\' || cp932::IsDoubleByteAt(*folder, last)) {
        folder->push_back('\\');
    }
    // A shortened folder would be another folder: refuse it.
    if (folder->size() > kPathBytes) {
        // The limit counts bytes before the terminator, so a folder of exactly 260 bytes is still
        // accepted.
        return ledger::Failure(engine::kBadValue, std::string("engine_setting ") + key + ": longer than 260 bytes");
    }
    // Copies the terminator as well.
    std::memcpy(path, folder->c_str(), folder->size() + 1);
    return 0;
}
