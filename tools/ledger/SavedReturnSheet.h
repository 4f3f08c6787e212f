// The readable form of a saved consumption-tax return: a two-column CSV file
// of lines "NAME,VALUE" in UTF-8 or Shift_JIS. NAME is a code or date of the
// return by its field name (TaxMethodCode ... RefundAssetBasisH), or the
// element name of a money figure (or RefundDetail1..RefundDetail16). Codes
// are whole numbers 0-255, dates yyyymmdd (or yyyy-mm-dd, yyyy/m/d; 0 for
// none), figures yen with up to four decimals and no separators. Blank
// lines and lines starting with '#' (notes for people) are skipped. A third
// column is refused, so that an amount written "1,234" is never read as 1.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ledger {

// A code or date field of the saved return and its saved_return column.
struct SavedReturnField {
    std::string_view name;    // e.g. "TaxMethodCode"
    std::string_view column;  // e.g. "tax_method_code"
    bool date;                // a yyyymmdd date, else a one-byte code
};

// The fifteen code and date fields, in the order of the record.
const std::vector<SavedReturnField>& SavedReturnFields();

struct SavedReturnEntry {
    std::string name;    // the field or figure name, as written
    std::int64_t value;  // code, yyyymmdd date, or amount in 1/10000 yen
    int line;            // line number in the file, from 1
};

// The content of a saved-return file. Fields and figures not in the file
// are 0.
struct SavedReturnSheet {
    std::vector<SavedReturnEntry> fields;   // names of SavedReturnFields()
    std::vector<SavedReturnEntry> figures;  // names of the saved-return figure table
};

// Reads the bytes of a saved-return file. True when every line was
// understood; otherwise false, with one message (UTF-8, "line N: ...") per
// line refused in *errors, and *sheet incomplete.
bool ParseSavedReturnSheet(std::string_view bytes, SavedReturnSheet* sheet, std::vector<std::string>* errors);

}  // namespace ledger
