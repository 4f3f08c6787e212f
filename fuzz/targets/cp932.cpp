// Fuzz target: the code page 932 helpers on arbitrary bytes.
// Input: MAX BYTES (2 bytes) CHARACTER (1 byte) TEXT
// Checks: the byte tests agree with a scan of the text character by
// character from its start; FitAtCharBoundary and the searches never split
// a double-byte character; a text read from code page 932 converts back and
// forth without change after the first conversion; the full-width form is
// code page 932 text again.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dialog/PathOperations.h"
#include "fuzz/support/FuzzSupport.h"
#include "platform/Cp932.h"

namespace {

// Start of the character that holds each byte, by a scan from the start.
std::vector<std::size_t> CharacterStarts(std::string_view text)
{
    std::vector<std::size_t> starts(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t length = cp932::CharLengthAt(text, pos);
        FUZZ_CHECK(length == 1 || length == 2, "a character is one or two bytes");
        FUZZ_CHECK(pos + length <= text.size(), "a character ends inside the text");
        if (length == 2) {
            FUZZ_CHECK(cp932::IsLeadByte(static_cast<unsigned char>(text[pos])) &&
                           cp932::IsTrailByte(static_cast<unsigned char>(text[pos + 1])),
                       "a double-byte character is a lead and a trail byte");
        }
        for (std::size_t i = 0; i < length; ++i) {
            starts[pos + i] = pos;
        }
        pos += length;
    }
    return starts;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::ByteReader reader(std::string_view(reinterpret_cast<const char*>(data), size));
    const std::size_t maxBytes = reader.U16();
    const char ch = static_cast<char>(reader.Byte());
    const std::string_view text = reader.Rest();

    const std::vector<std::size_t> starts = CharacterStarts(text);
    auto doubleByte = [&](std::size_t pos) {
        return cp932::CharLengthAt(text, starts[pos]) == 2;
    };
    for (std::size_t pos = 0; pos < text.size(); ++pos) {
        FUZZ_CHECK(cp932::IsDoubleByteAt(text, pos) == doubleByte(pos), "IsDoubleByteAt at " + std::to_string(pos));
        FUZZ_CHECK(IsDoubleByteAt(text, pos) == (doubleByte(pos) ? 1 : 0), "the dialog's IsDoubleByteAt");
    }
    FUZZ_CHECK(!cp932::IsDoubleByteAt(text, text.size()), "nothing past the end is a double-byte character");

    const std::size_t fit = cp932::FitAtCharBoundary(text, maxBytes);
    FUZZ_CHECK(fit <= maxBytes && fit <= text.size(), "the prefix fits");
    FUZZ_CHECK(fit == text.size() || starts[fit] == fit, "the prefix ends at a character boundary");
    FUZZ_CHECK(fit == text.size() || fit + cp932::CharLengthAt(text, fit) > maxBytes, "the prefix is the longest");

    std::size_t last = std::string_view::npos;
    std::size_t first = std::string_view::npos;
    const std::size_t from = text.empty() ? 0 : maxBytes % (text.size() + 1);
    for (std::size_t pos = 0; pos < text.size(); ++pos) {
        if (text[pos] == ch && !doubleByte(pos)) {
            last = pos;
            if (first == std::string_view::npos && pos >= from) {
                first = pos;
            }
        }
    }
    FUZZ_CHECK(cp932::FindLastChar(text, ch) == last, "FindLastChar");
    if (from == text.size() || starts[from] == from) {
        FUZZ_CHECK(cp932::FindChar(text, ch, from) == first, "FindChar from a character boundary");
    } else {
        cp932::FindChar(text, ch, from);  // from inside a character: any answer, but no fault
    }

    cp932::ToUtf8Lossy(text);
    if (const std::optional<std::string> utf8 = cp932::ToUtf8(text)) {
        const std::optional<std::string> back = cp932::FromUtf8(*utf8);
        FUZZ_CHECK(back.has_value(), "a text read from code page 932 has a code page 932 form");
        const std::optional<std::string> again = cp932::ToUtf8(*back);
        FUZZ_CHECK(again == utf8, "the round trip is stable: " + fuzz::Printable(text));
        FUZZ_CHECK(cp932::ToUtf8Lossy(text) == *utf8, "the lossy conversion agrees where there is no loss");
    }
    if (const std::optional<std::string> full = cp932::ToFullWidth(text)) {
        FUZZ_CHECK(cp932::ToUtf8(*full).has_value(), "the full-width form is code page 932 text");
    }
    // Text coming from the UTF-8 side (file names, answers files).
    if (const std::optional<std::string> sjis = cp932::FromUtf8(text)) {
        FUZZ_CHECK(cp932::ToUtf8(*sjis).has_value(), "a converted text converts back");
    }
    return 0;
}
