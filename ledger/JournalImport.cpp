/*
 * Imports a CSV file of journal lines into one company data of an SQLite ledger as a single
 * transaction: either every row is written or none. ImportJournalCsv checks the ledger and the
 * data and takes the write lock. It then feeds the file through LineReader (bounded lines), an
 * optional code page 932 conversion and CsvRecord (quoted cells over several lines) into an
 * Importer. The Importer reads the header into a column map, then parses, resolves and checks each
 * row, inserts it and adds it to the summary. Every fault goes through Importer::Error, and any
 * error at the end rolls everything back and clears the counts.
 */
#include "ledger/JournalImport.h"

#include <sqlite3.h>
#include <unicode/ustring.h>

#include <array>
#include <cstdint>
#include <fstream>
#include <istream>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "engine/ClAccPeriod.h"
#include "ledger/LedgerSchema.h"
#include "ledger/TaxClassTable.h"
#include "platform/Cp932.h"

namespace ledger {

namespace {

// Bad rows listed at most; the rest are counted.
constexpr std::size_t kMaxListedErrors = 100;
// The longest line, record (a quoted cell may span lines) and cell read.
constexpr std::size_t kMaxLineBytes = 1 << 20;
constexpr std::size_t kMaxRecordBytes = 1 << 20;
constexpr std::size_t kMaxCellBytes = 1 << 16;
// The longest part of a bad cell an error message shows.
constexpr std::size_t kShownCellBytes = 40;

// Column indices, in the order of kColumnNames and of the INSERT parameters from ?2 on;
// kColumnCount (18) sizes the value array of a row.
enum Column {
    kLineNo, kDate, kClosing,
    kDebitAccount, kDebitDepartment, kDebitAmount, kDebitTax, kDebitTaxClass, kDebitRate, kDebitBusinessType,
    kCreditAccount, kCreditDepartment, kCreditAmount, kCreditTax, kCreditTaxClass, kCreditRate, kCreditBusinessType,
    kMemo,
    kColumnCount
};

// The header names, which are also the journal table's column names in the INSERT; index i belongs
// to enum value i.
constexpr std::array<const char*, kColumnCount> kColumnNames = {
    "line_no", "date", "closing",
    "debit_account", "debit_department", "debit_amount", "debit_tax", "debit_tax_class", "debit_rate",
    "debit_business_type",
    "credit_account", "credit_department", "credit_amount", "credit_tax", "credit_tax_class", "credit_rate",
    "credit_business_type",
    "memo",
};

// The four money columns, parsed by ParseAmount into 1/10000 yen.
bool IsAmount(int column)
{
    return column == kDebitAmount || column == kDebitTax || column == kCreditAmount || column == kCreditTax;
}

// Preflights the UTF-8 to UTF-16 conversion with no output buffer. Valid non-empty text reports
// U_BUFFER_OVERFLOW_ERROR, empty text succeeds or warns, and an invalid sequence gives some other
// error.
bool IsValidUtf8(const std::string& bytes)
{
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = 0;
    u_strFromUTF8(nullptr, 0, &length, bytes.data(), static_cast<int32_t>(bytes.size()), &status);
    return status == U_BUFFER_OVERFLOW_ERROR || U_SUCCESS(status) || status == U_STRING_NOT_TERMINATED_WARNING;
}

// Strips only spaces and tabs at both ends; all-blank text gives an empty string.
std::string Trim(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) {
        return {};
    }
    const std::size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// The cells of one CSV record (RFC 4180), fed line by line: a quoted cell
// may go on over several lines. Each line is read once, however many lines
// a record takes (a stray quote makes the rest of the file one record).
// A record holds at most kMaxRecordBytes; beyond that its text is dropped
// and the record is only followed to its end.
class CsvRecord {
public:
    // Adds the next line of the file; true when the record ends with it.
    bool Feed(const std::string& line)
    {
        // A record that goes on from an earlier line is still inside a quoted cell, so the line
        // break belongs to that cell's text.
        if (m_quoted) {
            Append('\n');
        }
        for (std::size_t i = 0; i < line.size(); ++i) {
            const char c = line[i];
            if (m_quoted) {
                // Inside quotes a doubled quote is one literal quote, and a single quote ends the
                // quoted part. Anything after it on the line is still appended to the same cell.
                if (c == '"') {
                    if (i + 1 < line.size() && line[i + 1] == '"') {
                        Append('"');
                        ++i;
                    } else {
                        m_quoted = false;
                    }
                } else {
                    Append(c);
                }
            } else if (c == '"' && Trim(m_cell).empty()) {
                m_quoted = true;
                m_wasQuoted = true;
                m_cell.clear();
            } else if (c == ',') {
                EndCell();
            } else {
                Append(c);
            }
        }
        // Still inside quotes at the end of the line: the record needs the next line.
        if (m_quoted) {
            return false;
        }
        // The line's end closes the last cell, so an empty line gives one empty cell, which
        // ImportJournalCsv skips.
        EndCell();
        return true;
    }
    const std::vector<std::string>& Cells() const { return m_cells; }
    bool TooLong() const { return m_tooLong; }
    // True only before the first character of a record; calling Clear after each finished record
    // restores this.
    bool Empty() const { return m_bytes == 0 && !m_quoted && m_cells.empty() && m_cell.empty(); }
    // Assigning a fresh object resets every field, the byte count and the too-long flag included.
    void Clear() { *this = CsvRecord(); }

private:
    void Append(char c)
    {
        // Bytes are counted even past the limit. That keeps Empty false, so the record is still
        // followed to its end while its text is dropped.
        if (++m_bytes > kMaxRecordBytes) {
            m_tooLong = true;
            return;
        }
        m_cell += c;
    }
    void EndCell()
    {
        // Quoted cells keep their spaces; unquoted ones are trimmed.
        m_cells.push_back(m_wasQuoted ? std::move(m_cell) : Trim(m_cell));
        m_cell.clear();
        m_wasQuoted = false;
    }

