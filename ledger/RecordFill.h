// Filling engine records from ledger values: texts become code page 932 and
// are cut to their field at a character boundary; numbers must fit their
// field.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>

#include "ledger/Statement.h"

namespace ledger {

// Copies a ledger text (UTF-8) into a record's text field of fieldSize bytes
// as code page 932 with a terminator, cut at a character boundary when it
// is longer. A character without a Shift_JIS form makes it fail: the field
// is left empty, the user is told which ledger value (what, e.g.
// "company_data.company_name") cannot be shown, and kBadValue is returned.
int CopyRecordText(char* field, std::size_t fieldSize, std::string_view utf8, std::string_view what);
// The same for a text that reaches the report as it is (the company data's
// texts): a control character (U+0000..U+001F, U+007F..U+009F) is refused
// like a character without a Shift_JIS form.
int CopyRecordName(char* field, std::size_t fieldSize, std::string_view utf8, std::string_view what);

// True when value fits the integral type T; then *out holds it.
template <typename T>
bool FitInteger(std::int64_t value, T* out)
{
    bool fits = false;
    if constexpr (std::numeric_limits<T>::is_signed) {
        fits = value >= static_cast<std::int64_t>(std::numeric_limits<T>::min()) &&
               value <= static_cast<std::int64_t>(std::numeric_limits<T>::max());
    } else {
        fits = value >= 0 && static_cast<std::uint64_t>(value) <= std::numeric_limits<T>::max();
    }
    if (fits) {
        *out = static_cast<T>(value);
    }
    return fits;
}

// An integer column that fits T; nullopt for a non-integer or too large
// value. Assign the result to a packed record field (never bind the field
// by reference).
template <typename T>
std::optional<T> ColumnAs(const Statement& stmt, int column)
{
    std::int64_t value = 0;
    T fitted{};
    if (!stmt.Integer(column, &value) || !FitInteger(value, &fitted)) {
        return std::nullopt;
    }
    return fitted;
}

// kBadValue with the ledger value named in the failure detail.
int BadValue(std::string_view what);

}  // namespace ledger
