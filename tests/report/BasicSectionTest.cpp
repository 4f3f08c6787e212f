// The BASIC section in both forms, the company name as the report carries
// it, and the journal-mode test for amounts at an earlier tax rate.
#include "report/BasicSection.h"

#include <cstring>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "report/CompanyName.h"
#include "tests/report/ReportTestSupport.h"
#include "xml/ReportWriter.h"

namespace {

using reporttest::JournalTables;
using reporttest::Node;
using reporttest::ParseLines;
using reporttest::ReportTest;

class BasicSectionTest : public ReportTest {
protected:
    // Writes BASIC and reads it back; fails the test when it is not one
    // well-formed BASIC element.
    Node Basic(const report::ReportContext& context, int mode)
    {
        // Starts at 0, so the EXPECT_NE below passes only when WriteFragment stores a nonzero
        // result from WriteBasicSection through the pointer.
        int result = 0;
        const std::string bytes = WriteFragment(
            [&](ReportWriter& writer) { return report::WriteBasicSection(writer, context, mode); }, &result);
        EXPECT_NE(result, 0);
        // A failed parse still returns here; the size check below decides whether a real element
        // or an empty Node goes back to the caller.
        reporttest::ParsedLines parsed = ParseLines(bytes, 1);
        EXPECT_EQ(parsed.error, "");
        if (parsed.elements.size() != 1) {
            ADD_FAILURE() << "no BASIC element";
            // Returning an empty Node after ADD_FAILURE records the failure and hands control back
            // to the calling test instead of aborting it.
            return {};
        }
        return parsed.elements[0];
    }
};

// Pins the exact journal-form bytes: one tab before the section tags and two before each child,
// CRLF line ends, the order of the eight children, and the values BasicContext and the all-zero
// JournalTables give.
TEST_F(BasicSectionTest, JournalFormBytes)
{
    JournalTables tables;
    // Attach points the context at the zeroed tables, so every amount the journal form looks at is
    // zero and the earlier-rate code comes out as 2, as in the "nothing at all" case of
    // EarlierRateAmounts.
    report::ReportContext context = reporttest::BasicContext();
    tables.Attach(context);
    const int mode = report::kBasicJournal;
    const std::string bytes = WriteFragment(
        [&](ReportWriter& writer) { return report::WriteBasicSection(writer, context, mode); });
    EXPECT_EQ(bytes,
              "\t<BASIC>\r\n"
              "\t\t<KOMONSAKINAME>ＡＢＣ</KOMONSAKINAME>\r\n"
              "\t\t<JIGYOUNENDOFROM>20240401</JIGYOUNENDOFROM>\r\n"
              "\t\t<JIGYOUNENDOTO>20250331</JIGYOUNENDOTO>\r\n"
              "\t\t<HOUJINKOJINKUBUN>1</HOUJINKOJINKUBUN>\r\n"
              "\t\t<KAZEIKUBUN>1</KAZEIKUBUN>\r\n"
              "\t\t<KEIKASHOCHIKAZEISHISAN>2</KEIKASHOCHIKAZEISHISAN>\r\n"
              "\t\t<URIAGEZEIGAKUKEISAN>1</URIAGEZEIGAKUKEISAN>\r\n"
              "\t\t<SHIIREZEIGAKUKEISAN>1</SHIIREZEIGAKUKEISAN>\r\n"
              "\t</BASIC>\r\n");
}

// Maps entity kind and taxation class to codes: kinds 0, 1 → "1"; 3, 4 → "2"; 2, 5 → no value.
// Class 2 → KAZEIKUBUN "1" and SHIIREZEIGAKUKEISAN "1"; classes 0 and 1 → "2" and an empty
// purchase code.
TEST_F(BasicSectionTest, EntityKindAndTaxationClassCodes)
{
    // An empty expected string means the element is written but carries no value.
    const struct {
        std::uint8_t entityKind;
        std::uint8_t taxClass;
        const char* houjinKojin;
        const char* kazei;
        const char* shiire;
    } cases[] = {
        {0, 2, "1", "1", "1"}, {1, 1, "1", "2", ""}, {3, 0, "2", "2", ""},
        {4, 2, "2", "1", "1"}, {2, 2, "", "1", "1"}, {5, 1, "", "2", ""},
    };
    // The loop never changes the tables, so one instance is attached to each fresh context.
    JournalTables tables;
    for (const auto& c : cases) {
        SCOPED_TRACE("entity kind " + std::to_string(c.entityKind) + ", taxation class " +
                     std::to_string(c.taxClass));
        // A new context per row keeps byEntityKind and nTaxClass from an earlier row out of the
        // next one.
        report::ReportContext context = reporttest::BasicContext();
        tables.Attach(context);
        context.record.byEntityKind = c.entityKind;
        context.nTaxClass = c.taxClass;
        const Node basic = Basic(context, report::kBasicJournal);
        EXPECT_EQ(basic.Child("HOUJINKOJINKUBUN")->value, c.houjinKojin);
        EXPECT_EQ(basic.Child("KAZEIKUBUN")->value, c.kazei);
        // In the journal form this code is "1" in every row, whatever the entity kind or taxation
        // class.
        EXPECT_EQ(basic.Child("URIAGEZEIGAKUKEISAN")->value, "1");
        EXPECT_EQ(basic.Child("SHIIREZEIGAKUKEISAN")->value, c.shiire);
    }
}

// No tables are attached here. The saved-return form reads the period and its three codes from the
// StSaveTaxInfo. Transitional 0 → "2", nonzero → "1". Sales code 0 → "1", nonzero → "2". The
// purchase code follows the same rule, but is empty unless the taxation class is 2.
TEST_F(BasicSectionTest, SavedReturnFormTakesPeriodAndCodesFromTheSavedReturn)
{
    const struct {
        std::uint8_t transitional, salesCalc, purchaseCalc, taxClass;
        const char* keika;
        const char* uriage;
        const char* shiire;
    } cases[] = {
        {0, 0, 0, 2, "2", "1", "1"},
        {1, 1, 1, 2, "1", "2", "2"},
        {3, 5, 7, 1, "1", "2", ""},
        {0, 0, 9, 0, "2", "1", ""},
    };
    // One saved return serves every row: its period is set once and only the three code fields are
    // overwritten per case.
    auto saved = std::make_unique<StSaveTaxInfo>();
    saved->TaxPeriodFrom = 20240601;
    saved->TaxPeriodTo = 20240930;
    for (const auto& c : cases) {
        SCOPED_TRACE("codes " + std::to_string(c.transitional) + std::to_string(c.salesCalc) +
                     std::to_string(c.purchaseCalc) + ", taxation class " + std::to_string(c.taxClass));
        saved->TransitionalCode = c.transitional;
        saved->SalesTaxCalcCode = c.salesCalc;
        saved->PurchaseTaxCalcCode = c.purchaseCalc;
        report::ReportContext context = reporttest::BasicContext();
        // The context only borrows the pointer; `saved` stays alive until the loop ends.
        context.pSavedReturn = saved.get();
        context.nTaxClass = c.taxClass;
        const Node basic = Basic(context, report::kBasicSavedReturn);
        // The saved-return form writes the same eight elements in the same order as the journal
        // form.
        EXPECT_EQ(basic.ChildNames(),
                  (std::vector<std::string>{"KOMONSAKINAME", "JIGYOUNENDOFROM", "JIGYOUNENDOTO", "HOUJINKOJINKUBUN",
                                            "KAZEIKUBUN", "KEIKASHOCHIKAZEISHISAN", "URIAGEZEIGAKUKEISAN",
                                            "SHIIREZEIGAKUKEISAN"}));
        EXPECT_EQ(basic.Child("KOMONSAKINAME")->value, "ＡＢＣ");
        EXPECT_EQ(basic.Child("JIGYOUNENDOFROM")->value, "20240601");
        EXPECT_EQ(basic.Child("JIGYOUNENDOTO")->value, "20240930");
        EXPECT_EQ(basic.Child("KEIKASHOCHIKAZEISHISAN")->value, c.keika);
        EXPECT_EQ(basic.Child("URIAGEZEIGAKUKEISAN")->value, c.uriage);
        EXPECT_EQ(basic.Child("SHIIREZEIGAKUKEISAN")->value, c.shiire);
    }
}

// Both failures return 0 and leave no bytes at all, not even a start tag. JournalData's failure
// test shows the opposite, where the DATA start tag is already out.
TEST_F(BasicSectionTest, ASectionThatCannotBeWrittenFailsAndWritesNothing)
{
    const struct {
        const char* name;
        int mode;
        const char* companyName;
    } cases[] = {
        {"the saved-return form without a saved return", report::kBasicSavedReturn, "A"},
        {"a company name that is no code page 932 text", report::kBasicJournal, "\x85\x40 A&B"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        JournalTables tables;
        report::ReportContext context = reporttest::BasicContext();
        tables.Attach(context);
        // The first row uses a plain one-letter name, so its failure comes only from the mode
        // without a saved return.
        std::strcpy(context.record.szCompanyName, c.companyName);
        // Starts at 1, so EXPECT_EQ(result, 0) below shows the writer really reported failure
        // rather than leaving the value untouched.
        int result = 1;
        const std::string bytes = WriteFragment(
            [&](ReportWriter& writer) { return report::WriteBasicSection(writer, context, c.mode); }, &result);
        EXPECT_EQ(result, 0);
        EXPECT_EQ(bytes, "");
    }
}

// KEIKASHOCHIKAZEISHISAN is "1" when any examined amount in the 5 % or 3 % slot (rates[1],
// rates[2]) is nonzero, negative included, or when there are 3 % old-rate sales. Otherwise it is
// "2". Amounts at 8 % (slot 0), the fourth slot, and 5 % old-rate sales alone never switch it.
// With nRateCount 0 nothing switches it.
TEST_F(BasicSectionTest, EarlierRateAmounts)
{
    using Change = std::function<void(JournalTables&, report::ReportContext&)>;
    // Stores a raw 64-bit value at a byte offset inside a rate record, to reach words that have no
    // field name. Offset 176 lies among the examined amounts, and 448 lies past them.
    auto word = [](StTAXREPORTRATEINFO& rate, std::size_t offset, std::int64_t value) {
        std::memcpy(reinterpret_cast<unsigned char*>(&rate) + offset, &value, sizeof value);
    };
    const struct {
        const char* name;
        Change change;
        const char* expected;
    } cases[] = {
        {"nothing at all", [](JournalTables&, report::ReportContext&) {}, "2"},
        {"amounts only at 8 %",
         [](JournalTables& t, report::ReportContext&) {
             // Slot 0 is the 8 % rate, so even nonzero amounts here and in its business types
             // leave the code at 2.
             t.rates[0].kazeiUriageZeinuki = 10000;
             t.rates[0].yunyuShiireTiho = 10000;
             t.Type(0, 1).uriageZeikomi = 10000;
         },
         "2"},
        {"one amount at 5 %", [](JournalTables& t, report::ReportContext&) { t.rates[1].shiireKyotuuZeigaku = 1; },
         "1"},
        {"one negative amount at 3 %",
         [](JournalTables& t, report::ReportContext&) { t.rates[2].hikazeiUriageYuuka = -20; }, "1"},
        {"an unnamed word between the amounts at 5 %",
         [&](JournalTables& t, report::ReportContext&) { word(t.rates[1], 176, 3); }, "1"},
        {"the last word looked at, at 5 %",
         [](JournalTables& t, report::ReportContext&) { t.rates[1].kashidaoreKaishuZeikomi = 1; }, "1"},
        {"the local import tax at 5 % is not looked at",
         [](JournalTables& t, report::ReportContext&) {
             // The two local import-tax fields at 5 % are skipped even with large values, so they
             // alone leave the code at 2.
             t.rates[1].yunyuShiireTiho = 50000;
             t.rates[1].yunyuHenkanTiho = 50000;
         },
         "2"},
        {"bytes behind the amounts at 5 % are not looked at",
         [&](JournalTables& t, report::ReportContext&) { word(t.rates[1], 448, 7); }, "2"},
        {"the slot without a rate is not looked at",
         [](JournalTables& t, report::ReportContext&) {
             // Index 3 is the fourth slot, which has no rate; neither its amounts nor its
             // business-type entries are examined.
             t.rates[3].kazeiUriageZeinuki = 10000;
             t.Type(3, 2).uriageZeinuki = 10000;
         },
         "2"},
        {"a business-type amount at 5 %",
         [](JournalTables& t, report::ReportContext&) { t.Type(1, 6).henkanZeinuki = 1; }, "1"},
        {"a business-type amount at 3 %",
         [](JournalTables& t, report::ReportContext&) { t.Type(2, 1).uriageZeigaku = 1; }, "1"},
        {"old-rate sales at 3 %",
         [](JournalTables&, report::ReportContext& c) { c.oldRateSales[kOldRateSales3] = 10000; }, "1"},
        {"old-rate sales at 5 % alone",
         [](JournalTables&, report::ReportContext& c) { c.oldRateSales[kOldRateSales5] = 10000; }, "2"},
        {"three rates: an amount at 3 %, the last slot",
         [](JournalTables& t, report::ReportContext& c) {
             // With exactly three rates the 3 % slot is the last one and is still examined.
             t.rates[2].shiireKazeiZeinuki = 1000000;
             c.nRateCount = 3;
         },
         "1"},
        {"three rates: a business-type amount at 3 %",
         [](JournalTables& t, report::ReportContext& c) {
             t.Type(2, 4).uriageZeinuki = 1;
             c.nRateCount = 3;
         },
         "1"},
        {"no consumption-tax settings: no rate count",
         [](JournalTables& t, report::ReportContext& c) {
             // A rate count of 0 suppresses both a 5 % amount and 3 % old-rate sales that would
             // otherwise give "1".
             t.rates[1].kazeiUriageZeinuki = 10000;
             c.oldRateSales[kOldRateSales3] = 10000;
             c.nRateCount = 0;
         },
         "2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        JournalTables tables;
        report::ReportContext context = reporttest::BasicContext();
        tables.Attach(context);
        // The change runs after Attach, so it edits the attached tables and can also override
        // context fields that Attach or BasicContext set.
        c.change(tables, context);
        EXPECT_EQ(Basic(context, report::kBasicJournal).Child("KEIKASHOCHIKAZEISHISAN")->value, c.expected);
    }
}

// ConvertCompanyName turns half-width text into full-width and cuts the result to at most 32 bytes
// without splitting a character. Twenty letters become 16 two-byte letters (32 bytes), so the last
// four are dropped. It returns nullopt when the input is not code page 932 text.
TEST(CompanyName, FullWidthAndCutTo32Bytes)
{
    // The cut below uses substr, which counts bytes, not characters.
    std::string kanji16;
    for (int i = 0; i < 16; ++i)
        kanji16 += "株";
    const struct {
        const char* name;
        std::string input;
        std::string expected;
    } cases[] = {
        {"20 half-width letters become 16 full-width ones", "ABCDEFGHIJKLMNOPQRST",
         "ＡＢＣＤＥＦＧＨＩＪＫＬＭＮＯＰ"},
        {"8 half-width letters stay whole", "abcdefgh", "ａｂｃｄｅｆｇｈ"},
        {"half-width katakana with voiced marks", "ｶﾌﾞｼｷｶﾞｲｼｬ", "カブシキガイシャ"},
        {"symbols, digits and the blank", "A&B <1>", "Ａ＆Ｂ　＜１＞"},
        {"full-width text is kept", "株式会社ミズナラ", "株式会社ミズナラ"},
        {"empty", "", ""},
        {"a single-byte character that stays single-byte moves the cut to 31 bytes", "\t" + kanji16,
         "\t" + kanji16.substr(0, 30)},
        {"a lone voiced mark becomes the spacing full-width mark", "\xDE" "123 Co.",
         "\x81\x4A\x82\x50\x82\x51\x82\x52\x81\x40\x82\x62\x82\x8F\x81\x44"},
        {"a semi-voiced mark after a kana that takes none", "\xB1\xDF", "\x83\x41\x81\x4B"},
    };
    // Wraps the expected text in std::optional so a nullopt result fails the comparison instead of
    // matching.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(report::ConvertCompanyName(c.input), std::optional<std::string>(c.expected));
    }
    // Bytes that are no code page 932 text have no full-width form.
    EXPECT_EQ(report::ConvertCompanyName(std::string("\x85\x40", 2) + "x"), std::nullopt);
}

TEST_F(BasicSectionTest, CompanyNameIsConvertedAndEscaped)
{
    JournalTables tables;
    report::ReportContext context = reporttest::BasicContext();
    tables.Attach(context);

    // Half-width katakana with voiced marks, a blank and an ampersand all go through
    // ConvertCompanyName before being written; the value read back is the converted text.
    std::strcpy(context.record.szCompanyName, "ｶﾌﾞｼｷｶﾞｲｼｬ A&B");
    EXPECT_EQ(Basic(context, report::kBasicJournal).Child("KOMONSAKINAME")->value, "カブシキガイシャ　Ａ＆Ｂ");


    // A name that fills its field without a terminator.
    std::memset(context.record.szCompanyName, 'Z', sizeof context.record.szCompanyName);
    std::string sixteen;
    for (int i = 0; i < 16; ++i)
        sixteen += "Ｚ";
    EXPECT_EQ(Basic(context, report::kBasicJournal).Child("KOMONSAKINAME")->value, sixteen);
}

}  // namespace