    std::vector<std::string> m_cells;
    std::string m_cell;
    bool m_quoted = false;
    bool m_wasQuoted = false;
    std::size_t m_bytes = 0;
    bool m_tooLong = false;
};

// Reads the file line by line, keeping at most kMaxLineBytes of a line
// (the rest of a longer line is skipped), so that no line of any length
// takes more memory than that.
class LineReader {
public:
    // One buffer of kMaxLineBytes + 1 chars is reused for every line; getline stores at most
    // kMaxLineBytes characters plus its terminating null.
    explicit LineReader(std::istream& in) : m_in(in), m_buffer(kMaxLineBytes + 1, '\0') {}
    // The next line without its end; *tooLong when it was cut. False at the end.
    bool Next(std::string* line, bool* tooLong)
    {
        *tooLong = false;
        // getline fails when the file ends with nothing read or when the buffer fills before an
        // end of line. A last line without an end of line succeeds, with eof set.
        const bool read = static_cast<bool>(m_in.getline(m_buffer.data(), static_cast<std::streamsize>(m_buffer.size())));
        std::size_t length = static_cast<std::size_t>(m_in.gcount());
        if (!read) {
            // Nothing was left, or the stream failed: there are no more lines.
            if (m_in.eof() || length == 0 || m_in.bad()) {
                return false;
            }
            // Full without an end of line: the line is longer than the buffer.
            *tooLong = true;
            // Clears the fail state and skips the rest of the long line up to and including its
            // end of line, so the next call starts on the following line.
            m_in.clear();
            m_in.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
        } else if (length > 0 && !m_in.eof()) {
            --length;  // the end of line was counted
        }
        line->assign(m_buffer.data(), length);
        return true;
    }

private:
    std::istream& m_in;
    std::string m_buffer;
};

// A cell as error messages show it: at most kShownCellBytes, cut at a
// character boundary (the text is UTF-8).
std::string Shown(const std::string& cell)
{
    if (cell.size() <= kShownCellBytes) {
        return cell;
    }
    // Steps back over UTF-8 continuation bytes (10xxxxxx) so that the cut falls before a lead
    // byte. For example, when a three-byte character starts at byte 39, the text is cut to 39
    // bytes.
    std::size_t end = kShownCellBytes;
    while (end > 0 && (static_cast<unsigned char>(cell[end]) & 0xC0) == 0x80) {
        --end;
    }
    return cell.substr(0, end) + "...";
}

// Takes an optional sign, then decimal digits only, with no blanks; a lone sign, any other
// character or an int64 overflow gives nullopt.
std::optional<std::int64_t> ParseInteger(const std::string& text)
{
    if (text.empty()) {
        return std::nullopt;
    }
    std::size_t pos = 0;
    const bool negative = text[0] == '-';
    if (text[0] == '-' || text[0] == '+') {
        pos = 1;
    }
    if (pos == text.size()) {
        return std::nullopt;
    }
    std::int64_t value = 0;
    for (; pos < text.size(); ++pos) {
        if (text[pos] < '0' || text[pos] > '9') {
            return std::nullopt;
        }
        // The builtins catch int64 overflow at each step; the digits are summed as a positive
        // number, so the magnitude must fit INT64_MAX.
        if (__builtin_mul_overflow(value, 10, &value) || __builtin_add_overflow(value, text[pos] - '0', &value)) {
            return std::nullopt;
        }
    }
    return negative ? -value : value;
}

// Yen with up to four decimals as 1/10000 yen, exactly; below 10^14 yen.
std::optional<std::int64_t> ParseAmount(const std::string& text)
{
    // Splits at the first dot, which needs one to four digits after it. Example: "1234.5" gives
    // yen 1234 and fraction "5", padded to "5000", so 12345000 units.
    const std::size_t dot = text.find('.');
    const std::string whole = text.substr(0, dot);
    std::string fraction = dot == std::string::npos ? "" : text.substr(dot + 1);
    if (dot != std::string::npos && (fraction.empty() || fraction.size() > 4)) {
        return std::nullopt;
    }
    for (char c : fraction) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
    }
    const std::optional<std::int64_t> yen = ParseInteger(whole);
    constexpr std::int64_t kYenLimit = 100'000'000'000'000;  // 10^14
    // The whole part must be a signed integer, so ".5" is refused. Keeping yen below 10^14 in
    // magnitude keeps yen * 10000 plus the fraction inside int64.
    if (!yen || *yen >= kYenLimit || *yen <= -kYenLimit) {
        return std::nullopt;
    }
    fraction.resize(4, '0');
    const std::int64_t units = std::stoll(fraction);
    // The sign comes from the text, not from yen, because "-0.5" has yen 0; it gives -5000 units.
    const bool negative = !whole.empty() && whole[0] == '-';
    return *yen * 10000 + (negative ? -units : units);
}

// Accepts yyyy-mm-dd or yyyy/mm/dd with the same separator twice, turned into yyyymmdd, or eight
// characters as they stand; "2024-03-15" becomes 20240315.
std::optional<std::int64_t> ParseDate(const std::string& text)
{
    std::string digits;
    if (text.size() == 10 && (text[4] == '-' || text[4] == '/') && text[7] == text[4]) {
        digits = text.substr(0, 4) + text.substr(5, 2) + text.substr(8, 2);
    } else if (text.size() == 8) {
        digits = text;
    } else {
        return std::nullopt;
    }
    const std::optional<std::int64_t> date = ParseInteger(digits);
    ClAccPeriod check;
    // A date counts as valid only when ClAccPeriod accepts it as a one-day period (SetPeriod
    // returns 0).
    if (!date || *date <= 0 || check.SetPeriod(static_cast<int>(*date), static_cast<int>(*date)) != 0) {
        return std::nullopt;
    }
    return date;
}

// The value of a cell of a numeric column, or an error text.
std::optional<std::int64_t> ParseCell(int column, const std::string& text, std::string* error)
{
    // An empty cell means 0, except in the two required columns.
    if (text.empty()) {
        if (column == kLineNo || column == kDate) {
            *error = "column " + std::string(kColumnNames[column]) + " is empty";
            return std::nullopt;
        }
        return 0;
    }
    const std::string name = kColumnNames[column];
    if (column == kDate) {
        std::optional<std::int64_t> date = ParseDate(text);
        if (!date) {
            *error = "column date: \"" + Shown(text) + "\" is no date (yyyymmdd, yyyy-mm-dd or yyyy/mm/dd)";
        }
        return date;
    }
    if (IsAmount(column)) {
        std::optional<std::int64_t> amount = ParseAmount(text);
        if (!amount) {
            *error = "column " + name + ": \"" + Shown(text) +
                     "\" is no amount in yen with up to four decimals (below 10^14 yen)";
        }
        return amount;
    }
    // Rates are kept as ParseJournalRate returns them, in hundredths of a percent: 8 or "8%" is
    // stored as 800.
    if (column == kDebitRate || column == kCreditRate) {
        const std::optional<int> rate = ParseJournalRate(text);
        if (!rate) {
            *error = "column " + name + ": \"" + Shown(text) +
                     "\" is no rate (3, 5, 8 or 10 as a percent, also \"8%\", or 300, 500, 800 or 1000)";
            return std::nullopt;
        }
        return *rate;
    }
    const std::optional<std::int64_t> value = ParseInteger(text);
    std::int64_t low = std::numeric_limits<std::int32_t>::min();
    std::int64_t high = std::numeric_limits<std::int32_t>::max();
    // Bounds per column: line_no from 0 up to INT32_MAX, tax classes 0 to 255, business types 0 to
    // 6, and the int32 range for every other integer column.
    if (column == kLineNo) {
        low = 0;
    } else if (column == kDebitTaxClass || column == kCreditTaxClass) {
        low = 0;
        high = 255;
    } else if (column == kDebitBusinessType || column == kCreditBusinessType) {
        low = 0;
        high = 6;
    }
    // closing is checked for its three values before the range check; a cell that is no number
    // falls through to the general message.
    if (column == kClosing && value && *value != 0 && *value != 15 && *value != 18) {
        *error = "column closing: \"" + Shown(text) + "\" is none of 0, 15 (interim) and 18 (year-end)";
        return std::nullopt;
    }
    if (!value || *value < low || *value > high) {
        *error = "column " + name + ": \"" + Shown(text) + "\" is no whole number from " + std::to_string(low) + " to " +
                 std::to_string(high);
        return std::nullopt;
    }
    // Within 0..255, only the classes IsKnownTaxClass lists are taken.
    if ((column == kDebitTaxClass || column == kCreditTaxClass) && !IsKnownTaxClass(static_cast<int>(*value))) {
        *error = "column " + name + ": " + std::to_string(*value) +
                 " is no tax class (0-29, 31-37, 41-48; see docs/formats.md)";
        return std::nullopt;
    }
    return value;
}

bool IsAccount(int column)
{
    return column == kDebitAccount || column == kCreditAccount;
}

// Sums into *total; false when the sum leaves the 64-bit range.
bool Add(std::int64_t value, std::int64_t* total)
{
    return !__builtin_add_overflow(*total, value, total);
}

// The accounts of a data, found by code, id or name. A key that names two
// accounts (a code used twice, or a code that is another account's id)
// finds none, so that a line never goes to an account its writer did not
// mean.
class AccountIndex {
public:
    // -1 marks a key that leads to more than one account id.
    static constexpr std::int64_t kAmbiguous = -1;

