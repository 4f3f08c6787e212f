#include "platform/Cp932.h"

#include <algorithm>

#include <unicode/translit.h>
#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>
#include <unicode/unistr.h>
#include <unicode/ustring.h>

#include <initializer_list>
#include <memory>
#include <mutex>

namespace cp932 {

namespace {

struct ConverterCloser {
    void operator()(UConverter* converter) const { ucnv_close(converter); }
};
using ConverterPtr = std::unique_ptr<UConverter, ConverterCloser>;

// Writes U+FFFD for every byte sequence that cannot be decoded.
void ToUnicodeReplacement(const void*, UConverterToUnicodeArgs* args, const char*, int32_t,
                          UConverterCallbackReason reason, UErrorCode* error)
{
    if (reason <= UCNV_IRREGULAR) {
        *error = U_ZERO_ERROR;
        const UChar replacement = 0xFFFD;
        ucnv_cbToUWriteUChars(args, &replacement, 1, 0, error);
    }
}

// A windows-31j converter with the Windows fallbacks on. Strict converters
// stop at the first character without a form; lossy ones decode to U+FFFD.
ConverterPtr OpenConverter(bool strict)
{
    UErrorCode status = U_ZERO_ERROR;
    ConverterPtr converter(ucnv_open("windows-31j", &status));
    if (U_FAILURE(status)) {
        return nullptr;
    }
    ucnv_setFallback(converter.get(), true);
    ucnv_setFromUCallBack(converter.get(), UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    if (strict) {
        ucnv_setToUCallBack(converter.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    } else {
        ucnv_setToUCallBack(converter.get(), ToUnicodeReplacement, nullptr, nullptr, nullptr, &status);
    }
    return U_SUCCESS(status) ? std::move(converter) : nullptr;
}

// The calling thread's converter of the kind asked for. Opening a converter
// looks its name up in ICU's tables, which costs more than converting a
// short name; a run converts one name per account, so each thread keeps one
// strict and one lossy converter for its lifetime (ucnv_toUChars and
// ucnv_fromUChars reset it before each text). Null when ICU cannot open one.
UConverter* ThreadConverter(bool strict)
{
    thread_local ConverterPtr strictConverter;
    thread_local ConverterPtr lossyConverter;
    ConverterPtr& converter = strict ? strictConverter : lossyConverter;
    if (!converter) {
        converter = OpenConverter(strict);
    }
    return converter.get();
}

std::optional<std::u16string> SjisToUtf16(std::string_view sjis, bool strict)
{
    UConverter* converter = ThreadConverter(strict);
    if (converter == nullptr || sjis.size() > static_cast<std::size_t>(INT32_MAX / 2)) {
        return std::nullopt;
    }
    // A Shift_JIS byte never yields more than one UTF-16 unit.
    std::u16string out(sjis.size() + 1, u'\0');
    UErrorCode status = U_ZERO_ERROR;
    const int32_t n = ucnv_toUChars(converter, reinterpret_cast<UChar*>(out.data()),
                                    static_cast<int32_t>(out.size()), sjis.data(),
                                    static_cast<int32_t>(sjis.size()), &status);
    if (U_FAILURE(status)) {
        return std::nullopt;
    }
    out.resize(static_cast<std::size_t>(n));
    return out;
}

std::optional<std::string> Utf16ToSjis(std::u16string_view utf16)
{
    UConverter* converter = ThreadConverter(true);
    if (converter == nullptr || utf16.size() > static_cast<std::size_t>(INT32_MAX / 2)) {
        return std::nullopt;
    }
    std::string out(utf16.size() * 2 + 1, '\0');
    UErrorCode status = U_ZERO_ERROR;
    const int32_t n = ucnv_fromUChars(converter, out.data(), static_cast<int32_t>(out.size()),
                                      reinterpret_cast<const UChar*>(utf16.data()),
                                      static_cast<int32_t>(utf16.size()), &status);
    if (U_FAILURE(status)) {
        return std::nullopt;
    }
    out.resize(static_cast<std::size_t>(n));
    return out;
}

std::optional<std::string> Utf16ToUtf8(std::u16string_view utf16)
{
    std::string out(utf16.size() * 3 + 1, '\0');
    int32_t n = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strToUTF8(out.data(), static_cast<int32_t>(out.size()), &n, reinterpret_cast<const UChar*>(utf16.data()),
                static_cast<int32_t>(utf16.size()), &status);
    if (U_FAILURE(status)) {
        return std::nullopt;
    }
    out.resize(static_cast<std::size_t>(n));
    return out;
}

std::optional<std::u16string> Utf8ToUtf16(std::string_view utf8)
{
    if (utf8.size() > static_cast<std::size_t>(INT32_MAX / 2)) {
        return std::nullopt;
    }
    std::u16string out(utf8.size() + 1, u'\0');
    int32_t n = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strFromUTF8(reinterpret_cast<UChar*>(out.data()), static_cast<int32_t>(out.size()), &n, utf8.data(),
                  static_cast<int32_t>(utf8.size()), &status);
    if (U_FAILURE(status)) {
        return std::nullopt;
    }
    out.resize(static_cast<std::size_t>(n));
    return out;
}

}  // namespace

bool IsLeadByte(unsigned char byte)
{
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

bool IsTrailByte(unsigned char byte)
{
    return (byte >= 0x40 && byte <= 0x7E) || (byte >= 0x80 && byte <= 0xFC);
}

std::size_t CharLengthAt(std::string_view text, std::size_t pos)
{
    if (pos + 1 < text.size() && IsLeadByte(static_cast<unsigned char>(text[pos])) &&
        IsTrailByte(static_cast<unsigned char>(text[pos + 1]))) {
        return 2;
    }
    return 1;
}

bool IsDoubleByteAt(std::string_view text, std::size_t pos)
{
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = CharLengthAt(text, i);
        if (pos < i + length) {
            return length == 2;
        }
        i += length;
    }
    return false;
}

std::size_t FitAtCharBoundary(std::string_view text, std::size_t maxBytes)
{
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t length = CharLengthAt(text, i);
        if (i + length > maxBytes) {
            break;
        }
        i += length;
    }
    return i;
}

std::size_t FindLastChar(std::string_view text, char ch)
{
    std::size_t found = std::string_view::npos;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = CharLengthAt(text, i);
        if (length == 1 && text[i] == ch) {
            found = i;
        }
        i += length;
    }
    return found;
}

std::size_t FindChar(std::string_view text, char ch, std::size_t from)
{
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = CharLengthAt(text, i);
        if (i >= from && length == 1 && text[i] == ch) {
            return i;
        }
        i += length;
    }
    return std::string_view::npos;
}

