#include "ledger/RecordFill.h"

#include <cstring>
#include <optional>
#include <string>

#include "engine/EngineTypes.h"
#include "ledger/EngineMessage.h"
#include "ledger/LedgerSession.h"
#include "platform/Cp932.h"

namespace ledger {

int CopyRecordText(char* field, std::size_t fieldSize, std::string_view utf8, std::string_view what)
{
    std::memset(field, 0, fieldSize);
    const std::optional<std::string> sjis = cp932::FromUtf8(utf8);
    if (!sjis) {
        ShowEngineMessage("台帳の値にShift_JISで表せない文字があるため、読み込めません。\n(" + std::string(what) + ")",
                          win32::MB_OK | win32::MB_ICONERROR);
        return Failure(engine::kBadValue, std::string(what) + ": a character has no Shift_JIS form");
    }
    const std::size_t length = cp932::FitAtCharBoundary(*sjis, fieldSize - 1);
    std::memcpy(field, sjis->data(), length);
    return 0;
}

int BadValue(std::string_view what)
{
    return Failure(engine::kBadValue, std::string(what) + ": the stored value does not fit");
}

}  // namespace ledger