    bool Read(sqlite3* db, const std::string& dataId);

    // The account id of a cell, 0 for an empty cell or "0", kAmbiguous, or
    // nothing when no account has that code, id or name.
    std::optional<std::int64_t> Find(const std::string& cell) const
    {
        // An empty cell or "0" means no account on that side.
        if (cell.empty() || cell == "0") {
            return 0;
        }
        const auto code = m_byCode.find(cell);
        const std::optional<std::int64_t> id = ParseInteger(cell);
        const bool isId = id && m_ids.count(*id) != 0;
        // A code wins over ids and names. It still counts as ambiguous when the cell is also the
        // id of a different account: if account 5 has code "7" and account 7 exists, "7" gives
        // kAmbiguous.
        if (code != m_byCode.end()) {
            if (code->second == kAmbiguous || (isId && *id != code->second)) {
                return kAmbiguous;
            }
            return code->second;
        }
        // Only then an existing account id, and last an exact, trimmed name.
        if (isId) {
            return *id;
        }
        const auto name = m_byName.find(cell);
        if (name != m_byName.end()) {
            return name->second;
        }
        return std::nullopt;
    }

private:
    // Blank keys are not indexed. The same key for two different ids stays kAmbiguous for good,
    // while the same id twice keeps it.
    static void Put(std::unordered_map<std::string, std::int64_t>* map, const std::string& key, std::int64_t id)
    {
        if (key.empty()) {
            return;
        }
        const auto [it, inserted] = map->emplace(key, id);
        if (!inserted && it->second != id) {
            it->second = kAmbiguous;
        }
    }

