#include "tools/ledger/CsvFile.h"

#include <unicode/ustring.h>

#include <fstream>
#include <istream>
#include <limits>

#include "engine/ClAccPeriod.h"
#include "platform/Cp932.h"

namespace ledger::csv {

namespace {

// The longest part of a bad cell an error message shows.
constexpr std::size_t kShownCellBytes = 40;

bool IsValidUtf8(const std::string& bytes)
{
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = 0;
    u_strFromUTF8(nullptr, 0, &length, bytes.data(), static_cast<int32_t>(bytes.size()), &status);
    return status == U_BUFFER_OVERFLOW_ERROR || U_SUCCESS(status) || status == U_STRING_NOT_TERMINATED_WARNING;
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
        if (m_quoted) {
            Append('\n');
        }
        for (std::size_t i = 0; i < line.size(); ++i) {
            const char c = line[i];
            if (m_quoted) {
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
        if (m_quoted) {
            return false;
        }
        EndCell();
        return true;
    }
    const std::vector<std::string>& Cells() const { return m_cells; }
    bool TooLong() const { return m_tooLong; }
    bool Empty() const { return m_bytes == 0 && !m_quoted && m_cells.empty() && m_cell.empty(); }
    // Ready for the next record; the cells' memory is kept for it.
    void Clear()
    {
        m_cells.clear();
        m_cell.clear();
        m_quoted = false;
        m_wasQuoted = false;
        m_bytes = 0;
        m_tooLong = false;
    }

private:
    void Append(char c)
    {
        if (++m_bytes > kMaxRecordBytes) {
            m_tooLong = true;
            return;
        }
        m_cell += c;
    }
    void EndCell()
    {
        if (!m_wasQuoted) {
            TrimInPlace(&m_cell);
        }
        m_cells.push_back(m_cell);
        m_cell.clear();
        m_wasQuoted = false;
    }
    static void TrimInPlace(std::string* text)
    {
        const std::size_t last = text->find_last_not_of(" \t");
        text->erase(last == std::string::npos ? 0 : last + 1);
        text->erase(0, text->find_first_not_of(" \t"));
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
    explicit LineReader(std::istream& in) : m_in(in), m_buffer(kMaxLineBytes + 1, '\0') {}
    // The next line without its end; *tooLong when it was cut. False at the end.
    bool Next(std::string* line, bool* tooLong)
    {
        *tooLong = false;
        const bool read = static_cast<bool>(m_in.getline(m_buffer.data(), static_cast<std::streamsize>(m_buffer.size())));
        std::size_t length = static_cast<std::size_t>(m_in.gcount());
        if (!read) {
            if (m_in.eof() || length == 0 || m_in.bad()) {
                return false;
            }
            // Full without an end of line: the line is longer than the buffer.
            *tooLong = true;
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

// True when every line of the file is valid UTF-8 (lines too long to be
// read are not judged: they are refused anyway).
bool FileIsUtf8(const std::string& csvPath)
{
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

std::string Trim(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) {
        return {};
    }
    const std::size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// A cell as error messages show it: at most kShownCellBytes, cut at a
// character boundary (the text is UTF-8).
std::string Shown(const std::string& cell)
{
    if (cell.size() <= kShownCellBytes) {
        return cell;
    }
    std::size_t end = kShownCellBytes;
    while (end > 0 && (static_cast<unsigned char>(cell[end]) & 0xC0) == 0x80) {
        --end;
    }
    return cell.substr(0, end) + "...";
}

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
        if (__builtin_mul_overflow(value, 10, &value) || __builtin_add_overflow(value, text[pos] - '0', &value)) {
            return std::nullopt;
        }
    }
    return negative ? -value : value;
}

// Yen with up to four decimals as 1/10000 yen, exactly; below 10^14 yen.
std::optional<std::int64_t> ParseAmount(const std::string& text)
{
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
    if (!yen || *yen >= kYenLimit || *yen <= -kYenLimit) {
        return std::nullopt;
    }
    fraction.resize(4, '0');
    const std::int64_t units = std::stoll(fraction);
    const bool negative = !whole.empty() && whole[0] == '-';
    return *yen * 10000 + (negative ? -units : units);
}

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
    if (!date || *date <= 0 || check.SetPeriod(static_cast<int>(*date), static_cast<int>(*date)) != 0) {
        return std::nullopt;
    }
    return date;
}

bool ReadRecords(const std::string& path, const std::function<bool(int, const std::vector<std::string>&)>& onRecord,
                 const std::function<void(int, const std::string&)>& onError)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    const bool utf8 = FileIsUtf8(path);
    LineReader lines(in);
    std::string line;
    bool lineTooLong = false;
    CsvRecord record;
    int lineNo = 0;
    int recordLine = 0;
    while (lines.Next(&line, &lineTooLong)) {
        ++lineNo;
        if (lineTooLong) {
            onError(lineNo, "the line is longer than " + std::to_string(kMaxLineBytes) + " bytes");
            record.Clear();
            continue;
        }
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (lineNo == 1 && utf8 && line.rfind("\xEF\xBB\xBF", 0) == 0) {
            line.erase(0, 3);
        }
        if (!utf8) {
            const std::optional<std::string> converted = cp932::ToUtf8(line);
            if (!converted) {
                onError(lineNo, "the file is neither UTF-8 nor Shift_JIS");
                continue;
            }
            line = *converted;
        }
        if (record.Empty()) {
            recordLine = lineNo;
        }
        if (!record.Feed(line)) {
            continue;  // a quoted cell goes on in the next line
        }
        if (record.TooLong()) {
            onError(recordLine, "the record (from this line to line " + std::to_string(lineNo) + ") is longer than " +
                                    std::to_string(kMaxRecordBytes) + " bytes");
            record.Clear();
            continue;
        }
        const std::vector<std::string>& cells = record.Cells();
        const bool emptyLine = cells.size() == 1 && cells[0].empty();
        if (!emptyLine && !onRecord(recordLine, cells)) {
            return true;
        }
        record.Clear();
    }
    if (!record.Empty()) {
        onError(recordLine, record.TooLong() ? "a quoted cell is not closed (the record is longer than " +
                                                   std::to_string(kMaxRecordBytes) + " bytes)"
                                             : std::string("a quoted cell is not closed"));
    }
    return true;
}

}  // namespace ledger::csv
