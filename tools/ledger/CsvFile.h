// Reading the CSV files users write (journal lines, accounts, departments,
// fixed assets) and the values of their cells.
//
// A file is UTF-8 (a byte order mark is skipped) when it is valid UTF-8
// throughout, else Shift_JIS (code page 932); its cells follow RFC 4180
// (commas, double quotes; a quoted cell may span lines), blanks around an
// unquoted cell are dropped, empty lines skipped. Each line is read once,
// also when a stray quote makes the rest of the file one record; a line or
// a record over 1 MiB is reported, never held in memory whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace ledger::csv {

// The longest line, record (a quoted cell may span lines) and cell read.
constexpr std::size_t kMaxLineBytes = 1 << 20;
constexpr std::size_t kMaxRecordBytes = 1 << 20;
constexpr std::size_t kMaxCellBytes = 1 << 16;

// Calls onRecord with the line number (1-based, where the record begins)
// and the cells (UTF-8) of every record, until it answers false, and
// onError with what cannot be read. False when the file cannot be opened.
bool ReadRecords(const std::string& path, const std::function<bool(int, const std::vector<std::string>&)>& onRecord,
                 const std::function<void(int, const std::string&)>& onError);

// The text without blanks and tabs around it.
std::string Trim(const std::string& text);

// A cell as error messages show it: at most 40 bytes, cut at a character
// boundary, with "..." when cut.
std::string Shown(const std::string& cell);

// A whole number, optionally signed; nothing when the text is none or it
// leaves the 64-bit range.
std::optional<std::int64_t> ParseInteger(const std::string& text);

// Yen with up to four decimals as 1/10000 yen, exactly; below 10^14 yen.
std::optional<std::int64_t> ParseAmount(const std::string& text);

// A date yyyymmdd, yyyy-mm-dd or yyyy/mm/dd that exists, as yyyymmdd.
std::optional<std::int64_t> ParseDate(const std::string& text);

}  // namespace ledger::csv