    std::unordered_set<std::int64_t> m_ids;
    std::unordered_map<std::string, std::int64_t> m_byCode;
    std::unordered_map<std::string, std::int64_t> m_byName;
};

// Owns the ledger connection and closes it whenever ImportJournalCsv returns, on any path.
class Database {
public:
    ~Database() { sqlite3_close_v2(m_db); }
    sqlite3** Out() { return &m_db; }
    sqlite3* Get() const { return m_db; }

private:
    sqlite3* m_db = nullptr;
};

// Owns one statement; a failed prepare leaves Get() null, which callers test before stepping.
class PreparedStatement {
public:
    PreparedStatement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr); }
    ~PreparedStatement() { sqlite3_finalize(m_stmt); }
    sqlite3_stmt* Get() const { return m_stmt; }

private:
    sqlite3_stmt* m_stmt = nullptr;
};

// The values of one column of the data's rows (account IDs, department codes).
bool ReadKeys(sqlite3* db, const char* sql, const std::string& dataId, std::unordered_set<std::int64_t>* keys)
{
    PreparedStatement stmt(db, sql);
    if (stmt.Get() == nullptr) {
        return false;
    }
    // Every query here takes the data identifier as ?1; SQLITE_TRANSIENT makes SQLite keep its own
    // copy.
    sqlite3_bind_text(stmt.Get(), 1, dataId.c_str(), -1, SQLITE_TRANSIENT);
    int rc = 0;
    while ((rc = sqlite3_step(stmt.Get())) == SQLITE_ROW) {
        keys->insert(sqlite3_column_int64(stmt.Get(), 0));
    }
    // Only a walk that ends in SQLITE_DONE counts as read.
    return rc == SQLITE_DONE;
}

// Indexes each account's id, and its trimmed code and name, for Find; a NULL code or name indexes
// nothing.
bool AccountIndex::Read(sqlite3* db, const std::string& dataId)
{
    PreparedStatement stmt(db, "SELECT account_id, code, name FROM account WHERE data_id = ?1");
    if (stmt.Get() == nullptr) {
        return false;
    }
    sqlite3_bind_text(stmt.Get(), 1, dataId.c_str(), -1, SQLITE_TRANSIENT);
    int rc = 0;
    while ((rc = sqlite3_step(stmt.Get())) == SQLITE_ROW) {
        const std::int64_t id = sqlite3_column_int64(stmt.Get(), 0);
        const auto text = [&](int column) {
            const unsigned char* value = sqlite3_column_text(stmt.Get(), column);
            return value != nullptr ? Trim(reinterpret_cast<const char*>(value)) : std::string();
        };
        m_ids.insert(id);
        Put(&m_byCode, text(1), id);
        Put(&m_byName, text(2), id);
    }
    return rc == SQLITE_DONE;
}

// The accounting periods of a data (from, to as yyyymmdd).
bool ReadPeriods(sqlite3* db, const std::string& dataId, std::vector<std::pair<std::int64_t, std::int64_t>>* periods)
{
    // Every period row of the data in seq order; Consistent accepts a date that falls into any of
    // them.
    PreparedStatement stmt(db, "SELECT period_from, period_to FROM company_data WHERE data_id = ?1 ORDER BY seq");
    if (stmt.Get() == nullptr) {
        return false;
    }
    sqlite3_bind_text(stmt.Get(), 1, dataId.c_str(), -1, SQLITE_TRANSIENT);
    int rc = 0;
    while ((rc = sqlite3_step(stmt.Get())) == SQLITE_ROW) {
        periods->emplace_back(sqlite3_column_int64(stmt.Get(), 0), sqlite3_column_int64(stmt.Get(), 1));
    }
    return rc == SQLITE_DONE;
}

class Importer {
public:
    Importer(sqlite3* db, std::string dataId, JournalImportResult* result)
        : m_db(db), m_dataId(std::move(dataId)), m_result(result)
    {
    }

