// Code page 932: conversions with the Windows fallbacks, refusal of
// characters without a Shift_JIS form, and the double-byte aware searches.
#include <gtest/gtest.h>

#include <vector>

#include "platform/Cp932.h"
#include "tests/support/TestSupport.h"

using testsupport::U8;

namespace {

struct ConversionCase {
    const char* name;
    const char8_t* utf8;
    const char* sjis;  // bytes
};

TEST(Cp932, FromUtf8MapsAsWindowsDoes)
{
    const ConversionCase cases[] = {
        {"ASCII stays", u8"Tax 01", "Tax 01"},
        {"kanji with a 5C second byte", u8"表", "\x95\x5C"},
        {"wave dash falls back to 81 60", u8"\u301C", "\x81\x60"},
        {"full-width tilde is 81 60 too", u8"\uFF5E", "\x81\x60"},
        {"minus sign falls back to 81 7C", u8"\u2212", "\x81\x7C"},
        {"yen sign falls back to 5C", u8"\u00A5", "\x5C"},
        {"NEC circled digit", u8"①", "\x87\x40"},
        {"half-width katakana", u8"ｱ", "\xB1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(cp932::FromUtf8(U8(c.utf8)), std::optional<std::string>(c.sjis));
    }
}

TEST(Cp932, ToUtf8GivesTheWindowsCharacters)
{
    const ConversionCase cases[] = {
        {"81 60 is the full-width tilde", u8"\uFF5E", "\x81\x60"},
        {"81 7C is the full-width hyphen-minus", u8"\uFF0D", "\x81\x7C"},
        {"5C is the backslash", u8"\\", "\x5C"},
        {"company name", u8"株式会社ミズナラ", "株式会社ミズナラ"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(cp932::ToUtf8(c.sjis), std::optional<std::string>(U8(c.utf8)));
    }
}

TEST(Cp932, CharacterWithoutFormIsRefusedNeverReplaced)
{
    const char8_t* refused[] = {u8"😀", u8"𠮷野家", u8"ok 😀 ok"};
    for (const char8_t* text : refused) {
        SCOPED_TRACE(reinterpret_cast<const char*>(text));
        EXPECT_EQ(cp932::FromUtf8(U8(text)), std::nullopt);
    }
    EXPECT_EQ(cp932::FromUtf8("\xC3"), std::nullopt) << "broken UTF-8";
}

TEST(Cp932, UndecodableBytesAreRefusedOrShownAsReplacement)
{
    const char* bad[] = {"\x82", "A\x81\x20", "\xA0", "\xFD"};
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        EXPECT_EQ(cp932::ToUtf8(text), std::nullopt);
        // Converters are kept between texts: nothing of a refused text
        // (a lead byte waiting for its second byte) reaches the next one.
        EXPECT_EQ(cp932::ToUtf8("\x40\x83\x41"), U8(u8"@ア"));
        EXPECT_EQ(cp932::FromUtf8(U8(u8"ア")), "\x83\x41");
    }
    EXPECT_EQ(cp932::ToUtf8Lossy("A\x82"), U8(u8"A\uFFFD"));
    EXPECT_EQ(cp932::ToUtf8Lossy("消費税"), U8(u8"消費税"));
}

TEST(Cp932, EmbeddedNulSurvivesBothWays)
{
    const std::string withNul("a\0b", 3);
    EXPECT_EQ(cp932::FromUtf8(withNul), withNul);
    EXPECT_EQ(cp932::ToUtf8(withNul), withNul);
}

TEST(Cp932, ByteClasses)
{
    EXPECT_TRUE(cp932::IsLeadByte(0x81));
    EXPECT_TRUE(cp932::IsLeadByte(0x9F));
    EXPECT_TRUE(cp932::IsLeadByte(0xE0));
    EXPECT_TRUE(cp932::IsLeadByte(0xFC));
    EXPECT_FALSE(cp932::IsLeadByte(0x80));
    EXPECT_FALSE(cp932::IsLeadByte(0xA0));  // half-width katakana range
    EXPECT_FALSE(cp932::IsLeadByte(0xDF));
    EXPECT_TRUE(cp932::IsTrailByte(0x40));
    EXPECT_TRUE(cp932::IsTrailByte(0x5C));
    EXPECT_FALSE(cp932::IsTrailByte(0x7F));
    EXPECT_FALSE(cp932::IsTrailByte(0x3F));
    EXPECT_FALSE(cp932::IsTrailByte(0xFD));
}

TEST(Cp932, IsDoubleByteAtScansFromTheStart)
{
    // "a表\" : 61 95 5C 5C
    const std::string text = "a表\\";
    ASSERT_EQ(text, "a\x95\x5C\x5C");
    const bool expected[] = {false, true, true, false};
    for (std::size_t pos = 0; pos < text.size(); ++pos) {
        SCOPED_TRACE(pos);
        EXPECT_EQ(cp932::IsDoubleByteAt(text, pos), expected[pos]);
    }
    EXPECT_FALSE(cp932::IsDoubleByteAt(text, 4)) << "past the end";
    // A lead byte without a valid second byte stands alone.
    EXPECT_FALSE(cp932::IsDoubleByteAt("\x81\x20", 0));
    EXPECT_FALSE(cp932::IsDoubleByteAt("\x81", 0));
    // Half-width katakana are single bytes, so the next byte starts anew.
    EXPECT_FALSE(cp932::IsDoubleByteAt("\xB1\x5C", 1));
}

TEST(Cp932, SearchesNeverMatchASecondByte)
{
    const std::string path = "C:\\表\\表";  // 43 3A 5C 95 5C 5C 95 5C
    EXPECT_EQ(cp932::FindLastChar(path, '\\'), 5u);
    EXPECT_EQ(cp932::FindChar(path, '\\'), 2u);
    EXPECT_EQ(cp932::FindChar(path, '\\', 3), 5u);
    EXPECT_EQ(cp932::FindChar(path, '\\', 4), 5u) << "a start inside a character moves to the next one";
    EXPECT_EQ(cp932::FindChar(path, '\\', 6), std::string::npos);
    EXPECT_EQ(cp932::FindLastChar("表", '\\'), std::string::npos);
}

TEST(Cp932, FitAtCharBoundaryNeverSplitsACharacter)
{
    const std::string text = "a表b";  // 61 95 5C 62
    const std::size_t expected[] = {0, 1, 1, 3, 4, 4};
    for (std::size_t max = 0; max < std::size(expected); ++max) {
        SCOPED_TRACE(max);
        EXPECT_EQ(cp932::FitAtCharBoundary(text, max), expected[max]);
    }
}

TEST(Cp932, ToFullWidthJoinsVoicedMarks)
{
    const struct {
        const char* name;
        const char* in;
        const char* out;
    } cases[] = {
        {"katakana with voiced marks, letters, symbols, digits", "ｶﾞｷﾞAbc&1", "ガギＡｂｃ＆１"},
        {"semi-voiced mark", "ﾊﾟﾝ", "パン"},
        {"blank becomes the ideographic space", "A B", "Ａ　Ｂ"},
        {"full-width text stays", "株式会社ミズナラ", "株式会社ミズナラ"},
        {"empty", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(cp932::ToFullWidth(c.in), std::optional<std::string>(c.out));
    }
    EXPECT_EQ(cp932::ToFullWidth("\x82"), std::nullopt);
}

TEST(Cp932, EveryCharacterHasAFullWidthFormAloneAndBeforeAVoicedMark)
{
    // Whatever precedes a half-width voiced or semi-voiced mark, the result
    // is code page 932 text: a mark that cannot join becomes a spacing mark.
    std::vector<std::string> characters;
    for (int b = 0x20; b <= 0xFF; ++b) {
        characters.emplace_back(1, static_cast<char>(b));
        const bool lead = (b >= 0x81 && b <= 0x9F) || b >= 0xE0;
        for (int t = 0x40; lead && t <= 0xFC; ++t) {
            characters.push_back({static_cast<char>(b), static_cast<char>(t)});
        }
    }
    int mapped = 0;
    for (const std::string& c : characters) {
        if (!cp932::ToUtf8(c)) {
            continue;  // no code page 932 character
        }
        ++mapped;
        for (const char* after : {"", "\xDE", "\xDF"}) {
            EXPECT_TRUE(cp932::ToFullWidth(c + after).has_value())
                << std::hex << static_cast<unsigned>(static_cast<unsigned char>(c[0])) << " " << after;
        }
    }
    EXPECT_GT(mapped, 7000);
}

TEST(Cp932, FullWidthTextKeepsEveryCharacterAsTheTransliteratorWould)
{
    // Text that is all full-width skips the transliterator; a half-width
    // letter after a character sends it through. Both must agree for every
    // character of the full-width ranges that code page 932 has.
    const std::pair<char32_t, char32_t> ranges[] = {
        {0x3000, 0x30FF}, {0x4E00, 0x9FFF}, {0xFF01, 0xFF5E}, {0xFFE0, 0xFFE6}};
    int checked = 0;
    for (const auto& [first, last] : ranges) {
        for (char32_t c = first; c <= last; ++c) {
            std::string utf8;
            if (c < 0x10000) {
                utf8 = {static_cast<char>(0xE0 | (c >> 12)), static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
                        static_cast<char>(0x80 | (c & 0x3F))};
            }
            const std::optional<std::string> sjis = cp932::FromUtf8(utf8);
            if (!sjis) {
                continue;
            }
            ++checked;
            const std::optional<std::string> alone = cp932::ToFullWidth(*sjis);
            const std::optional<std::string> withLetter = cp932::ToFullWidth(*sjis + "A");
            ASSERT_TRUE(alone && withLetter) << std::hex << static_cast<unsigned>(c);
            EXPECT_EQ(*alone + "Ａ", *withLetter) << std::hex << static_cast<unsigned>(c);
        }
    }
    EXPECT_GT(checked, 7000);  // the JIS level 1 and 2 kanji and the kana at least
}

}  // namespace
