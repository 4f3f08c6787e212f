/*
 * Turns the bytes of a saved-return file into a SavedReturnSheet of named codes, dates and
 * amounts. ParseSavedReturnSheet first decodes the bytes to UTF-8 with DecodeText and then walks
 * the text line by line. It splits each line that is not blank or a '#' note with SplitCsv. It
 * looks the name up in the fixed table from SavedReturnFields, or else in the engine's figure
 * table. It then parses the value with ParseCode, ParseDate or ParseAmount, according to the kind
 * of name. A refused line adds a message and parsing goes on, so one call reports every bad line;
 * the result is true only when no message was added.
 */
#include "tools/ledger/SavedReturnSheet.h"

#include <unicode/ustring.h>

#include <map>
#include <optional>

#include "engine/SavedReturnFigures.h"
#include "platform/Cp932.h"

namespace ledger {

namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
// Amounts are kept as integers in 1/10000 yen: one yen is 10000 units, which gives the four
// decimal digits allowed.
constexpr std::int64_t kYen = 10000;
constexpr int kFractionDigits = 4;

// ICU is called in preflight mode with no destination buffer. Valid input reports
// U_BUFFER_OVERFLOW_ERROR, together with the length it would need, while ill-formed input reports
// a different error. Empty input counts as UTF-8 without a call.
bool IsUtf8(std::string_view bytes)
{
    if (bytes.empty())
        return true;
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = 0;
    u_strFromUTF8(nullptr, 0, &length, bytes.data(), static_cast<int32_t>(bytes.size()), &status);
    return status == U_BUFFER_OVERFLOW_ERROR || U_SUCCESS(status);
}

// The file's text as UTF-8: UTF-8 (with or without a byte-order mark) is
// taken as it is, anything else must be Shift_JIS.
std::optional<std::string> DecodeText(std::string_view bytes)
{
    // The byte-order mark is removed before the check, so it never reaches the parsed text.
    if (bytes.starts_with(kUtf8Bom))
        bytes.remove_prefix(kUtf8Bom.size());
    // The size check keeps the length within the int32_t that ICU takes; larger input skips the
    // UTF-8 test and goes to the Shift_JIS conversion.
    if (bytes.size() < static_cast<std::size_t>(INT32_MAX / 2) && IsUtf8(bytes))
        return std::string(bytes);
    return cp932::ToUtf8(bytes);
}

std::string_view Trim(std::string_view text)
{
    // Only spaces and tabs are trimmed. A line made only of them yields an empty view.
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    const std::size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// Splits a CSV line into its fields: commas separate, a field may be
// enclosed in double quotes ("" stands for one quote). nullopt when a
// quote is left open or text follows a closing quote.
std::optional<std::vector<std::string>> SplitCsv(std::string_view line)
{
    // Example: the line ` "a""b" , 12` gives the fields a"b and 12. A trailing comma adds an empty
    // last field, so "A," gives two fields, and an empty line gives one empty field.
    std::vector<std::string> fields;
    std::size_t pos = 0;
    while (true) {
        std::string field;
        while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t'))
            ++pos;
        // Blanks before an opening quote are skipped. A quote appearing later inside an unquoted
        // field is kept as an ordinary character.
        if (pos < line.size() && line[pos] == '"') {
            ++pos;
            bool closed = false;
            while (pos < line.size()) {
                if (line[pos] == '"') {
                    if (pos + 1 < line.size() && line[pos + 1] == '"') {
                        field += '"';
                        pos += 2;
                        continue;
                    }
                    ++pos;
                    closed = true;
                    break;
                }
                field += line[pos++];
            }
            if (!closed)
                return std::nullopt;
            // After a closing quote only blanks may come before the comma or the end; anything
            // else refuses the line.
            while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t'))
                ++pos;
            if (pos < line.size() && line[pos] != ',')
                return std::nullopt;
        } else {
            // An unquoted field runs up to the next comma and is trimmed.
            const std::size_t comma = line.find(',', pos);
            const std::size_t end = comma == std::string_view::npos ? line.size() : comma;
            field = Trim(line.substr(pos, end - pos));
            pos = end;
        }
        fields.push_back(std::move(field));
        if (pos >= line.size())
            return fields;
        ++pos;  // the comma
    }
}

bool AllDigits(std::string_view text)
{
    // An empty text is not all digits, so Digits refuses "".
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// A decimal number of digits only; nullopt when it does not fit.
std::optional<std::int64_t> Digits(std::string_view text)
{
    if (!AllDigits(text))
        return std::nullopt;
    std::int64_t value = 0;
    for (const char c : text) {
        // Checked multiplication and addition refuse a value beyond int64, e.g. twenty nines,
        // instead of wrapping.
        if (__builtin_mul_overflow(value, 10, &value) || __builtin_add_overflow(value, c - '0', &value))
            return std::nullopt;
    }
    return value;
}

// Yen with up to four decimals, exactly, in 1/10000 yen.
std::optional<std::int64_t> ParseAmount(std::string_view text)
{
    // Example: "-12.5" has the sign removed, whole part "12" and fraction "5". The fraction is
    // padded to "5000", giving 12 * 10000 + 5000 = 125000, which becomes -125000.
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    const std::size_t dot = text.find('.');
    const std::string_view whole = text.substr(0, dot);
    // Without a dot, substr(0, npos) makes whole the entire text.
    std::string_view fraction = dot == std::string_view::npos ? std::string_view() : text.substr(dot + 1);
    // "12." and "1.23456" are refused here. ".5" is refused later because its whole part is empty.
    if (dot != std::string_view::npos && (fraction.empty() || fraction.size() > kFractionDigits))
        return std::nullopt;
    const std::optional<std::int64_t> yen = Digits(whole);
    std::string padded(fraction);
    padded.resize(kFractionDigits, '0');
    const std::optional<std::int64_t> part = Digits(padded);
    std::int64_t amount = 0;
    if (!yen || !part || __builtin_mul_overflow(*yen, kYen, &amount) || __builtin_add_overflow(amount, *part, &amount))
        return std::nullopt;
    return negative ? -amount : amount;
}

bool IsLeapYear(std::int64_t year)
{
    // Gregorian rule: 2024 and 2000 are leap years, while 1900 and 2025 are not.
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// A date as yyyymmdd: "20250401", "2025-04-01" or "2025/4/1"; "0" for no date.
std::optional<std::int64_t> ParseDate(std::string_view text)
{
    // "0" stands for no date and is accepted before any format check.
    if (text == "0")
        return 0;
    std::optional<std::int64_t> year;
    std::optional<std::int64_t> month;
    std::optional<std::int64_t> day;
    // Eight digits are split 4/2/2, so "20250401" gives year 2025, month 4, day 1.
    if (text.size() == 8 && AllDigits(text)) {
        year = Digits(text.substr(0, 4));
        month = Digits(text.substr(4, 2));
        day = Digits(text.substr(6, 2));
    } else {
        const std::size_t first = text.find_first_of("-/");
        // The second separator must be the same character as the first. For that reason
        // "2025-04/01" finds no second separator and is refused.
        const std::size_t second = first == std::string_view::npos ? first : text.find(text[first], first + 1);
        // The year must take four characters, and the month and day one or two each. For example,
        // "2025/4/1" has its separators at 4 and 6 and passes, whereas "2025//1" leaves an empty
        // month that Digits refuses.
        if (second == std::string_view::npos || first != 4 || second - first > 3 || text.size() - second > 3)
            return std::nullopt;
        year = Digits(text.substr(0, first));
        month = Digits(text.substr(first + 1, second - first - 1));
        day = Digits(text.substr(second + 1));
    }
    if (!year || !month || !day || *year < 1 || *month < 1 || *month > 12 || *day < 1)
        return std::nullopt;
    constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // February 29 is accepted only in leap years: "20240229" passes and "20250229" does not.
    const std::int64_t days = *month == 2 && IsLeapYear(*year) ? 29 : kDays[*month - 1];
    if (*day > days)
        return std::nullopt;
    return *year * 10000 + *month * 100 + *day;
}

std::optional<std::int64_t> ParseCode(std::string_view text)
{
    const std::optional<std::int64_t> code = Digits(text);
    // Codes must fit one byte, 0 to 255.
    if (!code || *code > 255)
        return std::nullopt;
    return code;
}

const SavedReturnField* FindField(std::string_view name)
{
    // The returned pointer points into the static table, so it stays valid after the call.
    for (const SavedReturnField& field : SavedReturnFields()) {
        if (field.name == name)
            return &field;
    }
    return nullptr;
}

std::string LinePrefix(int line)
{
    return "line " + std::to_string(line) + ": ";
}

}  // namespace

const std::vector<SavedReturnField>& SavedReturnFields()
{
    // The table is built once, on the first call. Its order fixes the placeholder positions in
    // InsertCodes, and the date flag decides whether a value is parsed as a date or a code.
    static const std::vector<SavedReturnField> fields = {
        {"TaxMethodCode", "tax_method_code", false},
        {"DeductionMethodCode", "deduction_method_code", false},
        {"SalesTaxCalcCode", "sales_tax_calc_code", false},
        {"PurchaseTaxCalcCode", "purchase_tax_calc_code", false},
        {"TransitionalCode", "transitional_code", false},
        {"AccPeriodFrom", "acc_period_from", true},
        {"AccPeriodTo", "acc_period_to", true},
        {"TaxPeriodFrom", "tax_period_from", true},
        {"TaxPeriodTo", "tax_period_to", true},
        {"RangeFrom", "range_from", true},
        {"RangeTo", "range_to", true},
        {"InterimSettlementCode", "interim_settlement_code", false},
        {"RefundBasisK", "refund_basis_k", false},
        {"RefundBasisH", "refund_basis_h", false},
        {"RefundAssetBasisH", "refund_asset_basis_h", false},
    };
    return fields;
}

bool ParseSavedReturnSheet(std::string_view bytes, SavedReturnSheet* sheet, std::vector<std::string>* errors)
{
    *sheet = {};
    // The sheet is reset and the messages cleared first, so nothing from an earlier call remains.
    errors->clear();
    const std::optional<std::string> text = DecodeText(bytes);
    if (!text) {
        errors->push_back("the file is neither UTF-8 nor Shift_JIS text");
        return false;
    }

    // Names are compared exactly as written, byte for byte. std::less<> allows lookup without
    // building a std::string.
    std::map<std::string, int, std::less<>> firstLine;  // name -> line where it was given
    std::string_view rest = *text;
    // Every newline advances the count, including blank and '#' lines, so the numbers match the
    // file. A last line without a newline is still read, and a final newline adds no extra line.
    for (int line = 1; !rest.empty(); ++line) {
        const std::size_t end = rest.find('\n');
        std::string_view content = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        // This strips the CR of CRLF line endings.
        if (content.ends_with('\r'))
            content.remove_suffix(1);
        content = Trim(content);
        if (content.empty() || content.front() == '#')
            continue;

        const std::optional<std::vector<std::string>> fields = SplitCsv(content);
        // A line must have exactly two fields. A third field, or a quote left open, refuses the
        // line.
        if (!fields || fields->size() != 2) {
            errors->push_back(LinePrefix(line) + "expected NAME,VALUE (an amount has no separators; a note goes "
                                                 "on a line of its own after '#')");
            continue;
        }
        const std::string& name = (*fields)[0];
        const std::string& value = (*fields)[1];
        const SavedReturnField* field = FindField(name);
        // A name found in the field table is never looked up as a figure.
        const bool figure = field == nullptr && engine::FindSavedReturnFigure(name) != nullptr;
        if (field == nullptr && !figure) {
            errors->push_back(LinePrefix(line) + "unknown name \"" + name +
                              "\" (neither a code or date of the saved return nor a figure's element name)");
            continue;
        }
        // The name is recorded before its value is parsed. A second occurrence is therefore
        // refused even when the first one had a bad value.
        const auto [earlier, added] = firstLine.emplace(name, line);
        if (!added) {
            errors->push_back(LinePrefix(line) + name + " is given twice (first on line " +
                              std::to_string(earlier->second) + ")");
            continue;
        }
        std::optional<std::int64_t> parsed;
        const char* expected = "";
        if (figure) {
            parsed = ParseAmount(value);
            expected = "an amount in yen with up to four decimals";
        } else if (field->date) {
            parsed = ParseDate(value);
            expected = "a date yyyymmdd (or 0)";
        } else {
            parsed = ParseCode(value);
            expected = "a code from 0 to 255";
        }
        if (!parsed) {
            errors->push_back(LinePrefix(line) + name + ": \"" + value + "\" is not " + expected);
            continue;
        }
        (figure ? sheet->figures : sheet->fields).push_back({name, *parsed, line});
    }
    return errors->empty();
}

}  // namespace ledger