    // Builds INSERT INTO journal (data_id, line_no, ..., memo) VALUES (?1, ?2, ..., ?19), so
    // column c is bound at parameter c + 2, which Row relies on. It then loads accounts, periods
    // and department codes; false when any of these fails.
    bool Prepare()
    {
        std::string sql = "INSERT INTO journal (data_id";
        for (const char* name : kColumnNames) {
            sql += std::string(", ") + name;
        }
        sql += ") VALUES (?1";
        for (int i = 0; i < kColumnCount; ++i) {
            sql += ", ?" + std::to_string(i + 2);
        }
        sql += ")";
        m_insert = std::make_unique<PreparedStatement>(m_db, sql.c_str());
        if (m_insert->Get() == nullptr) {
            // Only a failed prepare is reported here; the three reads return false without a
            // message.
            Error(0, sqlite3_errmsg(m_db));
            return false;
        }
        return m_accounts.Read(m_db, m_dataId) && ReadPeriods(m_db, m_dataId, &m_periods) &&
               ReadKeys(m_db, "SELECT code FROM department WHERE data_id = ?1", m_dataId, &m_departments);
    }

    // The header row: the column of each cell.
    bool Header(int lineNo, const std::vector<std::string>& cells)
    {
        // Each header cell must name one known column, once. m_columns[i] then tells which column
        // the i-th cell of every row fills. Names are compared exactly, so "Date" is unknown.
        for (const std::string& cell : cells) {
            int found = -1;
            for (int i = 0; i < kColumnCount; ++i) {
                if (cell == kColumnNames[i]) {
                    found = i;
                }
            }
            if (found < 0) {
                Error(lineNo, "unknown column \"" + Shown(cell) + "\"" +
                                  (cell == "data_id" ? " (the data is named on the command line)" : ""));
                Error(0, "the columns are line_no and date (required), closing, memo, and debit_ or credit_ "
                         "with account, department, amount, tax, tax_class, rate, business_type");
                return false;
            }
            for (int used : m_columns) {
                if (used == found) {
                    Error(lineNo, "column \"" + Shown(cell) + "\" appears twice");
                    return false;
                }
            }
            m_columns.push_back(found);
        }
        // Columns left out of the header are 0 in every row, except line_no and date, which must
        // be present.
        for (int required : {kLineNo, kDate}) {
            bool present = false;
            for (int used : m_columns) {
                present = present || used == required;
            }
            if (!present) {
                Error(lineNo, std::string("the header row lacks the column ") + kColumnNames[required]);
                return false;
            }
        }
        return true;
    }

    void Row(int lineNo, const std::vector<std::string>& cells)
    {
        // A row must have exactly as many cells as the header; a shorter or longer row is refused
        // whole.
        if (cells.size() != m_columns.size()) {
            Error(lineNo, std::to_string(cells.size()) + " cells where the header names " +
                              std::to_string(m_columns.size()));
            return;
        }
        // All 18 values start at 0, so a column missing from the header is stored as 0 and a
        // missing memo as empty text.
        std::array<std::int64_t, kColumnCount> values{};
        std::string memo;
        bool bad = false;
        // Every cell is checked even after a bad one, so one row reports all its faults.
        for (std::size_t i = 0; i < cells.size(); ++i) {
            const int column = m_columns[i];
            if (cells[i].size() > kMaxCellBytes) {
                Error(lineNo, std::string("column ") + kColumnNames[column] + ": the cell is longer than " +
                                  std::to_string(kMaxCellBytes) + " bytes");
                bad = true;
                continue;
            }
            if (column == kMemo) {
                memo = cells[i];
                continue;
            }
            if (IsAccount(column)) {
                const std::optional<std::int64_t> account = m_accounts.Find(cells[i]);
                if (!account) {
                    Error(lineNo, std::string("column ") + kColumnNames[column] +
                                      ": the data has no account with the code, id or name \"" + Shown(cells[i]) +
                                      "\"");
                    bad = true;
                } else if (*account == AccountIndex::kAmbiguous) {
                    Error(lineNo, std::string("column ") + kColumnNames[column] + ": \"" + Shown(cells[i]) +
                                      "\" names more than one account (a code, id or name used twice)");
                    bad = true;
                } else {
                    // Account columns hold the account id found, or 0 for none.
                    values[column] = *account;
                }
                continue;
            }
            std::string error;
            const std::optional<std::int64_t> value = ParseCell(column, cells[i], &error);
            if (!value) {
                Error(lineNo, error);
                bad = true;
                continue;
            }
            values[column] = *value;
        }
        // Department codes are checked after the loop, once values holds them; 0 means no
        // department.
        for (const int column : {kDebitDepartment, kCreditDepartment}) {
            if (values[column] != 0 && m_departments.count(values[column]) == 0) {
                Error(lineNo, std::string("column ") + kColumnNames[column] + ": the data has no department " +
                                  std::to_string(values[column]));
                bad = true;
            }
        }
        if (bad || !Consistent(lineNo, values)) {
            return;
        }
        // Written even after an earlier bad row (the transaction is rolled
        // back then), so that a line number used twice is reported too.
        sqlite3_stmt* stmt = m_insert->Get();
        // Reset readies the reused statement. Every parameter is bound again below, so no value of
        // the previous row carries over.
        sqlite3_reset(stmt);
        int rc = sqlite3_bind_text(stmt, 1, m_dataId.c_str(), -1, SQLITE_TRANSIENT);
        // Binds memo as text and every other column as int64 at parameter column + 2; the loop
        // stops at the first failing bind.
        for (int column = 0; column < kColumnCount && rc == SQLITE_OK; ++column) {
            if (column == kMemo) {
                rc = sqlite3_bind_text(stmt, column + 2, memo.c_str(), static_cast<int>(memo.size()),
                                       SQLITE_TRANSIENT);
            } else {
                rc = sqlite3_bind_int64(stmt, column + 2, values[column]);
            }
            if (rc != SQLITE_OK) {
                Error(lineNo, std::string("column ") + kColumnNames[column] + ": " + sqlite3_errstr(rc));
                sqlite3_clear_bindings(stmt);
                return;
            }
        }
        // Reached only when the bind of the data identifier at ?1 failed, since column failures
        // return inside the loop.
        if (rc != SQLITE_OK) {
            Error(lineNo, std::string("the data identifier: ") + sqlite3_errstr(rc));
            return;
        }
        // An insert the journal table refuses, for instance through one of its constraints, is
        // reported with SQLite's message.
        if (sqlite3_step(stmt) != SQLITE_DONE) {
            Error(lineNo, "journal line " + std::to_string(values[kLineNo]) + ": " + sqlite3_errmsg(m_db));
            return;
        }
        // Counted only after the row is in the journal.
        ++m_result->imported;
        Count(lineNo, values);
    }

