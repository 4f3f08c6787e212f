/*
 * Writes company data and set-up tables into an existing SQLite ledger, each call inside one
 * transaction. SetUpCompany checks a CompanySetup's texts and codes, opens the ledger, refuses a
 * data number held by another data, then writes company_data, tax_settings, sys_user and the
 * current_user setting before committing. ImportSetupCsv reads a CSV of accounts, departments or
 * fixed assets. SetupImporter first loads the data's existing keys (and, for accounts, codes),
 * then checks each row that csv::ReadTable hands back against a TableSpec and inserts it. When
 * errors is not empty after reading, the transaction is not committed, so none of the file's rows
 * are kept.
 */
#include "tools/ledger/LedgerSetup.h"

#include <sqlite3.h>

#include <climits>
#include <cstdint>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <variant>

#include "engine/ClAccPeriod.h"
#include "tools/ledger/CsvFile.h"
#include "ledger/Connection.h"
#include "ledger/LedgerSchema.h"
#include "ledger/Statement.h"
#include "ledger/Transaction.h"
#include "tools/ledger/CsvTable.h"
#include "platform/Cp932.h"

namespace ledger {

namespace {

// The values of a statement, bound in order; monostate binds NULL.
using Values = std::vector<std::variant<std::monostate, std::string, std::int64_t>>;

// A ledger opened for one transaction; rolled back unless committed.
class WritableLedger {
public:
    // Opens the file read-write only, so a missing ledger fails rather than being made. It checks
    // and upgrades the schema before Begin, so that work runs outside this object's transaction.
    // Every failure appends one message and returns false.
    bool Open(const std::string& dbPath, std::vector<std::string>* errors)
    {
        if (m_db.Open(dbPath, SQLITE_OPEN_READWRITE) != SQLITE_OK) {
            errors->push_back("cannot open the ledger " + dbPath + ": " + m_db.Message());
            return false;
        }
        // A locked database makes later calls wait up to five seconds instead of failing at once
        // with SQLITE_BUSY.
        sqlite3_busy_timeout(m_db.Get(), 5000);
        std::string missing;
        if (CheckLedgerTables(m_db.Get(), &missing) != SQLITE_OK || UpgradeSchema(m_db.Get()) != SQLITE_OK) {
            // The table is named only when CheckLedgerTables filled missing; an upgrade failure
            // gives the bare message.
            errors->push_back(dbPath + " is no ledger" + (missing.empty() ? "" : " (no table " + missing + ")"));
            return false;
        }
        m_transaction.emplace(m_db.Get());
        if (m_transaction->Begin() != SQLITE_OK) {
            errors->push_back("cannot write the ledger: " + m_db.Message());
            return false;
        }
        return true;
    }

    // Call only after Open returned true: an early return in Open leaves m_transaction empty.
    bool Commit(std::vector<std::string>* errors)
    {
        if (m_transaction->Commit() != SQLITE_OK) {
            errors->push_back("cannot write the ledger: " + m_db.Message());
            return false;
        }
        return true;
    }

    // Runs a statement with text and integer values bound in order.
    bool Run(const char* sql, const Values& values, std::string* error)
    {
        // Prepares the statement afresh on each call. Values bind 1-based: Values{"A", 5,
        // monostate} binds ?1 = 'A', ?2 = 5, ?3 = NULL.
        Statement stmt(m_db.Get(), sql);
        if (!stmt.Valid()) {
            *error = m_db.Message();
            return false;
        }
        for (std::size_t i = 0; i < values.size(); ++i) {
            if (const auto* text = std::get_if<std::string>(&values[i])) {
                stmt.Bind(static_cast<int>(i + 1), *text);
            } else if (const auto* number = std::get_if<std::int64_t>(&values[i])) {
                stmt.Bind(static_cast<int>(i + 1), *number);
            } else {
                stmt.BindNull(static_cast<int>(i + 1));
            }
        }
        // Only one step runs, so SQLITE_ROW counts as success as well as SQLITE_DONE.
        const int rc = stmt.Step();
        if (rc != SQLITE_DONE && rc != SQLITE_ROW) {
            *error = m_db.Message();
            return false;
        }
        return true;
    }

