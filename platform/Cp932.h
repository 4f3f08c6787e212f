// Code page 932 (Shift_JIS as Windows has it): byte tests and conversions.
//
// Conversions use ICU's windows-31j converter with its fallback mappings on
// (wave dash to 81 60, minus sign to 81 7C, yen sign to 5C). A character
// without a Shift_JIS form is never replaced: the conversion fails and the
// caller reports it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace cp932 {

// First byte of a double-byte character (81-9F, E0-FC).
bool IsLeadByte(unsigned char byte);
// Valid second byte of a double-byte character (40-7E, 80-FC).
bool IsTrailByte(unsigned char byte);

// Length in bytes (1 or 2) of the character that starts at pos; pos must be
// a character boundary. A lead byte without a valid second byte counts as one.
std::size_t CharLengthAt(std::string_view text, std::size_t pos);

// True when the byte at position pos is the first or the second byte of a
// double-byte character, scanning the text from its start.
bool IsDoubleByteAt(std::string_view text, std::size_t pos);

// Length of the longest prefix of text that is at most maxBytes long and does
// not end inside a double-byte character.
std::size_t FitAtCharBoundary(std::string_view text, std::size_t maxBytes);

// Position of the last single-byte occurrence of ch (never a second byte of a
// double-byte character), or npos.
std::size_t FindLastChar(std::string_view text, char ch);
// Position of the first single-byte occurrence of ch at or after from, or npos.
std::size_t FindChar(std::string_view text, char ch, std::size_t from = 0);

// Conversions; std::nullopt when a character has no form in the target.
std::optional<std::string> FromUtf8(std::string_view utf8);
std::optional<std::string> ToUtf8(std::string_view sjis);
// Conversion for display and logs only: undecodable bytes become U+FFFD.
std::string ToUtf8Lossy(std::string_view sjis);

// Full-width form of a text (half-width letters, digits, symbols and
// katakana with their voiced marks become full-width characters), code page
// 932 in and out; std::nullopt when the text cannot be converted.
std::optional<std::string> ToFullWidth(std::string_view sjis);

}  // namespace cp932
