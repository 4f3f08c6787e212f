/*
 * Renders a report::ReportReading for people, as aligned terminal text or as one self-contained
 * HTML page. Both forms walk the fixed layout from report::ReportLayout(). The SYSTEM and BASIC
 * sections become label and value lists. Each entry of report::ReportTables() becomes a grid whose
 * cells are layout indexes into reading.values. Cell turns an index into shown text and tells
 * apart cells the format lacks, elements the file lacks and real values, which ShownValue formats
 * by element kind.
 */
#include "tools/mizunara/ReportView.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <vector>

#include "report/ReportLayout.h"

namespace {

// Gives a u8 literal as std::string, because char8_t text does not convert to char implicitly in
// C++20.
std::string U(const char8_t* text)
{
    return reinterpret_cast<const char*>(text);
}

// Both markers are used by the two renderers and named in the text legend. The HTML compares cell
// text against kMissing to choose the cell's style.
const std::string kNotInFormat = U(u8"—");  // the format has no element in this cell
const std::string kMissing = "?";             // the format has one, the file lacks it

// Display columns of UTF-8 text on a terminal: East Asian wide and
// full-width characters take two.
int DisplayWidth(std::string_view text)
{
    // U8_NEXT advances i by one whole code point. Each East Asian wide or full-width code point
    // counts as two columns and any other as one, so "税率10%" measures 2+2+1+1+1 = 7.
    int width = 0;
    int32_t i = 0;
    const auto length = static_cast<int32_t>(text.size());
    while (i < length) {
        UChar32 c = 0;
        U8_NEXT(text.data(), i, length, c);
        const auto eaw = static_cast<UEastAsianWidth>(u_getIntPropertyValue(c, UCHAR_EAST_ASIAN_WIDTH));
        width += eaw == U_EA_WIDE || eaw == U_EA_FULLWIDTH ? 2 : 1;
    }
    return width;
}

std::string PadRight(const std::string& text, int width)
{
    // A text as wide as the column or wider gets no padding and is never cut, so a long label
    // pushes the rest of its line to the right.
    return text + std::string(static_cast<std::size_t>(std::max(0, width - DisplayWidth(text))), ' ');
}

std::string PadLeft(const std::string& text, int width)
{
    return std::string(static_cast<std::size_t>(std::max(0, width - DisplayWidth(text))), ' ') + text;
}

std::string GroupThousands(const std::string& value)
{
    const bool negative = !value.empty() && value.front() == '-';
    const std::string digits = negative ? value.substr(1) : value;
    // Only an optional minus followed by at least one digit counts as an amount. "", "-" and "12a"
    // come back unchanged.
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return value;  // not an amount; shown as it is
    }
    std::string grouped;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes before each digit that has a multiple of three digits after it. For 1234567
        // (7 digits) that is before i=1 and i=4, giving 1,234,567.
        if (i > 0 && (digits.size() - i) % 3 == 0) {
            grouped += ',';
        }
        grouped += digits[i];
    }
    return (negative ? "-" : "") + grouped;
}

std::string DateWords(const std::string& value)
{
    // Only exactly eight digits are read as year, month and day. std::stoi drops leading zeros, so
    // a month of 04 is written as 4.
    if (value.size() != 8 || !std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return value;
    }
    return std::to_string(std::stoi(value.substr(0, 4))) + U(u8"年") + std::to_string(std::stoi(value.substr(4, 2))) +
           U(u8"月") + std::to_string(std::stoi(value.substr(6, 2))) + U(u8"日");
}

// The shown text of a layout cell: kNotInFormat, kMissing or the value.
std::string Cell(const report::ReportReading& reading, int layoutIndex)
{
    // A table marks a cell the format has no element for with a negative index.
    if (layoutIndex < 0) {
        return kNotInFormat;
    }
    const auto& value = reading.values[static_cast<std::size_t>(layoutIndex)];
    // reading.values is indexed like the layout. An empty optional means the element was absent
    // from the file.
    return value ? ShownValue(layoutIndex, *value) : kMissing;
}

