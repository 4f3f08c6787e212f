// The engine's current user on the ledger.
#include "engine/ClSysUser.h"

#include <cstring>
#include <optional>
#include <string>

#include "engine/EngineTypes.h"
#include "ledger/CurrentUser.h"
#include "ledger/LedgerSession.h"
#include "platform/Cp932.h"

namespace {

// The identifier buffer holds 64 bytes and the terminator.
constexpr std::size_t kUserIdBytes = 64;

}  // namespace

// userId must hold kUserIdBytes plus one byte. It is emptied first, so any failure leaves an empty
// string. An identifier of exactly 64 Shift_JIS bytes is copied together with its terminator, 65
// bytes in all.
int ClSysUser::GetCurUserID(char* userId)
{
    if (userId == nullptr) {
        return ledger::Failure(engine::kInvalidArgument, "GetCurUserID: no buffer");
    }
    userId[0] = '\0';
    std::string utf8;
    if (const int code = ledger::CurrentUserId(&utf8); code != 0) {
        return code;
    }
    const std::optional<std::string> sjis = cp932::FromUtf8(utf8);
    if (!sjis) {
        return ledger::Failure(engine::kBadValue, "the current user's identifier has no Shift_JIS form");
    }
    // A shortened identifier would name another user: refuse it instead.
    if (sjis->size() > kUserIdBytes) {
        return ledger::Failure(engine::kBadValue, "the current user's identifier is longer than 64 bytes");
    }
    std::memcpy(userId, sjis->c_str(), sjis->size() + 1);
    return 0;
}

int ClSysUser::GetSelectedNo(const char* userId, int* selectedNo1, int* selectedNo2)
{
    // Each output that is not null is always written: the two numbers on success and 0 on every
    // failure. The code is returned after that.
    int first = 0;
    int second = 0;
    int code = 0;
    if (userId == nullptr) {
        code = ledger::Failure(engine::kInvalidArgument, "GetSelectedNo: no user");
    } else if (const std::optional<std::string> utf8 = cp932::ToUtf8(userId)) {
        code = ledger::SelectedNumbers(*utf8, &first, &second);
    } else {
        code = ledger::Failure(engine::kBadValue, "the user identifier is no code page 932 text");
    }
    if (selectedNo1 != nullptr) {
        *selectedNo1 = first;
    }
    if (selectedNo2 != nullptr) {
        *selectedNo2 = second;
    }
    return code;
}