    void Error(int lineNo, const std::string& text)
    {
        // Every error is counted, but only the first kMaxListedErrors (100) are listed. lineNo 0
        // gives a message without a line prefix.
        ++m_errorCount;
        if (m_result->errors.size() < kMaxListedErrors) {
            m_result->errors.push_back(lineNo > 0 ? "line " + std::to_string(lineNo) + ": " + text : text);
        }
    }

    void Finish()
    {
        // One closing line counts the errors not listed: 130 errors give 100 messages plus "...
        // and 30 more errors".
        if (m_errorCount > m_result->errors.size()) {
            m_result->errors.push_back("... and " + std::to_string(m_errorCount - m_result->errors.size()) +
                                       " more errors");
        }
    }

    // True once Header has mapped at least one column.
    bool HasHeader() const { return !m_columns.empty(); }

private:
    // The column indices of one side, so that checks and totals run once for debit and once for
    // credit.
    struct SideColumns {
        const char* name;
        int account, amount, tax, taxClass, rate;
    };
    static constexpr SideColumns kSides[] = {
        {"debit", kDebitAccount, kDebitAmount, kDebitTax, kDebitTaxClass, kDebitRate},
        {"credit", kCreditAccount, kCreditAmount, kCreditTax, kCreditTaxClass, kCreditRate},
    };

    // A side counts as used when its account, amount or tax is nonzero; a tax class or rate alone
    // does not make it present.
    static bool Present(const std::array<std::int64_t, kColumnCount>& values, const SideColumns& side)
    {
        return values[side.account] != 0 || values[side.amount] != 0 || values[side.tax] != 0;
    }

    // The checks of a line as a whole: every fault is reported.
    bool Consistent(int lineNo, const std::array<std::int64_t, kColumnCount>& values)
    {
        bool good = true;
        const std::int64_t date = values[kDate];
        bool inPeriod = false;
        // A date must lie within some period, bounds included; with no period rows every date is
        // refused.
        for (const auto& [from, to] : m_periods) {
            inPeriod = inPeriod || (from <= date && date <= to);
        }
        if (!inPeriod) {
            std::string periods;
            for (const auto& [from, to] : m_periods) {
                periods += (periods.empty() ? "" : ", ") + std::to_string(from) + "-" + std::to_string(to);
            }
            Error(lineNo, "date " + std::to_string(date) + " lies outside every accounting period of the data (" +
                              periods + ")");
            good = false;
        }
        for (const SideColumns& side : kSides) {
            const int taxClass = static_cast<int>(values[side.taxClass]);
            // A tax class whose rule fills something (RuleOfTaxClass) is summed by rate, so that
            // side needs a nonzero rate; an empty rate cell parses as 0.
            if (RuleOfTaxClass(static_cast<std::uint8_t>(taxClass)).fill != TaxFill::kNothing &&
                values[side.rate] == 0) {
                Error(lineNo, std::string(side.name) + " side: tax class " + std::to_string(taxClass) +
                                  " is summed by rate, and the column " + side.name + "_rate gives none");
                good = false;
            }
        }
        // Balance is checked only when both sides are used, so a one-sided line passes. Each
        // amount and tax is below 10^18 units in magnitude, so these sums stay inside int64.
        if (Present(values, kSides[0]) && Present(values, kSides[1])) {
            const std::int64_t debit = values[kDebitAmount] + values[kDebitTax];
            const std::int64_t credit = values[kCreditAmount] + values[kCreditTax];
            if (debit != credit) {
                Error(lineNo, "the sides do not balance: debit amount and tax " + Yen(debit) +
                                  " yen, credit amount and tax " + Yen(credit) + " yen");
                good = false;
            }
        }
        return good;
    }

    // Writes units of 1/10000 yen with only the decimals needed: 12345000 gives "1234.5". -5000
    // gives "-0.5", because the division alone would drop the sign of a value between -1 yen and
    // 0.
    static std::string Yen(std::int64_t units)
    {
        std::string text = std::to_string(units / 10000);
        if (units < 0 && units > -10000) {
            text = "-" + text;
        }
        std::int64_t fraction = units % 10000;
        if (fraction != 0) {
            std::string digits = std::to_string(fraction < 0 ? -fraction : fraction);
            digits = std::string(4 - digits.size(), '0') + digits;
            while (digits.back() == '0') {
                digits.pop_back();
            }
            text += "." + digits;
        }
        return text;
    }