    sqlite3* Get() const { return m_db.Get(); }

private:
    Connection m_db;
    // Declared after the connection: rolled back before it closes.
    std::optional<Transaction> m_transaction;
};

// True when the UTF-8 text holds a control character (U+0000..U+001F,
// U+007F..U+009F), which a report cannot carry.
bool HasControl(const std::string& text)
{
    // Bytes below 0x20 and 0x7F are single-byte characters. Every byte of a multibyte character is
    // 0x80 or above, so only the 0xC2 test can match inside one.
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        // U+0080..U+009F are encoded as 0xC2 followed by 0x80..0x9F; U+0085, for example, is C2
        // 85.
        if (byte < 0x20 || byte == 0x7F ||
            (byte == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) <= 0x9F)) {
            return true;
        }
    }
    return false;
}

// Problems of a text the engine hands on as Shift_JIS.
std::optional<std::string> TextProblem(const std::string& what, const std::string& text, std::size_t maxBytes)
{
    // The checks run in order (control character, Shift_JIS form, length), and only the first
    // problem found is returned.
    if (HasControl(text)) {
        return what + " holds a control character";
    }
    if (!cp932::FromUtf8(text)) {
        return what + " \"" + csv::Shown(text) + "\" has a character without a Shift_JIS form";
    }
    // The length is counted in the UTF-8 bytes of the input, not in its Shift_JIS form.
    if (text.size() > maxBytes) {
        return what + " \"" + csv::Shown(text) + "\" is longer than " + std::to_string(maxBytes) + " bytes";
    }
    return std::nullopt;
}

// True when any company_data row carries the id, however many there are.
bool DataExists(sqlite3* db, const std::string& dataId)
{
    Statement stmt(db, "SELECT 1 FROM company_data WHERE data_id = ?1");
    stmt.Bind(1, dataId);
    return stmt.Step() == SQLITE_ROW;
}

// The kinds of value a column of a set-up file holds.
enum class Kind { kText, kInteger, kAmount, kDate, kClassCode, kAccountCode };

// low and high are read only for kInteger columns. fallback fills absent or empty cells of every
// kind except text (empty string) and account code (NULL). For example, balance_side falls back to
// 1 and the other integer columns fall back to 0.
struct ColumnSpec {
    const char* name;
    Kind kind;
    bool required;
    std::int64_t low = 0;   // kInteger: the range
    std::int64_t high = 0;
    std::int64_t fallback = 0;  // the value of an absent or empty cell
};

struct TableSpec {
    const char* what;         // "account", in messages
    const char* table;
    const char* keyColumn;    // the key in the data, given or numbered on
    // Row uses these columns in order for its values and for the INSERT parameters ?2 onward.
    std::vector<ColumnSpec> columns;  // the file's columns; the table's column is the same name but parent
};

const TableSpec& SpecOf(SetupTable table)
{
    // code must stay the first column: Row reads values[0] as the account's code. Each keyColumn
    // must name an integer column of its own spec, because Row searches for it without a bound and
    // reads it as int64.
    static const TableSpec kAccounts{
        "account",
        "account",
        "account_id",
        {
            {"code", Kind::kText, true},
            {"name", Kind::kText, false},
            {"class_code", Kind::kClassCode, true},
            {"total_line", Kind::kInteger, false, 0, 1},
            {"parent", Kind::kAccountCode, false},
            {"exclude1", Kind::kInteger, false, 0, 1},
            {"exclude2", Kind::kInteger, false, 0, 1},
            {"balance_side", Kind::kInteger, false, 1, 2, 1},
            {"account_id", Kind::kInteger, false, 1, INT32_MAX},
        },
    };
    static const TableSpec kDepartments{
        "department",
        "department",
        "code",
        {
            {"code", Kind::kInteger, true, 1, INT32_MAX},
            {"name", Kind::kText, false},
            {"kind", Kind::kInteger, false, 0, 255},
            {"link_value", Kind::kInteger, false, INT32_MIN, INT32_MAX},
            {"income_kind", Kind::kInteger, false, 0, 3},
        },
    };
    static const TableSpec kFixedAssets{
        "fixed asset",
        "fixed_asset",
        "asset_id",
        {
            {"name", Kind::kText, false},
            {"kind", Kind::kInteger, false, 0, 255},
            {"acquired_on", Kind::kDate, true},
            {"amount", Kind::kAmount, true},
            {"income_kind", Kind::kInteger, false, 0, 3},
            {"asset_id", Kind::kInteger, false, 1, INT32_MAX},
        },
    };
    // kFixedAssets, and any value the switch does not list, fall through to the fixed-asset spec.
    switch (table) {
    case SetupTable::kAccounts:
        return kAccounts;
    case SetupTable::kDepartments:
        return kDepartments;
    case SetupTable::kFixedAssets:
        break;
    }
    return kFixedAssets;
}

