/*
 * Checks a report file against the expected layout. SplitLines cuts the bytes at LF, notes
 * line-end, encoding and declaration problems, and parses each remaining line into a Token. Align
 * matches tokens to the layout lines after the declaration, using the longest common subsequence
 * on kind and name. It reports leftovers as out of order, extra or missing, and for matched lines
 * checks indentation and values. Results go into a ReportReading: each layout line's file line and
 * unescaped UTF-8 value, plus the violations sorted by line. A Checker serves one Run, which moves
 * its result out.
 */
#include "report/ReportCheck.h"

#include <unicode/ustring.h>

#include <algorithm>

#include "platform/Cp932.h"
#include "report/ElementNames.h"
#include "report/ReportLayout.h"

namespace report {

namespace {

// One element line of the file as written.
struct Token {
    // Token fields: line is the file line number, level the count of leading TABs, and value the
    // raw text between the tags.
    int line = 0;
    LineKind kind = LineKind::Value;
    std::string name;
    int level = 0;
    std::string value;  // raw, escaped, code page 932
};

// Only ASCII letters, digits and _ - . : count, so a name stops at the first other byte, such as
// '>', '/' or a space.
bool IsNameChar(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
           c == '.' || c == ':';
}

// Empty text is rejected, so a lone "-" fails every numeric check.
bool IsDigits(std::string_view text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// True when the text holds a byte above 7F and is valid UTF-8 as a whole.
bool LooksLikeUtf8(std::string_view text)
{
    // Pure ASCII is valid in both encodings, so it is left to the Shift_JIS check.
    if (std::none_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; })) {
        return false;
    }
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = 0;
    // A preflight call with no destination: ICU reports U_BUFFER_OVERFLOW_ERROR when the input
    // converts but does not fit, and another error when the bytes are not UTF-8.
    u_strFromUTF8(nullptr, 0, &length, text.data(), static_cast<int32_t>(text.size()), &status);
    return status == U_BUFFER_OVERFLOW_ERROR || U_SUCCESS(status);
}

std::string Tag(LineKind kind, const std::string& name)
{
    return (kind == LineKind::End ? "</" : "<") + name + ">";
}

class Checker {
public:
    // lineOf and values get one slot per layout line; index 0 is the declaration.
    explicit Checker(std::string_view bytes) : m_bytes(bytes), m_layout(ReportLayout())
    {
        m_reading.lineOf.assign(m_layout.size(), 0);
        m_reading.values.assign(m_layout.size(), std::nullopt);
    }

    ReportReading Run()
    {
        SplitLines();
        Align();
        // A stable sort keeps the order of violations that share a line, e.g. an encoding note
        // before a parse note.
        std::stable_sort(m_reading.violations.begin(), m_reading.violations.end(),
                         [](const ReportViolation& a, const ReportViolation& b) { return a.line < b.line; });
        return std::move(m_reading);
    }

private:
    void Add(int line, std::string text) { m_reading.violations.push_back({line, std::move(text)}); }

    void SplitLines()
    {
        // LF-only line ends are counted and reported once, at the first such line.
        int lfOnly = 0;
        int firstLfOnly = 0;
        std::size_t pos = 0;
        int number = 0;
        while (pos < m_bytes.size()) {
            ++number;
            const std::size_t lf = m_bytes.find('\n', pos);
            std::string_view line = m_bytes.substr(pos, lf == std::string_view::npos ? std::string_view::npos : lf - pos);
            pos = lf == std::string_view::npos ? m_bytes.size() : lf + 1;
            if (lf == std::string_view::npos) {
                Add(number, "the last line has no line end (CR LF)");
            } else if (!line.empty() && line.back() == '\r') {
                line.remove_suffix(1);
            } else if (++lfOnly == 1) {
                firstLfOnly = number;
            }
            if (line.find('\r') != std::string_view::npos) {
                Add(number, "a CR inside the line");
            }
            ReadLine(number, line);
        }
        m_reading.lineCount = number;
        if (lfOnly > 0) {
            Add(firstLfOnly, "the line ends with LF, not CR LF (" + std::to_string(lfOnly) + " such lines, the first here)");
        }
        if (number == 0) {
            Add(1, "the file is empty");
        }
    }