    void Count(int lineNo, const std::array<std::int64_t, kColumnCount>& values)
    {
        JournalImportSummary& summary = m_result->summary;
        // Months are keyed by yyyymm: 20240315 / 100 gives 202403.
        ImportedMonth& month = summary.months[static_cast<int>(values[kDate] / 100)];
        bool fits = Add(1, &month.lines);
        // For each used side, amount plus tax goes to the month's and the file's debit or credit
        // total. Amount and tax also go to the side's tax class and, with a nonzero rate, to its
        // rate.
        for (const SideColumns& side : kSides) {
            if (!Present(values, side)) {
                continue;
            }
            const std::int64_t amount = values[side.amount];
            const std::int64_t tax = values[side.tax];
            std::int64_t both = amount;
            // Once fits is false, && skips the remaining Adds, so no total changes after an
            // overflow.
            fits = fits && Add(tax, &both);
            const bool debit = side.account == kDebitAccount;
            fits = fits && Add(both, debit ? &month.debit : &month.credit) &&
                   Add(both, debit ? &summary.debit : &summary.credit);
            const auto addTo = [&](ImportedSides* group) {
                fits = fits && Add(1, &group->sides) && Add(amount, &group->amount) && Add(tax, &group->tax);
            };
            addTo(&summary.taxClasses[static_cast<int>(values[side.taxClass])]);
            if (values[side.rate] != 0) {
                addTo(&summary.rates[static_cast<int>(values[side.rate])]);
            }
        }
        // An overflow leaves the row inserted but makes the import fail, since any error rolls the
        // transaction back.
        if (!fits) {
            Error(lineNo, "the totals of the file exceed what a ledger can hold");
        }
    }

    sqlite3* m_db;
    std::string m_dataId;
    JournalImportResult* m_result;
    std::unique_ptr<PreparedStatement> m_insert;
    // For each header cell position, its Column; empty until the header is read.
    std::vector<int> m_columns;
    AccountIndex m_accounts;
    std::vector<std::pair<std::int64_t, std::int64_t>> m_periods;
    std::unordered_set<std::int64_t> m_departments;
    // All errors, listed or not; Finish compares this count with the listed ones.
    std::size_t m_errorCount = 0;
};

// True when every line of the file is valid UTF-8 (lines too long to be
// read are not judged: they are refused anyway).
bool FileIsUtf8(const std::string& csvPath)
{
    // A first, separate read of the file decides the encoding; one line that is not valid UTF-8
    // makes every line go through the code page 932 conversion.
    std::ifstream in(csvPath, std::ios::binary);
    LineReader lines(in);
    std::string line;
    bool tooLong = false;
    while (lines.Next(&line, &tooLong)) {
        if (!tooLong && !IsValidUtf8(line)) {
            return false;
        }
    }
    return true;
}

}  // namespace

// Takes a whole percent (3, 5, 8 or 10, with or without a trailing "%") or the same in hundredths
// (300 to 1000), and 0 for no rate. A number below 100, or one with %, is a percent: "8" and "8%"
// give 800, "800" stays 800, and "100" is refused.
std::optional<int> ParseJournalRate(const std::string& text)
{
    std::string digits = Trim(text);
    const bool percent = !digits.empty() && digits.back() == '%';
    if (percent) {
        digits = Trim(digits.substr(0, digits.size() - 1));
    }
    const std::optional<std::int64_t> value = ParseInteger(digits);
    // Signs are refused although ParseInteger takes them; digits cannot be empty here because
    // ParseInteger succeeded.
    if (!value || digits[0] == '+' || digits[0] == '-') {
        return std::nullopt;
    }
    const std::int64_t rate = percent || *value < 100 ? *value * 100 : *value;
    if (rate == 0 || rate == 300 || rate == 500 || rate == 800 || rate == 1000) {
        return static_cast<int>(rate);
    }
    return std::nullopt;
}

bool IsKnownTaxClass(int taxClass)
{
    return (taxClass >= 0 && taxClass <= 29) || (taxClass >= 31 && taxClass <= 37) ||
           (taxClass >= 41 && taxClass <= 48);
}