// A class code as written: hexadecimal with 0x (as the engine's tables
// show them) or decimal; an unsigned 32-bit number.
std::optional<std::int64_t> ParseClassCode(const std::string& text)
{
    std::optional<std::int64_t> value;
    // A plain "0x" is two characters long, so it goes to the decimal parser.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        std::int64_t hex = 0;
        for (std::size_t i = 2; i < text.size(); ++i) {
            const char c = text[i];
            const int digit = c >= '0' && c <= '9'   ? c - '0'
                              : c >= 'a' && c <= 'f' ? c - 'a' + 10
                              : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                     : -1;
            // Index 10 would be a ninth hex digit, so at most eight digits pass. This keeps hex at
            // or below 0xFFFFFFFF, and "0x11000000" gives 285212672.
            if (digit < 0 || i > 9) {
                return std::nullopt;
            }
            hex = hex * 16 + digit;
        }
        value = hex;
    } else {
        value = csv::ParseInteger(text);
    }
    // This range check bites on the decimal form, which may be negative or above 32 bits.
    if (!value || *value < 0 || *value > UINT32_MAX) {
        return std::nullopt;
    }
    return value;
}

// Holds the state of one import. Prepare must run before any Row, so numbering and parent lookups
// see the data's existing rows. m_keys and m_accountByCode then grow with each row added, so a
// parent may be an existing account or one written higher in the file.
class SetupImporter {
public:
    SetupImporter(WritableLedger* ledger, std::string dataId, const TableSpec& spec, std::vector<std::string>* errors)
        : m_ledger(ledger), m_dataId(std::move(dataId)), m_spec(spec), m_errors(errors)
    {
    }

    bool Prepare()
    {
        // The table and key names come from the fixed specs, not from the file.
        Statement keys(m_ledger->Get(), (std::string("SELECT ") + m_spec.keyColumn + " FROM " + m_spec.table +
                                         " WHERE data_id = ?1")
                                            .c_str());
        keys.Bind(1, m_dataId);
        while (keys.Step() == SQLITE_ROW) {
            m_keys.insert(keys.Int64(0));
        }
        if (m_spec.table == std::string("account")) {
            Statement accounts(m_ledger->Get(), "SELECT code, account_id, total_line FROM account WHERE data_id = ?1");
            accounts.Bind(1, m_dataId);
            while (accounts.Step() == SQLITE_ROW) {
                // Maps each code to its account_id and to whether its total_line is nonzero.
                m_accountByCode[std::string(accounts.Text(0))] = {accounts.Int64(1), accounts.Int64(2) != 0};
            }
        }
        return true;
    }

    // The columns of the file, for the table reader.
    std::vector<csv::TableColumn> Columns() const
    {
        // The columns keep spec order, so the indices the reader puts in columnOf also index
        // m_spec.columns.
        std::vector<csv::TableColumn> columns;
        for (const ColumnSpec& column : m_spec.columns) {
            columns.push_back({column.name, column.required});
        }
        return columns;
    }

