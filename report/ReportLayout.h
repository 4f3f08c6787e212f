// The report's layout as data, for those who read or check a report file:
// every line of a whole report in file order, built from the element table
// and the DATA groups that the section writers use, with the kind of each
// value and its meaning for a person. Labels and words are UTF-8.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace report {

enum class ValueKind {
    Text,    // escaped text
    Number,  // a decimal integer
    Date,    // yyyymmdd
    Code,    // "1" or "2", or empty where it does not apply
    Amount,  // whole yen, "-" when negative, empty when zero
};

enum class LineKind { Declaration, Start, Value, End };

struct LayoutLine {
    LineKind kind = LineKind::Value;
    int level = 0;
    std::string name;  // element name; for the declaration the whole line without its end
    int element = -1;  // Value: index into the element table
    int group = -1;    // lines inside a DATA group (its start and end included): index into DataGroups()
};

// The declaration that opens every report (without CR LF).
constexpr std::string_view kReportDeclaration = "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>";

// Every line of a whole report, the declaration first and the end tag of
// REPORT last.
const std::vector<LayoutLine>& ReportLayout();

struct ElementMeaning {
    ValueKind kind = ValueKind::Amount;
    std::string label;       // the row label, e.g. "課税売上 税抜" (UTF-8)
    bool required = false;   // a code or number that is never empty
    std::string fixed;       // the one value the element ever has ("SY26"), or empty
    std::string code1;       // Code: what "1" means
    std::string code2;       // Code: what "2" means
};

// The meaning of the element at an index of the element table (14..364).
ElementMeaning MeaningOf(int element);

// An element's name without its column: the rate digit (8, 5, 3) of the rate
// groups, or the column digit (1, 2) of the refund-statement rows; the
// classification codes keep their whole name.
std::string RowStem(int element);

// One table of the report as a person reads it: rows of meanings, columns
// of rates (several groups side by side) or of the refund statement's two
// amount columns (one group).
struct ReportTable {
    std::string title;                 // UTF-8
    std::vector<int> groups;           // indexes into DataGroups()
    std::vector<std::string> columns;  // column headings, UTF-8
    struct Row {
        std::string label;             // UTF-8
        std::vector<int> cells;        // per column: index into ReportLayout(), -1 when the format has no such element
    };
    std::vector<Row> rows;
    // Classification codes of a refund-statement group (index into ReportLayout()).
    std::vector<int> codes;
};

// The DATA section as tables, in file order of their first group: sales,
// purchases, bad debts, adjustments, sales and returns by business type,
// the second copy of the bad debts, and the two refund statements.
const std::vector<ReportTable>& ReportTables();

}  // namespace report