struct Field {
    std::string label;
    std::string value;
};

// The value lines of a section (SYSTEM or BASIC) with their labels.
std::vector<Field> SectionFields(const report::ReportReading& reading, const std::string& section)
{
    const std::vector<report::LayoutLine>& layout = report::ReportLayout();
    std::vector<Field> fields;
    bool inside = false;
    for (std::size_t i = 0; i < layout.size(); ++i) {
        const report::LayoutLine& line = layout[i];
        // Each level-1 line settles the section. The Start line with the wanted name opens it, and
        // any other level-1 line, its own end included, closes it. Only the value lines between
        // them are kept, in layout order.
        if (line.level == 1) {
            inside = line.kind == report::LineKind::Start && line.name == section;
            continue;
        }
        if (inside && line.kind == report::LineKind::Value) {
            fields.push_back({report::MeaningOf(line.element).label, Cell(reading, static_cast<int>(i))});
        }
    }
    return fields;
}

std::string GroupNames(const report::ReportTable& table)
{
    const std::vector<report::LayoutLine>& layout = report::ReportLayout();
    std::string names;
    // Each group's Start lines are searched in the whole layout, and their names are joined with
    // commas in table order.
    for (int group : table.groups) {
        for (const report::LayoutLine& line : layout) {
            if (line.group == group && line.kind == report::LineKind::Start) {
                names += (names.empty() ? "" : ", ") + line.name;
            }
        }
    }
    return names;
}

std::string Verdict(const report::ReportReading& reading)
{
    if (reading.Valid()) {
        return U(u8"報告書の形式どおりです (") + std::to_string(reading.lineCount) + U(u8" 行)");
    }
    return U(u8"報告書の形式と違う箇所が ") + std::to_string(reading.violations.size()) + U(u8" あります");
}