    void UnknownColumn(int lineNo, const std::string& cell)
    {
        Error(lineNo, "unknown column \"" + csv::Shown(cell) + "\"; the columns are " + ColumnList());
    }

    // A row whose cells are of the columns columnOf names.
    void Row(int lineNo, const std::vector<int>& columnOf, const std::vector<std::string>& cells)
    {
        // Starts one value per spec column at its default, so columns absent from the file still
        // bind.
        Values values;
        std::vector<bool> given(m_spec.columns.size(), false);
        for (const ColumnSpec& column : m_spec.columns) {
            if (column.kind == Kind::kText) {
                values.emplace_back(std::string());
            } else if (column.kind == Kind::kAccountCode) {
                values.emplace_back(std::monostate{});  // no parent
            } else {
                values.emplace_back(column.fallback);
            }
        }
        bool bad = false;
        bool isTotalLine = false;
        // Every cell is checked even after a bad one, so one row reports all its faults before it
        // is dropped.
        for (std::size_t i = 0; i < cells.size(); ++i) {
            const ColumnSpec& column = m_spec.columns[static_cast<std::size_t>(columnOf[i])];
            const std::string& cell = cells[i];
            const std::string prefix = std::string("column ") + column.name + ": ";
            if (cell.size() > csv::kMaxCellBytes) {
                Error(lineNo, prefix + "the cell is longer than " + std::to_string(csv::kMaxCellBytes) + " bytes");
                bad = true;
                continue;
            }
            // An empty optional cell keeps its default and is not marked given; an empty
            // account_id is therefore numbered.
            if (cell.empty()) {
                if (column.required) {
                    Error(lineNo, prefix + "the cell is empty");
                    bad = true;
                }
                continue;
            }
            given[static_cast<std::size_t>(columnOf[i])] = true;
            auto& value = values[static_cast<std::size_t>(columnOf[i])];
            std::optional<std::int64_t> number;
            std::string expected;
            switch (column.kind) {
            case Kind::kText:
                // Text is limited to 200 bytes. A bad text is still stored, but bad then drops the
                // whole row.
                if (const auto problem = TextProblem(std::string("column ") + column.name, cell, 200)) {
                    Error(lineNo, *problem);
                    bad = true;
                }
                value = cell;
                continue;
            case Kind::kAccountCode: {
                // A parent must be a total line, found among the data's accounts or the accounts
                // added by earlier rows. The stored value is that account's id, not its code.
                const auto parent = m_accountByCode.find(cell);
                if (parent == m_accountByCode.end()) {
                    Error(lineNo, prefix + "no account above or in the data has the code \"" + csv::Shown(cell) + "\"");
                    bad = true;
                } else if (!parent->second.second) {
                    Error(lineNo, prefix + "the account " + cell + " is no total line");
                    bad = true;
                } else {
                    value = parent->second.first;
                }
                continue;
            }
            case Kind::kInteger:
                number = csv::ParseInteger(cell);
                // An out-of-range number is treated as unparseable so that the message gives the
                // range. balance_side "3", for example, is reported as "no whole number from 1 to
                // 2".
                if (number && (*number < column.low || *number > column.high)) {
                    number.reset();
                }
                expected = "whole number from " + std::to_string(column.low) + " to " + std::to_string(column.high);
                break;
            case Kind::kAmount:
                number = csv::ParseAmount(cell);
                expected = "amount in yen with up to four decimals";
                break;
            case Kind::kDate:
                number = csv::ParseDate(cell);
                expected = "date (yyyymmdd, yyyy-mm-dd or yyyy/mm/dd)";
                break;
            case Kind::kClassCode:
                number = ParseClassCode(cell);
                expected = "class code (0x11000000 or its decimal form)";
                break;
            }
            if (!number) {
                Error(lineNo, prefix + "\"" + csv::Shown(cell) + "\" is no " + expected);
                bad = true;
                continue;
            }
            value = *number;
            // Recorded so that later rows may name this account as their parent.
            if (std::string(column.name) == "total_line") {
                isTotalLine = *number != 0;
            }
        }
        // A faulty row is skipped whole; the reader goes on to the next line.
        if (bad) {
            return;
        }
        // The key: given, or the next after the highest.
        std::size_t keyIndex = 0;
        while (std::string(m_spec.columns[keyIndex].name) != m_spec.keyColumn) {
            ++keyIndex;
        }
        std::int64_t key = 0;
        if (given[keyIndex]) {
            key = std::get<std::int64_t>(values[keyIndex]);
        } else {
            // The next key is one above the highest seen, including keys given earlier in the
            // file. With ids 1, 2 and 7, an unnumbered row gets 8, and a later row giving 8 is
            // then a duplicate.
            key = m_keys.empty() ? 1 : *m_keys.rbegin() + 1;
            values[keyIndex] = key;
        }
        // The key is reserved here, so it stays taken even if the code check or the INSERT below
        // then fails.
        if (!m_keys.insert(key).second) {
            Error(lineNo, std::string("the data has a ") + m_spec.what + " " + std::to_string(key) + " already");
            return;
        }
        if (m_spec.table == std::string("account")) {
            // values[0] holds the code, which is required, so it is a string here.
            const std::string& code = std::get<std::string>(values[0]);
            if (!m_accountByCode.emplace(code, std::pair{key, isTotalLine}).second) {
                Error(lineNo, "the data has an account with the code " + code + " already");
                return;
            }
        }
        // For departments this builds INSERT INTO department (data_id, code, name, kind,
        // link_value, income_kind) VALUES (?1, ?2, ?3, ?4, ?5, ?6). The file's parent column is
        // written to parent_id.
        std::string sql = std::string("INSERT INTO ") + m_spec.table + " (data_id";
        std::string params = "?1";
        for (std::size_t i = 0; i < m_spec.columns.size(); ++i) {
            const std::string name = m_spec.columns[i].name;
            sql += ", " + (name == "parent" ? std::string("parent_id") : name);
            params += ", ?" + std::to_string(i + 2);
        }
        sql += ") VALUES (" + params + ")";
        // The data id goes first to bind ?1, which shifts the column values to ?2 onward.
        values.insert(values.begin(), m_dataId);
        std::string error;
        // An SQLite failure, such as a constraint, is reported against the file line, and the row
        // is not counted.
        if (!m_ledger->Run(sql.c_str(), values, &error)) {
            Error(lineNo, error);
            return;
        }
        // Counts rows actually inserted. The caller passes this count on only after a successful
        // commit.
        ++m_added;
    }