std::optional<std::string> FromUtf8(std::string_view utf8)
{
    const auto utf16 = Utf8ToUtf16(utf8);
    return utf16 ? Utf16ToSjis(*utf16) : std::nullopt;
}

std::optional<std::string> ToUtf8(std::string_view sjis)
{
    const auto utf16 = SjisToUtf16(sjis, true);
    return utf16 ? Utf16ToUtf8(*utf16) : std::nullopt;
}

std::string ToUtf8Lossy(std::string_view sjis)
{
    const auto utf16 = SjisToUtf16(sjis, false);
    if (!utf16) {
        return std::string();
    }
    return Utf16ToUtf8(*utf16).value_or(std::string());
}

std::optional<std::string> ToFullWidth(std::string_view sjis)
{
    const auto utf16 = SjisToUtf16(sjis, true);
    if (!utf16) {
        return std::nullopt;
    }
    // Text that is all full-width already (ideographs, kana, full-width
    // forms; no combining marks) comes out unchanged: the transliterator,
    // whose creation parses its rules (milliseconds), is not needed then.
    const auto fullWidth = [](char16_t c) {
        return (c >= 0x3000 && c <= 0x3029) || (c >= 0x3030 && c <= 0x3098) || (c >= 0x309D && c <= 0x30FF) ||
               (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xFF01 && c <= 0xFF5E) || (c >= 0xFFE0 && c <= 0xFFE6);
    };
    if (std::all_of(utf16->begin(), utf16->end(), fullWidth)) {
        return Utf16ToSjis(*utf16);
    }
    // Creating a transliterator parses its rules; one instance serves all
    // calls, under a lock since transliterate() is not declared thread-safe.
    static std::mutex lock;
    static std::unique_ptr<icu::Transliterator> transliterator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::Transliterator> created(
            icu::Transliterator::createInstance("Halfwidth-Fullwidth", UTRANS_FORWARD, status));
        return U_SUCCESS(status) ? std::move(created) : nullptr;
    }();
    if (!transliterator) {
        return std::nullopt;
    }
    icu::UnicodeString text(reinterpret_cast<const UChar*>(utf16->data()), static_cast<int32_t>(utf16->size()));
    {
        std::lock_guard<std::mutex> guard(lock);
        transliterator->transliterate(text);
    }
    // A voiced or semi-voiced mark that joined no kana (alone, or after a
    // letter that takes no mark) is left as a combining mark, which code
    // page 932 lacks; it becomes the spacing full-width mark, as Windows'
    // full-width mapping gives it. The voiced ワ and ヲ that ﾜﾞ and ｦﾞ join
    // into are no code page 932 characters either: kana and spacing mark.
    const auto replace = [&text](std::initializer_list<UChar> from, std::initializer_list<UChar> to) {
        text.findAndReplace(icu::UnicodeString(from.begin(), static_cast<int32_t>(from.size())),
                            icu::UnicodeString(to.begin(), static_cast<int32_t>(to.size())));
    };
    replace({0x3099}, {0x309B});
    replace({0x309A}, {0x309C});
    replace({0x30F7}, {0x30EF, 0x309B});
    replace({0x30FA}, {0x30F2, 0x309B});
    return Utf16ToSjis(std::u16string_view(reinterpret_cast<const char16_t*>(text.getBuffer()),
                                           static_cast<std::size_t>(text.length())));
}

}  // namespace cp932