    void ReadLine(int number, std::string_view line)
    {
        // A line that is valid UTF-8 with high bytes is not also tested as Shift_JIS; either way
        // the line is still parsed.
        if (LooksLikeUtf8(line)) {
            Add(number, "UTF-8 bytes where the report is Shift_JIS");
        } else if (!cp932::ToUtf8(line)) {
            Add(number, "bytes that are no Shift_JIS");
        }
        if (number == 1) {
            if (line.substr(0, 3) == "\xEF\xBB\xBF") {
                Add(number, "a byte-order mark before the declaration");
                line.remove_prefix(3);
            }
            if (line == kReportDeclaration) {
                m_reading.lineOf[0] = 1;
                return;
            }
            if (line.substr(0, 5) == "<?xml") {
                Add(number, "the declaration is not " + std::string(kReportDeclaration));
                m_reading.lineOf[0] = 1;
                return;
            }
            Add(number, "the first line is not the declaration " + std::string(kReportDeclaration));
        }
        // Level is the number of leading TABs only. "\t\t  <A>" reads as level 2 with a
        // blank-indent note.
        std::size_t tabs = 0;
        while (tabs < line.size() && line[tabs] == '\t') {
            ++tabs;
        }
        std::string_view rest = line.substr(tabs);
        // Blanks after the TABs, and any TABs mixed among them, are reported and then stripped.
        if (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t')) {
            Add(number, "indented with blanks (the report indents with TABs only)");
            while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t')) {
                rest.remove_prefix(1);
            }
        }
        if (rest.empty()) {
            Add(number, "a blank line");
            return;
        }
        // Comments and processing instructions are dropped, so they neither match nor appear as
        // extra lines.
        if (rest.substr(0, 4) == "<!--") {
            Add(number, "a comment (the report has none)");
            return;
        }
        if (rest.substr(0, 2) == "<?") {
            Add(number, "a declaration or processing instruction after the first line");
            return;
        }
        Token token;
        token.line = number;
        token.level = static_cast<int>(tabs);
        if (!ParseElement(number, rest, token)) {
            // Shows at most the first 60 bytes of the line.
            Add(number, "not an element line: " + cp932::ToUtf8Lossy(rest.substr(0, 60)));
            return;
        }
        m_tokens.push_back(std::move(token));
    }

    // <NAME>, </NAME>, <NAME>value</NAME>; self-closing tags and attributes
    // are noted and read as far as they go.
    bool ParseElement(int number, std::string_view text, Token& token)
    {
        // The caller passes only non-empty text.
        if (text.front() != '<') {
            return false;
        }
        const bool end = text.substr(0, 2) == "</";
        std::size_t pos = end ? 2 : 1;
        const std::size_t nameStart = pos;
        while (pos < text.size() && IsNameChar(text[pos])) {
            ++pos;
        }
        token.name = std::string(text.substr(nameStart, pos - nameStart));
        if (token.name.empty()) {
            return false;
        }
        // Text between the name and the first '>' is attribute text. "<A x=1>" gives " x=1";
        // spaces alone, as in "<A >", pass.
        const std::size_t close = text.find('>', pos);
        if (close == std::string_view::npos) {
            return false;
        }
        std::string_view inside = text.substr(pos, close - pos);
        const bool selfClosing = !inside.empty() && inside.back() == '/';
        if (selfClosing) {
            inside.remove_suffix(1);
        }
        if (inside.find_first_not_of(' ') != std::string_view::npos) {
            Add(number, "<" + token.name + "> has attributes (the report has none)");
        }
        std::string_view after = text.substr(close + 1);
        if (end) {
            token.kind = LineKind::End;
            // An end tag followed by text is noted but still read as an end line.
            if (!after.empty()) {
                Add(number, "text after the end tag");
            }
            return true;
        }
        // A self-closing tag is read as an empty value line, so it can still match a value line of
        // the layout.
        if (selfClosing) {
            Add(number, "a self-closing tag <" + token.name + "/> (an empty value is written <" + token.name + "></" +
                            token.name + ">)");
            token.kind = LineKind::Value;
            return true;
        }
        // Nothing after '>' makes a start line.
        if (after.empty()) {
            token.kind = LineKind::Start;
            return true;
        }
        token.kind = LineKind::Value;
        const std::string endTag = "</" + token.name + ">";
        // Without the matching end tag, the value is the text up to the first "</", or all of the
        // remaining text. "<A>12</B>" reads as A holding "12".
        if (after.size() < endTag.size() || after.substr(after.size() - endTag.size()) != endTag) {
            Add(number, "<" + token.name + "> does not end with its end tag on the same line");
            const std::size_t other = after.find("</");
            token.value = std::string(after.substr(0, other));
            return true;
        }
        token.value = std::string(after.substr(0, after.size() - endTag.size()));
        return true;
    }

    // The enclosing section or group of a layout line, for messages.
    std::string Container(std::size_t index) const
    {
        // Walks back to the nearest start line of lower level; a value at level 3 yields its
        // level-2 group. No such line gives "".
        const int level = m_layout[index].level;
        for (std::size_t i = index; i-- > 0;) {
            if (m_layout[i].kind == LineKind::Start && m_layout[i].level < level) {
                return m_layout[i].name;
            }
        }
        return "";
    }

    std::string Where(std::size_t index) const
    {
        const std::string container = Container(index);
        return container.empty() ? "" : " in " + container;
    }

