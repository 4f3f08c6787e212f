// Small helpers shared by the section writers: one value element at a
// level, a run of empty elements, an amount element.
#pragma once

#include <cstdint>
#include <string>

#include "report/ElementNames.h"
#include "report/RoundAmount.h"
#include "xml/ReportWriter.h"

namespace report {

// Writes the element of the table entry with its value; non-zero on success.
inline int WriteNamedValue(ReportWriter& writer, int nameIndex, const std::string& value, int level)
{
    return writer.WriteElement(ElementName(nameIndex), value.c_str(), level);
}

// Writes count empty elements from the table entry on; 0 at the first line
// that cannot be written.
inline int WriteEmptyElements(ReportWriter& writer, int firstIndex, int count, int level)
{
    for (int i = 0; i < count; ++i) {
        if (!writer.WriteElement(ElementName(firstIndex + i), "", level))
            return 0;
    }
    return 1;
}

// Writes an amount rounded to whole yen; a rounded 0 is empty, or "0" when
// zeroAsEmpty is false.
inline int WriteAmountElement(ReportWriter& writer, int nameIndex, std::int64_t amount, int rounding,
                              int level, bool zeroAsEmpty = true)
{
    return WriteNamedValue(writer, nameIndex, AmountText(amount, rounding, zeroAsEmpty), level);
}

}  // namespace report