std::string HtmlEscape(std::string_view text)
{
    std::string out;
    // Escapes the characters that matter in element text and in the double-quoted attributes used
    // here. Every other byte, UTF-8 included, is copied as it is.
    for (const char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

// The style is embedded so the page stands alone. The @page and print rules size it for A4, and
// .sections sets BASIC and SYSTEM side by side.
constexpr std::string_view kStyle = R"(
  @page { size: A4; margin: 12mm; }
  * { box-sizing: border-box; }
  body { font-family: "IPAPGothic", "IPAGothic", "Noto Sans CJK JP", "Hiragino Sans", "Yu Gothic", "Meiryo",
         sans-serif; font-size: 10.5pt; color: #1a1a1a; margin: 16px auto; max-width: 60em; background: #fff; }
  h1 { font-size: 15pt; margin: 0 0 2px; border-bottom: 2px solid #2d4a6b; padding-bottom: 4px; }
  .file { color: #555; font-size: 9pt; margin: 4px 0 10px; word-break: break-all; }
  .verdict { padding: 4px 8px; margin: 0 0 12px; border-radius: 3px; font-weight: bold; }
  .verdict.ok { background: #e6f2e6; color: #1d5e1d; border: 1px solid #9cc79c; }
  .verdict.bad { background: #fbe9e7; color: #8a1f11; border: 1px solid #e3a39a; }
  ol.violations { color: #8a1f11; margin: 0 0 12px; font-size: 9.5pt; }
  h2 { font-size: 11.5pt; margin: 16px 0 4px; padding: 2px 6px; background: #2d4a6b; color: #fff; }
  h2 .groups { font-weight: normal; font-size: 8.5pt; color: #d5e0ec; margin-left: 8px; }
  table { border-collapse: collapse; width: 100%; page-break-inside: avoid; break-inside: avoid; }
  th, td { border: 1px solid #8c9bab; padding: 2px 6px; }
  thead th { background: #e4ebf2; font-weight: normal; text-align: center; }
  tbody th { text-align: left; font-weight: normal; background: #f6f8fa; width: 22em; }
  td.amount { text-align: right; font-variant-numeric: tabular-nums; width: 9em; white-space: nowrap; }
  td.none { background: repeating-linear-gradient(135deg, #eceff2, #eceff2 3px, #dde2e7 3px, #dde2e7 6px); }
  td.missing { background: #fbe9e7; color: #8a1f11; text-align: center; }
  table.fields { width: auto; min-width: 60%; }
  table.fields th { width: 16em; }
  .codes { margin: 4px 0 0; font-size: 9.5pt; }
  .codes span { margin-right: 2em; }
  .sections { display: grid; grid-template-columns: 1fr 1fr; gap: 0 16px; }
  @media print { body { margin: 0; max-width: none; font-size: 9pt; } h2 { break-after: avoid; } }
)";

}  // namespace

std::string ShownValue(int layoutIndex, const std::string& value)
{
    const report::LayoutLine& line = report::ReportLayout()[static_cast<std::size_t>(layoutIndex)];
    // An empty value, or a layout line that is not a value, comes back as given, so a blank cell
    // stays blank.
    if (value.empty() || line.kind != report::LineKind::Value) {
        return value;
    }
    const report::ElementMeaning meaning = report::MeaningOf(line.element);
    switch (meaning.kind) {
    case report::ValueKind::Amount:
        return GroupThousands(value);
    case report::ValueKind::Date:
        return DateWords(value);
    case report::ValueKind::Code:
        // A code is shown with its meaning only for 1 and 2, and only when the element defines
        // that meaning, as in "1 " followed by code1. Any other code is shown bare.
        if (value == "1" && !meaning.code1.empty()) {
            return "1 " + meaning.code1;
        }
        if (value == "2" && !meaning.code2.empty()) {
            return "2 " + meaning.code2;
        }
        return value;
    default:
        return value;
    }
}

std::string ReportAsText(const report::ReportReading& reading, const std::string& fileName)
{
    std::string out = U(u8"消費税連動の報告書 ") + fileName + "\n" + Verdict(reading) + "\n";

    const auto section = [&](const std::string& title, const std::string& name) {
        out += "\n" + title + " (" + name + ")\n";
        for (const Field& field : SectionFields(reading, name)) {
            out += "  " + PadRight(field.label, 28) + field.value + "\n";
        }
    };
    section(U(u8"システム情報"), "SYSTEM");
    section(U(u8"基本情報"), "BASIC");

    constexpr int kLabelWidth = 44;
    constexpr int kCellWidth = 16;
    for (const report::ReportTable& table : report::ReportTables()) {
        out += "\n" + table.title + " (" + GroupNames(table) + ")\n";
        // A table with two columns gets cells twice as wide: 32 display columns instead of 16.
        const int cellWidth = table.columns.size() == 2 ? 32 : kCellWidth;
        // The heading pads past the label column and right-aligns each column name over its cells,
        // as the amounts are aligned below.
        std::string heading = "  " + PadRight("", kLabelWidth);
        for (const std::string& column : table.columns) {
            heading += PadLeft(column, cellWidth);
        }
        out += heading + "\n";
        for (const report::ReportTable::Row& row : table.rows) {
            std::string text = "  " + PadRight(row.label, kLabelWidth);
            for (int cell : row.cells) {
                text += PadLeft(Cell(reading, cell), cellWidth);
            }
            // No blanks at the end of a line of empty cells.
            text.erase(text.find_last_not_of(' ') + 1);
            out += text + "\n";
        }
        // A table's code elements follow its rows as label and value lines, outside the column
        // grid.
        for (int code : table.codes) {
            const report::LayoutLine& line = report::ReportLayout()[static_cast<std::size_t>(code)];
            std::string text = "  " + PadRight(report::MeaningOf(line.element).label, kLabelWidth) + Cell(reading, code);
            text.erase(text.find_last_not_of(' ') + 1);
            out += text + "\n";
        }
    }
    if (!reading.violations.empty()) {
        out += U(u8"\n形式と違う箇所\n");
        for (const report::ReportViolation& violation : reading.violations) {
            out += "  line " + std::to_string(violation.line) + ": " + violation.text + "\n";
        }
    }
    // The legend explains the three cell forms: a blank for an empty value, kNotInFormat and
    // kMissing.
    out += U(u8"\n空欄は空の値 (0 円)、") + kNotInFormat + U(u8" はその税率に無い項目、") + kMissing +
           U(u8" はファイルに無い要素です。\n");
    return out;
}

std::string ReportAsHtml(const report::ReportReading& reading, const std::string& fileName)
{
    std::string html = "<!DOCTYPE html>\n<html lang=\"ja\">\n<head>\n<meta charset=\"utf-8\">\n<title>" +
                       HtmlEscape(U(u8"消費税連動の報告書 ") + fileName) + "</title>\n<style>" +
                       std::string(kStyle) + "</style>\n</head>\n<body>\n";
    html += U(u8"<h1>消費税連動の報告書</h1>\n");
    html += "<p class=\"file\">" + HtmlEscape(fileName) + "</p>\n";
    html += std::string("<p class=\"verdict ") + (reading.Valid() ? "ok" : "bad") + "\">" +
            HtmlEscape(Verdict(reading)) + "</p>\n";
    if (!reading.violations.empty()) {
        html += "<ol class=\"violations\">\n";
        for (const report::ReportViolation& violation : reading.violations) {
            html += "<li>line " + std::to_string(violation.line) + ": " + HtmlEscape(violation.text) + "</li>\n";
        }
        html += "</ol>\n";
    }

    // Cell is asked first, but a negative index gets an empty hatched cell instead of the marker
    // text. A missing element shows ? in the missing style.
    const auto cellHtml = [&](int cell) {
        const std::string text = Cell(reading, cell);
        if (cell < 0) {
            return std::string("<td class=\"amount none\"></td>");
        }
        if (text == kMissing) {
            return std::string("<td class=\"missing\">?</td>");
        }
        return "<td class=\"amount\">" + HtmlEscape(text) + "</td>";
    };

    html += "<div class=\"sections\">\n";
    const auto section = [&](const std::string& title, const std::string& name) {
        html += "<div>\n<h2>" + HtmlEscape(title) + "<span class=\"groups\">" + name + "</span></h2>\n";
        html += "<table class=\"fields\">\n<tbody>\n";
        for (const Field& field : SectionFields(reading, name)) {
            html += "<tr><th>" + HtmlEscape(field.label) + "</th><td>" + HtmlEscape(field.value) + "</td></tr>\n";
        }
        html += "</tbody>\n</table>\n</div>\n";
    };
    // Here BASIC comes before SYSTEM, unlike the text form, as the two columns of the .sections
    // grid.
    section(U(u8"基本情報"), "BASIC");
    section(U(u8"システム情報"), "SYSTEM");
    html += "</div>\n";

    for (const report::ReportTable& table : report::ReportTables()) {
        html += "<h2>" + HtmlEscape(table.title) + "<span class=\"groups\">" + GroupNames(table) + "</span></h2>\n";
        html += U(u8"<table>\n<thead><tr><th>項目</th>");
        for (const std::string& column : table.columns) {
            html += "<th>" + HtmlEscape(column) + "</th>";
        }
        html += "</tr></thead>\n<tbody>\n";
        for (const report::ReportTable::Row& row : table.rows) {
            html += "<tr><th>" + HtmlEscape(row.label) + "</th>";
            for (int cell : row.cells) {
                html += cellHtml(cell);
            }
            html += "</tr>\n";
        }
        html += "</tbody>\n</table>\n";
        if (!table.codes.empty()) {
            html += "<p class=\"codes\">";
            for (int code : table.codes) {
                const report::LayoutLine& line = report::ReportLayout()[static_cast<std::size_t>(code)];
                const std::string value = Cell(reading, code);
                // An empty code value would leave nothing visible after the label, so it is
                // written as （空）.
                html += "<span>" + HtmlEscape(report::MeaningOf(line.element).label) + U(u8"：") +
                        HtmlEscape(value.empty() ? U(u8"（空）") : value) + "</span>";
            }
            html += "</p>\n";
        }
    }
    html += "</body>\n</html>\n";
    return html;
}