    bool SameKey(const LayoutLine& expected, const Token& token) const
    {
        return expected.kind == token.kind && expected.name == token.name;
    }

    // common[i][j] is the longest common run of layout lines i+1.. and tokens j..; layout indexes
    // are shifted by one because the declaration is excluded. The table holds (n+1)(m+1) ints.
    void Align()
    {
        // The longest common run of layout lines and file lines: whatever
        // is left over on either side is missing, extra or out of order.
        const std::size_t n = m_layout.size() - 1;  // the declaration is read apart
        const std::size_t m = m_tokens.size();
        std::vector<std::vector<int>> common(n + 1, std::vector<int>(m + 1, 0));
        for (std::size_t i = n; i-- > 0;) {
            for (std::size_t j = m; j-- > 0;) {
                common[i][j] = SameKey(m_layout[i + 1], m_tokens[j]) ? common[i + 1][j + 1] + 1
                                                                      : std::max(common[i + 1][j], common[i][j + 1]);
            }
        }
        std::vector<int> tokenOf(m_layout.size(), -1);
        std::vector<bool> tokenUsed(m, false);
        // Equal keys are always taken. On a tie the layout line is skipped, i.e. counted as
        // missing, rather than the token.
        for (std::size_t i = 0, j = 0; i < n && j < m;) {
            if (SameKey(m_layout[i + 1], m_tokens[j])) {
                tokenOf[i + 1] = static_cast<int>(j);
                tokenUsed[j] = true;
                ++i;
                ++j;
            } else if (common[i + 1][j] >= common[i][j + 1]) {
                ++i;
            } else {
                ++j;
            }
        }
        // Lines the file has where the format does not: out of order when
        // the format has a missing line of the same element.
        std::vector<bool> placed(m_layout.size(), false);
        // Each unmatched token goes to the first layout line of the same kind and name that is
        // neither matched nor already placed. When two swapped value lines leave one unmatched,
        // that one is reported as out of order.
        for (std::size_t j = 0; j < m; ++j) {
            if (tokenUsed[j]) {
                continue;
            }
            const Token& token = m_tokens[j];
            std::size_t belongs = 0;
            for (std::size_t i = 1; i < m_layout.size() && belongs == 0; ++i) {
                if (tokenOf[i] < 0 && !placed[i] && SameKey(m_layout[i], token)) {
                    belongs = i;
                }
            }
            if (belongs != 0) {
                placed[belongs] = true;
                m_reading.lineOf[belongs] = token.line;
                const LayoutLine& before = m_layout[belongs - 1];
                // before is at least index 0, the declaration; after is clamped to the last layout
                // line.
                const LayoutLine& after = m_layout[std::min(belongs + 1, m_layout.size() - 1)];
                Add(token.line, "out of order: " + Tag(token.kind, token.name) + " belongs between " +
                                    Tag(before.kind, before.name) + " and " + Tag(after.kind, after.name) +
                                    Where(belongs));
                // A placed line still records its file line and has its indentation and value
                // checked.
                CheckMatched(belongs, token);
            } else {
                Add(token.line, "not in the report format here: " + Tag(token.kind, token.name));
            }
        }
        for (std::size_t i = 1; i < m_layout.size(); ++i) {
            if (tokenOf[i] >= 0) {
                const Token& token = m_tokens[static_cast<std::size_t>(tokenOf[i])];
                m_reading.lineOf[i] = token.line;
                CheckMatched(i, token);
                continue;
            }
            if (placed[i]) {
                continue;
            }
            // Reported at the line where it should have stood.
            int line = m_reading.lineCount;
            for (std::size_t k = i + 1; k < m_layout.size(); ++k) {
                if (tokenOf[k] >= 0) {
                    line = m_tokens[static_cast<std::size_t>(tokenOf[k])].line;
                    break;
                }
            }
            Add(line, "missing: " + Tag(m_layout[i].kind, m_layout[i].name) + Where(i));
        }
    }

    // Start and end lines are checked only for indentation; value lines also store their unescaped
    // UTF-8 value.
    void CheckMatched(std::size_t index, const Token& token)
    {
        const LayoutLine& expected = m_layout[index];
        if (token.level != expected.level) {
            Add(token.line, Tag(token.kind, token.name) + " is indented by " + std::to_string(token.level) +
                                " TABs where the format has " + std::to_string(expected.level));
        }
        if (expected.kind != LineKind::Value) {
            return;
        }
        m_reading.values[index] = cp932::ToUtf8Lossy(UnescapeReportText(token.value));
        CheckValue(index, token);
    }

