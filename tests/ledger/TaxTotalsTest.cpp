// The consumption-tax figures of the journal: SumTax by tax class into the
// rate slots and business types, and the per-account tax summaries.
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "engine/ClRuleShohizei.h"
#include "engine/ClRuleShohizeiShinkoku.h"
#include "engine/EngineTypes.h"
#include "engine/TaxReportRecords.h"
#include "tests/ledger/JournalFixture.h"

namespace ledgertest {
namespace {

using namespace engine;

// Byte offset of a field in the rate record; NonzeroWords reports its values under these offsets.
#define FIELD(name) offsetof(StTAXREPORTRATEINFO, name)

// Amount fields of a rate record that hold something: offset -> yen/10000 units.
using Words = std::map<std::size_t, std::int64_t>;

// Reads each eight-byte amount field of a rate record and keeps the nonzero ones; bytes before
// offset 8 are never reported, so the rate a caller writes does not show up.
Words NonzeroWords(const StTAXREPORTRATEINFO& record)
{
    Words words;
    const auto* bytes = reinterpret_cast<const unsigned char*>(&record);
    // Steps by 4 rather than 8 because the last two fields sit at 476 and 484, which are not
    // multiples of 8; the filter then keeps only real field starts, and memcpy avoids an unaligned
    // 64-bit read.
    for (std::size_t offset = 4; offset + 8 <= sizeof record; offset += 4) {
        std::int64_t value = 0;
        std::memcpy(&value, bytes + offset, sizeof value);
        // Fields start at 8, 16, ... and at 476 and 484; read only those.
        const bool field = (offset >= 8 && offset <= 440 && offset % 8 == 0) || offset == 476 || offset == 484;
        if (field && value != 0) {
            words[offset] = value;
        }
    }
    return words;
}

Words Triple(std::size_t excl, std::size_t tax, std::size_t incl, int sign)
{
    // The tax-excluded, tax and tax-included amounts of a 100 yen line at 8 %: 100, 8 and 108 yen,
    // all negated when sign is -1.
    return {{excl, sign * Yen(100)}, {tax, sign * Yen(8)}, {incl, sign * Yen(108)}};
}

class SumTaxTest : public JournalTest {
protected:
    void SetUp() override
    {
        JournalTest::SetUp();
        OpenData(20250401, 20260331);
        Sql("INSERT INTO tax_settings (data_id, tax_class, rate_count) VALUES ('D1', 2, 4)");
    }