// Returns 0 after a committed import. Otherwise it returns 1 with at least one message in
// result->errors. result is reset first, so nothing of an earlier call remains.
int ImportJournalCsv(const std::string& dbPath, const std::string& dataId, const std::string& csvPath,
                     JournalImportResult* result)
{
    *result = JournalImportResult{};
    // Binary mode hands line ends to LineReader unchanged; the \r of a CRLF end is removed line by
    // line below.
    std::ifstream in(csvPath, std::ios::binary);
    if (!in) {
        result->errors.push_back("cannot read " + csvPath);
        return 1;
    }
    const bool utf8 = FileIsUtf8(csvPath);

    Database db;
    // SQLITE_OPEN_READWRITE without SQLITE_OPEN_CREATE: a missing file is not created as an empty
    // ledger.
    if (sqlite3_open_v2(dbPath.c_str(), db.Out(), SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        result->errors.push_back("cannot open the ledger " + dbPath + ": " +
                                 (db.Get() != nullptr ? sqlite3_errmsg(db.Get()) : "out of memory"));
        return 1;
    }
    // Waits up to 5000 ms for another connection's lock instead of failing at once.
    sqlite3_busy_timeout(db.Get(), 5000);
    std::string missing;
    // UpgradeSchema runs only once CheckLedgerTables has passed; missing names an absent table
    // when the check reports one.
    if (CheckLedgerTables(db.Get(), &missing) != SQLITE_OK || UpgradeSchema(db.Get()) != SQLITE_OK) {
        result->errors.push_back(dbPath + " is no ledger" + (missing.empty() ? "" : " (no table " + missing + ")"));
        return 1;
    }
    {
        // The data identifier must have a company_data row before anything is written.
        PreparedStatement stmt(db.Get(), "SELECT 1 FROM company_data WHERE data_id = ?1");
        sqlite3_bind_text(stmt.Get(), 1, dataId.c_str(), -1, SQLITE_TRANSIENT);
        if (stmt.Get() == nullptr || sqlite3_step(stmt.Get()) != SQLITE_ROW) {
            result->errors.push_back("the ledger has no company data " + dataId);
            return 1;
        }
    }
    // BEGIN IMMEDIATE takes the write lock before any row is read, so every insert of the file
    // joins one transaction that is committed or rolled back at the end.
    if (sqlite3_exec(db.Get(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
        result->errors.push_back(std::string("cannot write the ledger: ") + sqlite3_errmsg(db.Get()));
        return 1;
    }
    Importer importer(db.Get(), dataId, result);
    if (importer.Prepare()) {
        LineReader lines(in);
        std::string line;
        bool lineTooLong = false;
        CsvRecord record;
        int lineNo = 0;
        // recordLine keeps the line where the current record began, so the errors of a record
        // spread over several lines name its first line.
        int recordLine = 0;
        while (lines.Next(&line, &lineTooLong)) {
            ++lineNo;
            // A line too long to read is refused and ends any record in progress; the next line
            // starts a new one.
            if (lineTooLong) {
                importer.Error(lineNo, "the line is longer than " + std::to_string(kMaxLineBytes) + " bytes");
                record.Clear();
                continue;
            }
            if (!line.empty() && line.back() == '\r') {
                line.pop_back();
            }
            // A UTF-8 byte order mark at the start of the file is dropped, so the first header
            // name still matches.
            if (lineNo == 1 && utf8 && line.rfind("\xEF\xBB\xBF", 0) == 0) {
                line.erase(0, 3);
            }
            // For a file that is not UTF-8, every line is converted from code page 932
            // (Shift_JIS); a line that fails to convert is reported and skipped.
            if (!utf8) {
                const std::optional<std::string> converted = cp932::ToUtf8(line);
                if (!converted) {
                    importer.Error(lineNo, "the file is neither UTF-8 nor Shift_JIS");
                    continue;
                }
                line = *converted;
            }
            if (record.Empty()) {
                recordLine = lineNo;
            }
            // Feed returns false while a quoted cell is still open.
            if (!record.Feed(line)) {
                continue;  // a quoted cell goes on in the next line
            }
            if (record.TooLong()) {
                importer.Error(recordLine, "the record (from this line to line " + std::to_string(lineNo) +
                                               ") is longer than " + std::to_string(kMaxRecordBytes) + " bytes");
                record.Clear();
                continue;
            }
            // Copied before Clear, which replaces the vector that Cells refers to.
            const std::vector<std::string> cells = record.Cells();
            record.Clear();
            if (cells.size() == 1 && cells[0].empty()) {
                continue;  // an empty line
            }
            // The first non-empty record is the header. A bad header stops the reading, since no
            // row could be mapped.
            if (!importer.HasHeader()) {
                if (!importer.Header(recordLine, cells)) {
                    break;
                }
                continue;
            }
            // Rows go on after errors, so every bad row of the file is reported.
            importer.Row(recordLine, cells);
        }
        // A record still open at the end of the file holds a quoted cell that never closed;
        // complete records were cleared above.
        if (!record.Empty()) {
            importer.Error(recordLine, record.TooLong() ? "a quoted cell is not closed (the record is longer than " +
                                                              std::to_string(kMaxRecordBytes) + " bytes)"
                                                        : std::string("a quoted cell is not closed"));
        }
        // Reported only when nothing else was: a file that is empty, or has only empty lines, has
        // no header.
        if (!importer.HasHeader() && result->errors.empty()) {
            importer.Error(0, "the file has no header row");
        }
    }
    importer.Finish();
    // Any error in any row rolls back every inserted line. imported and summary are reset so that
    // nothing reads as imported.
    if (!result->errors.empty()) {
        sqlite3_exec(db.Get(), "ROLLBACK", nullptr, nullptr, nullptr);
        result->imported = 0;
        result->summary = JournalImportSummary{};
        return 1;
    }
    // A failed COMMIT is followed by ROLLBACK and reported like any other error.
    if (sqlite3_exec(db.Get(), "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        result->errors.push_back(std::string("cannot write the ledger: ") + sqlite3_errmsg(db.Get()));
        sqlite3_exec(db.Get(), "ROLLBACK", nullptr, nullptr, nullptr);
        result->imported = 0;
        result->summary = JournalImportSummary{};
        return 1;
    }
    return 0;
}

}  // namespace ledger
