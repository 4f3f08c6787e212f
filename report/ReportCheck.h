// Reads a report file against the report format (ReportLayout.h): the
// declaration, the encoding, the line ends, the indentation, every element
// in its order and the form of every value. Each deviation is listed with
// the line it was found on; the values are kept for whoever shows them.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace report {

struct ReportViolation {
    int line = 0;      // line number in the file, from 1
    std::string text;  // what is wrong, UTF-8
};

struct ReportReading {
    std::vector<ReportViolation> violations;  // in the order of their lines
    // Per line of ReportLayout(): the line number where the file has it, 0
    // when the file lacks it.
    std::vector<int> lineOf;
    // Per line of ReportLayout(): the value of a value element, unescaped
    // and in UTF-8 (a byte without a Shift_JIS form shows as U+FFFD).
    std::vector<std::optional<std::string>> values;
    int lineCount = 0;

    bool Valid() const { return violations.empty(); }
};

// Reads the bytes of a report file; never fails (whatever cannot be read is
// a violation).
ReportReading ReadReport(std::string_view bytes);

// The text of an element value as the report writer escapes it, back to the
// plain text (code page 932 stays code page 932).
std::string UnescapeReportText(std::string_view text);

}  // namespace report
