/*
 * Fills fixed-size record text fields with code page 932 copies of ledger UTF-8 values. Each
 * refusal shows the user a message naming the ledger value, then returns a kBadValue failure with
 * a detail. CopyRecordName first screens the text for control characters, then hands it to
 * CopyRecordText, so both share the conversion and the cut.
 */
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
    // Clearing first leaves the field empty on a failed conversion. On success at most fieldSize -
    // 1 bytes are copied, so the last byte stays a terminator.
    std::memset(field, 0, fieldSize);
    const std::optional<std::string> sjis = cp932::FromUtf8(utf8);
    if (!sjis) {
        ShowEngineMessage("台帳の値にShift_JISで表せない文字があるため、読み込めません。\n(" + std::string(what) + ")",
                          win32::MB_OK | win32::MB_ICONERROR);
        return Failure(engine::kBadValue, std::string(what) + ": a character has no Shift_JIS form");
    }
    // With fieldSize 5, up to 4 bytes fit: a text of three double-byte characters (6 bytes) is cut
    // to 4 bytes, two whole characters, never half of one.
    const std::size_t length = cp932::FitAtCharBoundary(*sjis, fieldSize - 1);
    std::memcpy(field, sjis->data(), length);
    return 0;
}

int CopyRecordName(char* field, std::size_t fieldSize, std::string_view utf8, std::string_view what)
{
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto byte = static_cast<unsigned char>(utf8[i]);
        // In UTF-8, U+0080..U+009F are 0xC2 followed by 0x80..0x9F. Bytes of other multibyte
        // characters are all 0x80 or more, so the two single-byte tests never match inside them.
        const bool c1 = byte == 0xC2 && i + 1 < utf8.size() && static_cast<unsigned char>(utf8[i + 1]) <= 0x9F;
        if (byte < 0x20 || byte == 0x7F || c1) {
            std::memset(field, 0, fieldSize);
            ShowEngineMessage("台帳の値に制御文字があるため、読み込めません。\n(" + std::string(what) + ")",
                              win32::MB_OK | win32::MB_ICONERROR);
            return Failure(engine::kBadValue, std::string(what) + ": a control character");
        }
    }
    return CopyRecordText(field, fieldSize, utf8, what);
}

int BadValue(std::string_view what)
{
    return Failure(engine::kBadValue, std::string(what) + ": the stored value does not fit");
}

}  // namespace ledger
