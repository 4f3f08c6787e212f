// Fuzz target: the reader of saved-return files (NAME,VALUE lines).
// Input: the file's bytes.
// Checks: success comes without errors; each entry names a known field or
// figure once, with the line it came from; codes are 0-255, dates real
// dates or 0; every message is UTF-8 and names its line.
#include <unicode/ustring.h>

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/SavedReturnFigures.h"
#include "fuzz/support/FuzzSupport.h"
#include "tools/ledger/SavedReturnSheet.h"

namespace {

// Converts with ICU's u_strFromUTF8 into size+1 UTF-16 units. That is enough, because each UTF-8
// byte yields at most one unit, so a failing status comes only from malformed input.
bool IsUtf8(std::string_view text)
{
    UErrorCode status = U_ZERO_ERROR;
    std::u16string buffer(text.size() + 1, u'\0');
    std::int32_t length = 0;
    u_strFromUTF8(reinterpret_cast<UChar*>(buffer.data()), static_cast<std::int32_t>(buffer.size()), &length,
                  text.data(), static_cast<std::int32_t>(text.size()), &status);
    return U_SUCCESS(status);
}

// Reads the value as YYYYMMDD, with 0 also accepted. February allows 29 days in every year because
// the table ignores the year. A month of 13 or a day of 0 fails, and so does any negative value
// through its year.
bool IsDate(std::int64_t value)
{
    if (value == 0) {
        return true;
    }
    const std::int64_t year = value / 10000;
    const std::int64_t month = value / 100 % 100;
    const std::int64_t day = value % 100;
    constexpr int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 && day <= kDays[month - 1];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    ledger::SavedReturnSheet sheet;
    std::vector<std::string> errors;
    const bool ok = ledger::ParseSavedReturnSheet(bytes, &sheet, &errors);
    FUZZ_CHECK(ok == errors.empty(), "success exactly when nothing was refused");

    // Counts newlines plus one, so a trailing newline allows a line number one past the last line
    // of text. For example, "a\nb\n" counts 3.
    std::size_t lines = 1;
    for (const char c : bytes) {
        lines += c == '\n' ? 1 : 0;
    }
    std::set<std::string> names;
    for (const ledger::SavedReturnEntry& entry : sheet.fields) {
        const ledger::SavedReturnField* field = nullptr;
        // Keeps the last known field with the same name, or null if none matches.
        for (const ledger::SavedReturnField& known : ledger::SavedReturnFields()) {
            field = known.name == entry.name ? &known : field;
        }
        FUZZ_CHECK(field != nullptr, "a field of the saved return: " + fuzz::Printable(entry.name));
        // Date fields must pass IsDate. Every other field must lie between 0 and 255.
        FUZZ_CHECK(field->date ? IsDate(entry.value) : entry.value >= 0 && entry.value <= 255,
                   entry.name + ": " + std::to_string(entry.value));
        // The set is shared with figures, so a name given once as a field and once as a figure
        // also fails.
        FUZZ_CHECK(names.insert(entry.name).second, "given once: " + entry.name);
        FUZZ_CHECK(entry.line >= 1 && static_cast<std::size_t>(entry.line) <= lines, "its line");
    }
    for (const ledger::SavedReturnEntry& entry : sheet.figures) {
        FUZZ_CHECK(engine::FindSavedReturnFigure(entry.name) != nullptr, "a figure: " + fuzz::Printable(entry.name));
        FUZZ_CHECK(names.insert(entry.name).second, "given once: " + entry.name);
        FUZZ_CHECK(entry.line >= 1 && static_cast<std::size_t>(entry.line) <= lines, "its line");
    }
    for (const std::string& error : errors) {
        FUZZ_CHECK(IsUtf8(error), "messages are UTF-8: " + fuzz::Printable(error));
        // Every message must begin with "line " unless it is the only message.
        FUZZ_CHECK(error.rfind("line ", 0) == 0 || errors.size() == 1, "a message names its line: " + error);
    }
    return 0;
}
