/*
 * Finds out who the current user is and which company data that user selected. CurrentUserId
 * prefers the LEDGER_USER environment variable over the engine setting. SelectedNumbers reads the
 * user's sys_user row, and SelectedDataNo chains the two and keeps only the second number.
 * CheckCurrentUser runs the same chain once when the connection is made and turns each refusal
 * into a message for the user.
 */
#include "ledger/CurrentUser.h"

#include <sqlite3.h>

#include <cstdint>
#include <cstdlib>
#include <optional>

#include "engine/EngineTypes.h"
#include "ledger/EngineSettings.h"
#include "ledger/LedgerSession.h"
#include "ledger/RecordFill.h"
#include "ledger/Statement.h"
#include "platform/Cp932.h"

namespace ledger {

int CurrentUserId(std::string* utf8UserId)
{
    utf8UserId->clear();
    // A LEDGER_USER that is set but empty counts as unset, so the engine setting is read instead.
    if (const char* user = std::getenv("LEDGER_USER"); user != nullptr && *user != '\0') {
        *utf8UserId = user;
        return 0;
    }
    std::optional<std::string> value;
    if (const int code = ReadEngineSetting("current_user", &value); code != 0) {
        return code;
    }
    if (!value || value->empty()) {
        return Failure(engine::kNotFound, "no current user (LEDGER_USER, engine_setting current_user)");
    }
    *utf8UserId = *value;
    return 0;
}

int CheckCurrentUser(std::string* userMessage)
{
    userMessage->clear();
    // The identifier buffer of the engine's records holds 64 bytes.
    constexpr std::size_t kUserIdBytes = 64;
    std::string user;
    const int found = CurrentUserId(&user);
    // No user at all is accepted here. Later lookups of the selected data then return kNotFound
    // from CurrentUserId.
    if (found == engine::kNotFound) {
        return 0;
    }
    if (found != 0) {
        return found;
    }
    const char* const lu = std::getenv("LEDGER_USER");
    // Repeats the test from CurrentUserId only to name where the identifier came from.
    const std::string source = lu != nullptr && *lu != '\0' ? "LEDGER_USER" : "engine_setting.current_user";
    const std::optional<std::string> sjis = cp932::FromUtf8(user);
    if (!sjis) {
        *userMessage = "利用者IDにShift_JISで表せない文字があるため、台帳を使えません。\n(" + source + ")";
        return Failure(engine::kBadValue, source + ": the user identifier has no Shift_JIS form");
    }
    // The limit counts Shift_JIS bytes, so it is checked after the conversion. For example, 22
    // kanji take 66 bytes in UTF-8 but only 44 in Shift_JIS, so they pass.
    if (sjis->size() > kUserIdBytes) {
        *userMessage = "利用者IDが64バイトを超えているため、台帳を使えません。\n(" + source + ")";
        return Failure(engine::kBadValue, source + ": the user identifier is longer than 64 bytes");
    }
    int first = 0;
    int second = 0;
    const int selected = SelectedNumbers(user, &first, &second);
    // Only a missing sys_user row becomes a refusal with a message. Any other error is returned
    // without one.
    if (selected == engine::kNotFound) {
        *userMessage = "利用者「" + *sjis + "」が台帳に登録されていません。\n(" + source + ", sys_user)";
        return Failure(engine::kBadValue, source + ": user " + user + " has no sys_user row");
    }
    return selected;
}

int SelectedNumbers(const std::string& utf8UserId, int* selectedNo1, int* selectedNo2)
{
    *selectedNo1 = 0;
    *selectedNo2 = 0;
    // Both outputs are already zero here, so every failure below reports 0 and 0.
    sqlite3* db = Database();
    if (db == nullptr) {
        return Failure(engine::kNotConnected, "not connected");
    }
    Statement stmt(db, "SELECT selected_no1, selected_no2 FROM sys_user WHERE user_id = ?1");
    if (!stmt.Valid()) {
        return Failure(engine::kStorageError);
    }
    stmt.Bind(1, utf8UserId);
    const int rc = stmt.Step();
    if (rc == SQLITE_DONE) {
        return Failure(engine::kNotFound, "user " + utf8UserId + " has no sys_user row");
    }
    if (rc != SQLITE_ROW) {
        return Failure(engine::kStorageError);
    }
    std::int64_t no1 = 0;
    std::int64_t no2 = 0;
    int first = 0;
    int second = 0;
    // Each number must be an integer that fits an int. A stored value beyond the int range is
    // reported as a bad value rather than truncated.
    if (!stmt.Integer(0, &no1) || !stmt.Integer(1, &no2) || !FitInteger(no1, &first) || !FitInteger(no2, &second)) {
        return BadValue("sys_user.selected_no");
    }
    *selectedNo1 = first;
    *selectedNo2 = second;
    return 0;
}

int SelectedDataNo(int* dataNo)
{
    *dataNo = 0;
    std::string user;
    if (const int code = CurrentUserId(&user); code != 0) {
        return code;
    }
    int first = 0;
    // The first selection number is read but then discarded.
    return SelectedNumbers(user, &first, dataNo);
}

}  // namespace ledger