    void Error(int lineNo, const std::string& text) { m_errors.Add(lineNo, text); }
    csv::ErrorList* Errors() { return &m_errors; }
    int Added() const { return m_added; }

private:
    // For departments this gives "code (required), name, kind, link_value, income_kind".
    std::string ColumnList() const
    {
        std::string list;
        for (const ColumnSpec& column : m_spec.columns) {
            list += (list.empty() ? "" : ", ") + std::string(column.name) + (column.required ? " (required)" : "");
        }
        return list;
    }

    WritableLedger* m_ledger;
    std::string m_dataId;
    // Refers to one of SpecOf's statics, so it outlives the importer.
    const TableSpec& m_spec;
    csv::ErrorList m_errors;
    std::set<std::int64_t> m_keys;
    std::map<std::string, std::pair<std::int64_t, bool>> m_accountByCode;  // id, total line
    int m_added = 0;
};

// The texts of a company: its data id, name and user.
void CheckCompanyTexts(const CompanySetup& company, std::vector<std::string>* errors)
{
    // The data id and the user must not be empty; the name may be empty. The byte limits are 15,
    // 200 and 64.
    if (company.dataId.empty()) {
        errors->push_back("the data id is missing");
    } else if (const auto problem = TextProblem("the data id", company.dataId, 15)) {
        errors->push_back(*problem);
    }
    if (const auto problem = TextProblem("the company name", company.name, 200)) {
        errors->push_back(*problem);
    }
    if (company.user.empty()) {
        errors->push_back("the user is missing");
    } else if (const auto problem = TextProblem("the user", company.user, 64)) {
        errors->push_back(*problem);
    }
}