    void CheckValue(std::size_t index, const Token& token)
    {
        const LayoutLine& expected = m_layout[index];
        const ElementMeaning meaning = MeaningOf(expected.element);
        const std::string& value = token.value;
        const std::string shown = "<" + token.name + "> holds \"" + cp932::ToUtf8Lossy(value) + "\"";
        // A fixed value is compared with the raw, still-escaped text, and no other check follows.
        if (!meaning.fixed.empty() && value != meaning.fixed) {
            Add(token.line, shown + ", not \"" + meaning.fixed + "\"");
            return;
        }
        // An empty value passes unless required; the kind checks apply only to non-empty values.
        if (value.empty()) {
            if (meaning.required) {
                Add(token.line, "<" + token.name + "> is empty; it always has a value");
            }
            return;
        }
        switch (meaning.kind) {
        case ValueKind::Amount: {
            // An optional leading minus, then at most 19 digits.
            const std::string_view digits = value.front() == '-' ? std::string_view(value).substr(1) : value;
            // "0" is accepted only inside KANPUK, the one group whose writer shows a rounded 0 as
            // "0". A negative group index means the line lies outside any DATA group.
            const bool zeroAllowed = expected.group >= 0 &&
                                     std::string_view(DataGroups()[static_cast<std::size_t>(expected.group)].name) ==
                                         "KANPUK";
            if (!IsDigits(digits) || digits.size() > 19) {
                Add(token.line, shown + ": an amount is whole yen in decimal, without separators");
            } else if (digits.front() == '0' && !(value == "0" && zeroAllowed)) {
                Add(token.line, value == "0" ? shown + ": a zero amount is written as the empty value"
                                             : shown + ": an amount has no leading zeros");
            }
            return;
        }
        case ValueKind::Code:
            if (value != "1" && value != "2") {
                Add(token.line, shown + ": a code is 1 or 2");
            }
            return;
        case ValueKind::Date: {
            // Month and day come from positions 4-5 and 6-7; a value that is not eight digits gets
            // month 0 and fails.
            const int month = IsDigits(value) && value.size() == 8 ? std::stoi(value.substr(4, 2)) : 0;
            const int day = month != 0 ? std::stoi(value.substr(6, 2)) : 0;
            if (month < 1 || month > 12 || day < 1 || day > 31) {
                Add(token.line, shown + ": a date is yyyymmdd");
            }
            return;
        }
        case ValueKind::Number: {
            const std::string_view digits = value.front() == '-' ? std::string_view(value).substr(1) : value;
            // A number takes an optional minus and has no leading zero unless it is a single
            // digit.
            if (!IsDigits(digits) || (digits.size() > 1 && digits.front() == '0')) {
                Add(token.line, shown + ": not a decimal integer");
            }
            return;
        }
        case ValueKind::Text:
            CheckEscapes(token);
            return;
        }
    }

    void CheckEscapes(const Token& token)
    {
        static const std::string_view entities[] = {"&amp;", "&lt;", "&gt;", "&quot;", "&apos;"};
        const std::string& value = token.value;
        // Stepping by code page 932 character length compares only whole characters, never the
        // trail byte of a double-byte character.
        for (std::size_t i = 0; i < value.size(); i += cp932::CharLengthAt(value, i)) {
            const char c = value[i];
            if (c == '&') {
                const bool entity = std::any_of(std::begin(entities), std::end(entities), [&](std::string_view e) {
                    return std::string_view(value).substr(i, e.size()) == e;
                });
                // Only the first problem of a value is reported.
                if (!entity) {
                    Add(token.line, "<" + token.name + "> holds an & that starts no entity");
                    return;
                }
            } else if (c == '<' || c == '>' || c == '"' || c == '\'') {
                Add(token.line, "<" + token.name + "> holds " + std::string(1, c) + " unescaped");
                return;
            }
        }
    }

    std::string_view m_bytes;
    const std::vector<LayoutLine>& m_layout;
    std::vector<Token> m_tokens;
    ReportReading m_reading;
};

}  // namespace

// Decodes the five predefined entities in a single pass, so "&amp;lt;" becomes "&lt;", not "<". An
// & that starts no entity is copied as it stands, and other bytes are copied one whole code page
// 932 character at a time.
std::string UnescapeReportText(std::string_view text)
{
    static const std::pair<std::string_view, char> entities[] = {
        {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
    std::string plain;
    for (std::size_t i = 0; i < text.size();) {
        bool replaced = false;
        if (text[i] == '&') {
            for (const auto& [entity, c] : entities) {
                if (text.substr(i, entity.size()) == entity) {
                    plain += c;
                    i += entity.size();
                    replaced = true;
                    break;
                }
            }
        }
        if (!replaced) {
            const std::size_t length = cp932::CharLengthAt(text, i);
            plain.append(text.substr(i, length));
            i += length;
        }
    }
    return plain;
}

// Each call builds its own Checker, so calls share no state.
ReportReading ReadReport(std::string_view bytes)
{
    return Checker(bytes).Run();
}

}  // namespace report
