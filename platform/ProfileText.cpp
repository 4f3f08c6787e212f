#include "platform/ProfileText.h"

#include <unicode/ucnv.h>
#include <unicode/unistr.h>

#include <climits>
#include <memory>

namespace platform {

namespace {

struct Encoding {
    std::string_view mark;
    const char* name;  // ICU converter name
};
constexpr Encoding kUnicodeEncodings[] = {
    {"\xFF\xFE", "UTF-16LE"},
    {"\xFE\xFF", "UTF-16BE"},
    {"\xEF\xBB\xBF", "UTF-8"},
};

struct ConverterCloser {
    void operator()(UConverter* converter) const { ucnv_close(converter); }
};

// The text in code page 932 with Windows' fallbacks; '?' for what has no form.
std::string ToCp932WithDefaultChar(const icu::UnicodeString& text)
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UConverter, ConverterCloser> converter(ucnv_open("windows-31j", &status));
    if (U_FAILURE(status)) {
        return std::string();
    }
    ucnv_setFallback(converter.get(), true);
    ucnv_setSubstChars(converter.get(), "?", 1, &status);
    // A UTF-16 unit never needs more than two bytes.
    std::string out(static_cast<std::size_t>(text.length()) * 2 + 1, '\0');
    const int32_t length = ucnv_fromUChars(converter.get(), out.data(), static_cast<int32_t>(out.size()),
                                           text.getBuffer(), text.length(), &status);
    if (U_FAILURE(status)) {
        return std::string();
    }
    out.resize(static_cast<std::size_t>(length));
    return out;
}

}  // namespace

std::string ProfileTextAsCp932(std::string_view bytes)
{
    for (const Encoding& encoding : kUnicodeEncodings) {
        if (bytes.substr(0, encoding.mark.size()) != encoding.mark) {
            continue;
        }
        bytes.remove_prefix(encoding.mark.size());
        if (bytes.size() > static_cast<std::size_t>(INT32_MAX / 2)) {
            return std::string();
        }
        // ICU's decoder writes U+FFFD for bytes that are no valid Unicode.
        const icu::UnicodeString text(bytes.data(), static_cast<int32_t>(bytes.size()), encoding.name);
        return ToCp932WithDefaultChar(text);
    }
    return std::string(bytes);
}

}  // namespace platform