// The period, the codes and the data number of a company.
void CheckCompanyValues(const CompanySetup& company, std::vector<std::string>* errors)
{
    // Dates are yyyymmdd numbers, so adding 10000 moves one year on. A period from 20240401 must
    // end below 20250401, so 20250331 passes and 20250401 does not. A nonzero SetPeriod result
    // also rejects the period.
    ClAccPeriod period;
    // A 13th accounting month would be summed in no month: a period ends
    // before the same day a year later.
    if (period.SetPeriod(company.periodFrom, company.periodTo) != 0 || company.periodTo >= company.periodFrom + 10000) {
        errors->push_back("the period " + std::to_string(company.periodFrom) + "-" + std::to_string(company.periodTo) +
                          " is no accounting period (two dates, the first not after the last, at most a year)");
    }
    const struct {
        const char* what;
        int value;
        std::set<int> allowed;
    } codes[] = {
        {"the interim settlement", company.interim, {0, 1}},
        {"the data kind", company.dataKind, {0, 99}},
        {"the entity kind", company.entityKind, {0, 1, 3, 4}},
        {"the income category", company.incomeCategory, {0, 1, 2, 3}},
        {"the taxation class", company.taxClass, {0, 1, 2}},
        {"the rounding", company.rounding, {0, 1, 2}},
        {"the deduction method", company.deductionMethod, {0, 1}},
        {"the main business type", company.mainBusinessType, {0, 1, 2, 3, 4, 5, 6}},
        {"the tax-inclusive setting", company.taxInclusive, {0, 1}},
    };
    // Each code must be one of its listed values. The data kind, for example, takes only 0 or 99.
    for (const auto& code : codes) {
        if (code.allowed.count(code.value) == 0) {
            errors->push_back(std::string(code.what) + " " + std::to_string(code.value) + " is none of the codes");
        }
    }
    if (company.dataNo < 1) {
        errors->push_back("the data number " + std::to_string(company.dataNo) + " is below 1");
    }
}

// True (with the error) when another data has the company's data number.
bool DataNumberTaken(WritableLedger& ledger, const CompanySetup& company, std::vector<std::string>* errors)
{
    // Rows of the company's own data id are excluded, so setting up the same data again keeps its
    // number.
    Statement other(ledger.Get(), "SELECT data_id FROM company_data WHERE data_no = ?1 AND data_id <> ?2");
    other.Bind(1, static_cast<std::int64_t>(company.dataNo));
    other.Bind(2, company.dataId);
    if (other.Step() != SQLITE_ROW) {
        return false;
    }
    errors->push_back("the data number " + std::to_string(company.dataNo) + " belongs to the data " +
                      std::string(other.Text(0)));
    return true;
}

