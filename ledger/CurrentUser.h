// The current user of the ledger and the company data the user selected.
#pragma once

#include <string>

namespace ledger {

// The current user's identifier (UTF-8): LEDGER_USER when set and not
// empty, else engine_setting 'current_user'. kNotFound when neither exists.
int CurrentUserId(std::string* utf8UserId);

// Checks the current user named by LEDGER_USER or engine_setting
// 'current_user' when the connection is made: an identifier over 64 bytes,
// one without a Shift_JIS form, or one without a sys_user row is refused
// (kBadValue) with what the user is told (code page 932, naming the user or
// where it came from) in *userMessage. No user named at all is no error
// here: no data is selected then.
int CheckCurrentUser(std::string* userMessage);

// The user's two selection numbers from sys_user; both 0 and kNotFound
// when the user has no row.
int SelectedNumbers(const std::string& utf8UserId, int* selectedNo1, int* selectedNo2);

// The current user's second selection number: the data number of the
// selected company data.
int SelectedDataNo(int* dataNo);

}  // namespace ledger