    // Runs SumTax over months 1 to 12 and the year-end closing, with the
    // records prepared as the component prepares them.
    void Sum(StTAXREPORTRATEINFO (&rates)[4], StTAXREPORTBUSINESSTYPEINFO (&types)[24])
    {
        // Zeroes both arrays, then gives the four slots the rates 800, 500, 300 and 0 and numbers
        // the six business types of each slot 1 to 6, so types[s * 6 + t] is type t + 1 at slot
        // s's rate; for example, types[11] is type 6 at 500.
        std::memset(rates, 0, sizeof rates);
        std::memset(types, 0, sizeof types);
        const std::uint32_t rateOf[4] = {800, 500, 300, 0};
        for (int s = 0; s < 4; ++s) {
            rates[s].rate = rateOf[s];
            for (int t = 0; t < 6; ++t) {
                types[s * 6 + t].rate = rateOf[s];
                types[s * 6 + t].businessType = static_cast<std::uint8_t>(t + 1);
            }
        }
        Condition period;
        // Selects months 1 to 12 or month 18, so lines with the interim closing month 15 are not
        // summed, as TheConditionSelectsTheSides shows.
        period.Month(kCompareGreaterEqual, 1).And().Month(kCompareLessEqual, 12).Or().Month(kCompareEqual, 18);
        ClRuleShohizeiShinkoku rule;
        rule.SetCurDataID("D1");
        ASSERT_EQ(rule.SumTax(2, period.List(), rates, types), 0);
    }
};

TEST_F(SumTaxTest, EachTaxClassFillsItsFieldFromItsNaturalSide)
{
    struct Case {
        int taxClass;
        int side;  // 1 debit, 2 credit
        int rate;
        Words slot;  // of the rate's slot
    };
    // Side 1 is debit and 2 credit. A class on its usual side adds to its field, and on the other
    // side it subtracts from the same field: class 1 on a debit, class 4 on a credit, class 21 on
    // a credit and class 48 on a debit are all negated.
    const Case cases[] = {
        {1, 2, 800, Triple(FIELD(kazeiUriageZeinuki), FIELD(kazeiUriageZeigaku), FIELD(kazeiUriageZeikomi), 1)},
        {1, 1, 800, Triple(FIELD(kazeiUriageZeinuki), FIELD(kazeiUriageZeigaku), FIELD(kazeiUriageZeikomi), -1)},
        {2, 1, 500,
         Triple(FIELD(kazeiUriageHenkanZeinuki), FIELD(kazeiUriageHenkanZeigaku), FIELD(kazeiUriageHenkanZeikomi), 1)},
        {3, 2, 800, {{FIELD(menzeiUriage), Yen(100)}}},
        {4, 1, 800, {{FIELD(menzeiUriageHenkan), Yen(100)}}},
        {4, 2, 800, {{FIELD(menzeiUriageHenkan), -Yen(100)}}},
        {5, 2, 300, {{FIELD(hikazeiUriageYuukaIgai), Yen(100)}}},
        {6, 1, 800, {{FIELD(hikazeiUriageHenkan), Yen(100)}}},
        {7, 2, 800, {{FIELD(hikazeiUriageYuuka), Yen(5)}}},
        {8, 2, 800, {{FIELD(hikazeiShisanYushutsu), Yen(100)}}},
        {9, 1, 800, Triple(FIELD(kashidaoreZeinuki), FIELD(kashidaoreZeigaku), FIELD(kashidaoreZeikomi), 1)},
        {10, 2, 800,
         Triple(FIELD(kashidaoreKaishuZeinuki), FIELD(kashidaoreKaishuZeigaku), FIELD(kashidaoreKaishuZeikomi), 1)},
        {21, 1, 800, Triple(FIELD(shiireKazeiZeinuki), FIELD(shiireKazeiZeigaku), FIELD(shiireKazeiZeikomi), 1)},
        {21, 2, 800, Triple(FIELD(shiireKazeiZeinuki), FIELD(shiireKazeiZeigaku), FIELD(shiireKazeiZeikomi), -1)},
        {22, 1, 500, Triple(FIELD(shiireHikazeiZeinuki), FIELD(shiireHikazeiZeigaku), FIELD(shiireHikazeiZeikomi), 1)},
        {23, 1, 300, Triple(FIELD(shiireKyotuuZeinuki), FIELD(shiireKyotuuZeigaku), FIELD(shiireKyotuuZeikomi), 1)},
        {25, 2, 800,
         Triple(FIELD(shiireHenkanKazeiZeinuki), FIELD(shiireHenkanKazeiZeigaku), FIELD(shiireHenkanKazeiZeikomi), 1)},
        {26, 2, 800,
         Triple(FIELD(shiireHenkanHikazeiZeinuki), FIELD(shiireHenkanHikazeiZeigaku),
                FIELD(shiireHenkanHikazeiZeikomi), 1)},
        {27, 2, 800,
         Triple(FIELD(shiireHenkanKyotuuZeinuki), FIELD(shiireHenkanKyotuuZeigaku), FIELD(shiireHenkanKyotuuZeikomi),
                1)},
        {41, 1, 800, {{FIELD(yunyuShiireKazeiZeigaku), Yen(100)}}},
        {42, 1, 800, {{FIELD(yunyuShiireHikazeiZeigaku), Yen(100)}}},
        {43, 1, 800, {{FIELD(yunyuShiireKyotuuZeigaku), Yen(100)}}},
        {44, 1, 800, {{FIELD(yunyuShiireTiho), Yen(100)}}},
        {45, 2, 800, {{FIELD(yunyuHenkanKazeiZeigaku), Yen(100)}}},
        {46, 2, 800, {{FIELD(yunyuHenkanHikazeiZeigaku), Yen(100)}}},
        {47, 2, 800, {{FIELD(yunyuHenkanKyotuuZeigaku), Yen(100)}}},
        {48, 2, 800, {{FIELD(yunyuHenkanTiho), Yen(100)}}},
        {48, 1, 800, {{FIELD(yunyuHenkanTiho), -Yen(100)}}},
        // Outside consumption tax, or not summed from the journal.
        {0, 2, 800, {}}, {11, 2, 800, {}}, {20, 1, 800, {}}, {24, 1, 800, {}}, {28, 1, 800, {}},
        {29, 2, 800, {}}, {31, 1, 800, {}}, {37, 1, 800, {}},
        // A rate without a slot.
        {1, 2, 1000, {}}, {5, 2, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("class " + std::to_string(c.taxClass) + " side " + std::to_string(c.side) + " rate " +
                     std::to_string(c.rate));
        Sql("DELETE FROM journal");
        // The taxed side carries 100 yen plus 8 yen tax and the other side 108 yen; classes 3 to 8
        // and 41 to 48 fill one field from the amount alone, and class 7 takes 5 % of it, so 100
        // yen gives Yen(5).
        const Side taxed{.account = 4, .amount = Yen(100), .tax = Yen(8), .taxClass = c.taxClass, .rate = c.rate};
        const Side other{.account = 1, .amount = Yen(108)};
        AddLine(1, 20250510, c.side == 1 ? taxed : other, c.side == 1 ? other : taxed);
        StTAXREPORTRATEINFO rates[4];
        StTAXREPORTBUSINESSTYPEINFO types[24];
        Sum(rates, types);
        // Maps the case's rate to the slot that Sum gave that rate; 1000 and 0 map to -1, so every
        // slot must stay empty, slot 3 included even though its rate is 0.
        const int slot = c.rate == 800 ? 0 : c.rate == 500 ? 1 : c.rate == 300 ? 2 : -1;
        for (int s = 0; s < 4; ++s) {
            EXPECT_EQ(NonzeroWords(rates[s]), s == slot ? c.slot : Words{}) << "slot " << s;
        }
        // SumTax keeps the rates that the caller wrote into the slots.
        EXPECT_EQ(Val(rates[0].rate), 800u);
        EXPECT_EQ(Val(rates[3].rate), 0u);
    }
}

TEST_F(SumTaxTest, BusinessTypesOfSalesAndTheirReturns)
{
    AddLine(1, 20250510, {.account = 1, .amount = Yen(108)},
            {.account = 4, .amount = Yen(100), .tax = Yen(8), .taxClass = 1, .rate = 800, .businessType = 3});
    AddLine(2, 20250610, {.account = 4, .amount = Yen(10), .tax = Yen(1), .taxClass = 2, .rate = 500,
                          .businessType = 6},
            {.account = 1, .amount = Yen(11)});
    // A correcting debit of a sale of type 3 takes away from the sales.
    AddLine(3, 20250710, {.account = 4, .amount = Yen(20), .tax = Yen(2), .taxClass = 1, .rate = 800,
                          .businessType = 3},
            {.account = 1, .amount = Yen(22)});
    // Purchases carry no business type; sales without one reach the slot only.
    AddLine(4, 20250710, {.account = 5, .amount = Yen(30), .taxClass = 21, .rate = 800, .businessType = 2},
            {.account = 4, .amount = Yen(40), .taxClass = 1, .rate = 800});
    StTAXREPORTRATEINFO rates[4];
    StTAXREPORTBUSINESSTYPEINFO types[24];
    Sum(rates, types);
    for (int i = 0; i < 24; ++i) {
        SCOPED_TRACE(i);
        const StTAXREPORTBUSINESSTYPEINFO& t = types[i];
        const std::int64_t expected[6] = {
            i == 2 ? Yen(86) : 0, i == 2 ? Yen(6) : 0, i == 2 ? Yen(80) : 0,
            i == 11 ? Yen(11) : 0, i == 11 ? Yen(1) : 0, i == 11 ? Yen(10) : 0,
        };
        EXPECT_EQ(Val(t.uriageZeikomi), expected[0]);
        EXPECT_EQ(Val(t.uriageZeigaku), expected[1]);
        EXPECT_EQ(Val(t.uriageZeinuki), expected[2]);
        EXPECT_EQ(Val(t.henkanZeikomi), expected[3]);
        EXPECT_EQ(Val(t.henkanZeigaku), expected[4]);
        EXPECT_EQ(Val(t.henkanZeinuki), expected[5]);
        EXPECT_EQ(Val(t.businessType), i % 6 + 1);
    }
    EXPECT_EQ(Val(rates[0].kazeiUriageZeinuki), Yen(120));
    EXPECT_EQ(Val(rates[0].shiireKazeiZeinuki), Yen(30));
}

TEST_F(SumTaxTest, SecuritiesTakeFivePercentOfEachSideTruncatedTowardZero)
{
    struct Case {
        const char* name;
        std::vector<std::pair<int, std::int64_t>> sides;  // (1 debit, 2 credit; amount) at 8 %
        std::int64_t expected;
    };
    const Case cases[] = {
        // 0.050005 and 0.000095 yen become 0.0500 and 0.0000; 5 % of the sum
        // would be 0.0501, which the report scales back to more than 1 yen.
        {"1.0001 and 0.0019 yen", {{2, 10001}, {2, 19}}, 500},
        {"two amounts each under 20 ten-thousandths", {{2, 19}, {2, 19}}, 0},
        {"a debit subtracts its own 5 %", {{2, 40}, {1, 39}}, 1},
        {"a debit truncates toward zero", {{1, 59}}, -2},
        {"a negative credit truncates toward zero", {{2, -59}, {2, 20}}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sql("DELETE FROM journal");
        int lineNo = 1;
        // Each side becomes its own line and is truncated on its own: in the last case -59 gives
        // -2 and 20 gives 1, so -1; a lone debit of 59 gives 2.95, truncated to 2 and subtracted,
        // so -2.
        for (const auto& [side, amount] : c.sides) {
            const Side securities{.account = 4, .amount = amount, .taxClass = 7, .rate = 800};
            const Side cash{.account = 1, .amount = amount};
            AddLine(lineNo++, 20250510, side == 1 ? securities : cash, side == 1 ? cash : securities);
        }
        StTAXREPORTRATEINFO rates[4];
        StTAXREPORTBUSINESSTYPEINFO types[24];
        Sum(rates, types);
        EXPECT_EQ(Val(rates[0].hikazeiUriageYuuka), c.expected);
        // Lines at 8 % reach slot 0 only, so slot 1 stays empty.
        EXPECT_EQ(NonzeroWords(rates[1]), Words{});
    }
}

TEST_F(SumTaxTest, TheConditionSelectsTheSides)
{
    AddLine(1, 20250510, {.account = 1}, {.account = 4, .amount = 39, .taxClass = 7, .rate = 500});
    AddLine(2, 20250510, {.account = 4, .amount = 59, .taxClass = 7, .rate = 300}, {.account = 1});
    // Outside the condition: an interim closing line and a line after the period.
    AddLine(4, 20250930, {.account = 1}, {.account = 4, .amount = Yen(1), .taxClass = 1, .rate = 800}, 15);
    AddLine(5, 20260410, {.account = 1}, {.account = 4, .amount = Yen(1), .taxClass = 1, .rate = 800});
    AddLine(6, 20260331, {.account = 1}, {.account = 4, .amount = Yen(2), .taxClass = 1, .rate = 800}, 18);
    StTAXREPORTRATEINFO rates[4];
    StTAXREPORTBUSINESSTYPEINFO types[24];
    Sum(rates, types);
    EXPECT_EQ(Val(rates[1].hikazeiUriageYuuka), 1);
    EXPECT_EQ(Val(rates[2].hikazeiUriageYuuka), -2);
    EXPECT_EQ(Val(rates[0].kazeiUriageZeinuki), Yen(2));
}

TEST_F(SumTaxTest, OnlyTheRecordsTheSettingsReportAreWritten)
{
    Sql("UPDATE tax_settings SET rate_count = 2");
    AddLine(1, 20250510, {.account = 1}, {.account = 4, .amount = Yen(1), .taxClass = 1, .rate = 300});
    AddLine(2, 20250510, {.account = 1}, {.account = 4, .amount = Yen(3), .taxClass = 1, .rate = 500});
    StTAXREPORTRATEINFO rates[4];
    // Every byte starts as 0xAB to mark what must stay untouched; the rates written next are the
    // only ones that select slots.
    std::memset(rates, 0xAB, sizeof rates);
    rates[0].rate = 800;
    rates[1].rate = 500;
    StTAXREPORTBUSINESSTYPEINFO types[24];
    std::memset(types, 0xAB, sizeof types);
    ClRuleShohizeiShinkoku rule;
    rule.SetCurDataID("D1");
    ASSERT_EQ(rule.SumTax(2, nullptr, rates, types), 0);
    EXPECT_EQ(NonzeroWords(rates[0]), Words{});  // the engine's bytes are cleared too
    EXPECT_EQ(NonzeroWords(rates[1]), (Words{{FIELD(kazeiUriageZeinuki), Yen(3)}, {FIELD(kazeiUriageZeikomi), Yen(3)}}));
    const auto* untouched = reinterpret_cast<const unsigned char*>(&rates[2]);
    EXPECT_EQ(untouched[0], 0xAB);
    // sizeof rates[2] * 2 - 1 reaches past rates[2] to the last byte of rates[3], because the
    // array is contiguous.
    EXPECT_EQ(untouched[sizeof rates[2] * 2 - 1], 0xAB);
    // Byte 7 of types[12], the first type record of slot 2, which is not written.
    EXPECT_EQ(reinterpret_cast<const unsigned char*>(&types[12])[7], 0xAB);
    // types[6] is slot 1's first type: its amounts are cleared, but the businessType the caller
    // left there is kept.
    EXPECT_EQ(Val(types[6].uriageZeinuki), 0);
    EXPECT_EQ(Val(types[6].businessType), 0xAB);  // written by the caller, kept
}

class TaxSummaryTest : public JournalTest {
protected:
    void SetUp() override
    {
        JournalTest::SetUp();
        OpenData(20250401, 20260331);
        AddAccount(1, "111", 0x11000000);
        AddAccount(4, "511", 0x40888000, 0, 0, 2);
        AddAccount(5, "512", 0x40848000, 0, 0, 2);
        const Side cash{.account = 1};
        AddLine(1, 20250410, cash, {.account = 4, .amount = Yen(100), .tax = Yen(8), .taxClass = 1, .rate = 800});
        AddLine(2, 20250510, {.account = 4, .amount = Yen(10), .tax = 8000, .taxClass = 2, .rate = 800}, cash);
        AddLine(3, 20250610, cash, {.account = 4, .amount = Yen(50), .tax = 25000, .taxClass = 1, .rate = 500});
        AddLine(4, 20260331, cash, {.account = 4, .amount = Yen(7), .tax = 5600, .taxClass = 1, .rate = 800}, 18);
        AddLine(5, 20250930, cash, {.account = 5, .amount = Yen(3), .taxClass = 1, .rate = 800}, 15);
        AddLine(6, 20250710, cash, {.account = 5, .amount = Yen(9), .taxClass = 5, .rate = 800});
        AddLine(7, 20250710, cash, {.account = 99, .amount = Yen(9), .taxClass = 1, .rate = 800});
    }

    // code -> amount of the summary records.
    std::vector<std::pair<std::string, std::int64_t>> Summary(int start, int end, int rate, int inclusive)
    {
        ClRuleShohizei rule;
        rule.SetCurDataID("D1");
        // The calls run MoveReady, GetSumInfoCount, MoveNext until it returns nonzero, then
        // MoveFinish; the count has to equal the number of records read.
        EXPECT_EQ(rule.MoveReady(2, start, end, rate, nullptr, inclusive), 0);
        int count = -1;
        EXPECT_EQ(rule.GetSumInfoCount(&count), 0);
        std::vector<std::pair<std::string, std::int64_t>> records;
        StTAXSUMINFO record{};
        while (rule.MoveNext(&record) == 0) {
            records.emplace_back(record.szKamokuCode, Val(record.sumAmount));
        }
        EXPECT_EQ(count, static_cast<int>(records.size()));
        EXPECT_EQ(rule.MoveFinish(), 0);
        return records;
    }
};

TEST_F(TaxSummaryTest, CreditMinusDebitOfSalesClassesAtTheRate)
{
    using Records = std::vector<std::pair<std::string, std::int64_t>>;
    struct Case {
        int start, end, rate, inclusive;
        Records records;
    };
    const Case cases[] = {
        {1, 12, 800, 0, {{"511", Yen(90)}}},
        {1, 18, 800, 0, {{"511", Yen(97)}}},  // the year-end closing, not the interim one
        {1, 15, 800, 0, {{"511", Yen(90)}, {"512", Yen(3)}}},  // months 1 to 6 and the interim closing
        {1, 12, 800, 1, {{"511", Yen(108) - Yen(10) - 8000}}},
        {1, 12, 500, 0, {{"511", Yen(50)}}},
        {2, 2, 500, 0, {}},
        {4, 12, 800, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.start) + ".." + std::to_string(c.end) + " at " + std::to_string(c.rate));
        EXPECT_EQ(Summary(c.start, c.end, c.rate, c.inclusive), c.records);
    }
}

}  // namespace
}  // namespace ledgertest