// Writes the company data, its tax settings and the user who selects it.
bool WriteCompany(WritableLedger& ledger, const CompanySetup& company, std::string* error)
{
    // The order fixes ?1..?9 for both company_data statements: number, id, name, from, to,
    // interim, data kind, entity kind, income category.
    const Values row{std::int64_t{company.dataNo},        company.dataId,
                     company.name,                        std::int64_t{company.periodFrom},
                     std::int64_t{company.periodTo},      std::int64_t{company.interim},
                     std::int64_t{company.dataKind},      std::int64_t{company.entityKind},
                     std::int64_t{company.incomeCategory}};
    // The UPDATE and the conditional INSERT together act as an upsert on the data id. With no row,
    // the min(seq) subquery is NULL and the UPDATE matches nothing. The && chain stops at the
    // first failure, with error set by Run.
    return
        // The data's first row keeps its place (seq), which orders the data
        // and gives the journal's period; a new data comes last.
        ledger.Run("UPDATE company_data SET data_no = ?1, company_name = ?3, period_from = ?4, period_to = ?5, "
                   "interim = ?6, data_kind = ?7, entity_kind = ?8, income_category = ?9 "
                   "WHERE seq = (SELECT min(seq) FROM company_data WHERE data_id = ?2)",
                   row, error) &&
        ledger.Run("INSERT INTO company_data (data_no, data_id, company_name, period_from, period_to, interim, "
                   "data_kind, entity_kind, income_category) SELECT ?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9 "
                   "WHERE NOT EXISTS (SELECT 1 FROM company_data WHERE data_id = ?2)",
                   row, error) &&
        ledger.Run("INSERT OR REPLACE INTO tax_settings (data_id, tax_class, rounding, deduction_method, "
                   "main_business_type, tax_inclusive) VALUES (?1, ?2, ?3, ?4, ?5, ?6)",
                   Values{company.dataId, std::int64_t{company.taxClass}, std::int64_t{company.rounding},
                          std::int64_t{company.deductionMethod}, std::int64_t{company.mainBusinessType},
                          std::int64_t{company.taxInclusive}},
                   error) &&
        ledger.Run("INSERT OR REPLACE INTO sys_user (user_id, selected_no1, selected_no2) VALUES (?1, ?2, ?2)",
                   Values{company.user, std::int64_t{company.dataNo}}, error) &&
        ledger.Run("INSERT OR REPLACE INTO engine_setting (key, value) VALUES ('current_user', ?1)",
                   Values{company.user}, error);
}

}  // namespace

// Returns 0 on success and 1 on any failure. All check errors are gathered before the ledger is
// opened, and a failed check leaves the file untouched.
int SetUpCompany(const std::string& dbPath, const CompanySetup& company, std::vector<std::string>* errors)
{
    errors->clear();
    CheckCompanyTexts(company, errors);
    CheckCompanyValues(company, errors);
    if (!errors->empty()) {
        return 1;
    }
    WritableLedger ledger;
    // The data-number test runs inside the open transaction, so the test and the writes see the
    // same state.
    if (!ledger.Open(dbPath, errors) || DataNumberTaken(ledger, company, errors)) {
        return 1;
    }
    std::string error;
    if (!WriteCompany(ledger, company, &error)) {
        errors->push_back("cannot write the ledger: " + error);
        return 1;
    }
    // Until this commit, nothing written above is kept.
    return ledger.Commit(errors) ? 0 : 1;
}

// Returns 0 with *added set on success. On any failure it returns 1 and *added stays 0, because it
// is set only after the commit.
int ImportSetupCsv(const std::string& dbPath, const std::string& dataId, SetupTable table,
                   const std::string& csvPath, int* added, std::vector<std::string>* errors)
{
    errors->clear();
    *added = 0;
    // Checks the file can be opened before the ledger is touched.
    if (!std::ifstream(csvPath, std::ios::binary)) {
        errors->push_back("cannot read " + csvPath);
        return 1;
    }
    WritableLedger ledger;
    if (!ledger.Open(dbPath, errors)) {
        return 1;
    }
    if (!DataExists(ledger.Get(), dataId)) {
        errors->push_back("the ledger has no company data " + dataId + " (mizunara ledger company adds it)");
        return 1;
    }
    SetupImporter importer(&ledger, dataId, SpecOf(table), errors);
    // Must precede ReadTable so numbering and parents see the existing rows.
    importer.Prepare();
    const csv::TableReading reading{
        importer.Columns(),
        [&](int lineNo, const std::string& cell) { importer.UnknownColumn(lineNo, cell); },
        [&](int lineNo, const std::vector<int>& columnOf, const std::vector<std::string>& cells) {
            importer.Row(lineNo, columnOf, cells);
        },
    };
    csv::ReadTable(csvPath, reading, importer.Errors());
    // The emptiness test below follows Finish, which runs once after every row has been read.
    importer.Errors()->Finish();
    // A single error anywhere in the file leaves the whole import uncommitted.
    if (!errors->empty() || !ledger.Commit(errors)) {
        return 1;
    }
    *added = importer.Added();
    return 0;
}

}  // namespace ledger
