// The bundled samples give real figures: the consumption-tax return of the
// corporation by tax class, the individual's business types and old rates,
// and the departments of the individual whose incomes are kept apart.
#include <cstring>
#include <map>
#include <memory>
#include <string>

#include "engine/ClAccConnect.h"
#include "engine/ClRuleGenkashokyaku.h"
#include "engine/ClRuleKamoku.h"
#include "engine/ClRuleShohizei.h"
#include "engine/ClRuleShohizeiShinkoku.h"
#include "engine/EngineTypes.h"
#include "engine/TaxReportRecords.h"
#include "tools/ledger/LedgerCreation.h"
#include "tests/ledger/JournalFixture.h"

namespace ledgertest {
namespace {

using namespace engine;

// Byte offset of a field in the rate record; the expected map is keyed by these offsets, so the
// loop over raw offsets can find each named field.
#define FIELD(name) offsetof(StTAXREPORTRATEINFO, name)

class SampleFiguresTest : public JournalTest {
protected:
    // Creates a ledger from the named bundled sample in a file of its own and points LEDGER_DB at
    // it through m_env, held for the rest of the test, before connecting.
    void Open(const char* sample)
    {
        const std::string path = m_dir / (std::string(sample) + ".db");
        std::string error;
        ASSERT_EQ(ledger::CreateLedger(path, sample, &error), 0) << error;
        m_env = std::make_unique<testsupport::ScopedEnv>("LEDGER_DB", path);
        ASSERT_EQ(Connect(), 0);
    }

    // SumTax over the whole year with the year-end closing, into four rate slots.
    void SumYear(StTAXREPORTRATEINFO (&rates)[4], StTAXREPORTBUSINESSTYPEINFO (&types)[24])
    {
        // Both arrays are zeroed first, so the checks start from zeros in every field whatever
        // SumTax writes.
        std::memset(rates, 0, sizeof rates);
        std::memset(types, 0, sizeof types);
        Condition period;
        // Month kinds 1 to 12 plus kind 18, the year-end closing lines.
        period.Month(kCompareGreaterEqual, 1).And().Month(kCompareLessEqual, 12).Or().Month(kCompareEqual, 18);
        ClRuleShohizeiShinkoku rule;
        ASSERT_EQ(rule.SumTax(2, period.List(), rates, types), 0);
    }

    std::unique_ptr<testsupport::ScopedEnv> m_env;
};

// Copies the 8 bytes at a byte offset of the record with memcpy, so no misaligned pointer into the
// packed record is formed.
std::int64_t WordAt(const StTAXREPORTRATEINFO& record, std::size_t offset)
{
    std::int64_t value = 0;
    std::memcpy(&value, reinterpret_cast<const unsigned char*>(&record) + offset, sizeof value);
    return value;
}

TEST_F(SampleFiguresTest, TheCorporationsReturnByTaxClass)
{
    Open("corporation");
    StTAXREPORTRATEINFO rates[4];
    StTAXREPORTBUSINESSTYPEINFO types[24];
    SumYear(rates, types);
    // Yen per field of the 8 % slot; every field not named holds 0.
    const std::map<std::size_t, std::int64_t> expected = {
        {FIELD(kazeiUriageZeinuki), 1000000},       {FIELD(kazeiUriageZeigaku), 80000},
        {FIELD(kazeiUriageZeikomi), 1080000},       {FIELD(hikazeiUriageYuuka), 150000},
        {FIELD(menzeiUriage), 5000000},             {FIELD(hikazeiUriageYuukaIgai), 200000},
        {FIELD(hikazeiShisanYushutsu), 400000},     {FIELD(kazeiUriageHenkanZeinuki), 300000},
        {FIELD(kazeiUriageHenkanZeigaku), 24000},   {FIELD(kazeiUriageHenkanZeikomi), 324000},
        {FIELD(hikazeiUriageHenkan), 10000},        {FIELD(menzeiUriageHenkan), 500000},
        {FIELD(shiireKazeiZeinuki), 1740000},       {FIELD(shiireKazeiZeigaku), 139200},
        {FIELD(shiireKazeiZeikomi), 1879200},       {FIELD(shiireHikazeiZeinuki), 2000000},
        {FIELD(shiireHikazeiZeigaku), 160000},      {FIELD(shiireHikazeiZeikomi), 2160000},
        {FIELD(shiireKyotuuZeinuki), 500000},       {FIELD(shiireKyotuuZeigaku), 40000},
        {FIELD(shiireKyotuuZeikomi), 540000},       {FIELD(yunyuShiireKazeiZeigaku), 400000},
        {FIELD(yunyuShiireHikazeiZeigaku), 100000}, {FIELD(yunyuShiireKyotuuZeigaku), 50000},
        {FIELD(shiireHenkanKazeiZeinuki), 200000},  {FIELD(shiireHenkanKazeiZeigaku), 16000},
        {FIELD(shiireHenkanKazeiZeikomi), 216000},  {FIELD(shiireHenkanHikazeiZeinuki), 100000},
        {FIELD(shiireHenkanHikazeiZeigaku), 8000},  {FIELD(shiireHenkanHikazeiZeikomi), 108000},
        {FIELD(shiireHenkanKyotuuZeinuki), 50000},  {FIELD(shiireHenkanKyotuuZeigaku), 4000},
        {FIELD(shiireHenkanKyotuuZeikomi), 54000},  {FIELD(yunyuHenkanKazeiZeigaku), 40000},
        {FIELD(yunyuHenkanHikazeiZeigaku), 10000},  {FIELD(yunyuHenkanKyotuuZeigaku), 5000},
        {FIELD(kashidaoreZeinuki), 300000},         {FIELD(kashidaoreZeigaku), 24000},
        {FIELD(kashidaoreZeikomi), 324000},         {FIELD(kashidaoreKaishuZeinuki), 100000},
        {FIELD(kashidaoreKaishuZeigaku), 8000},     {FIELD(kashidaoreKaishuZeikomi), 108000},
        {FIELD(yunyuShiireTiho), 110000},           {FIELD(yunyuHenkanTiho), 11000},
    };
    // Walks byte offsets 8 to 484 in steps of 4 and checks only those picked on the next line:
    // every multiple of 8 up to 440, then 476 and 484. For example, 12 and 448 are skipped, and
    // 484 is last since 484 + 8 = 492. A checked offset missing from expected must hold 0.
    for (std::size_t offset = 8; offset + 8 <= 492; offset += 4) {
        const bool field = (offset <= 440 && offset % 8 == 0) || offset == 476 || offset == 484;
        if (!field) {
            continue;
        }
        const auto found = expected.find(offset);
        // Yen turns the map's yen figures into the stored units before comparing.
        EXPECT_EQ(WordAt(rates[0], offset), found == expected.end() ? 0 : Yen(found->second)) << "offset " << offset;
    }
    EXPECT_EQ(Val(rates[1].kazeiUriageZeinuki), Yen(200000));

    // The old-rate sales: the 5 % sale of account 511.
    ClRuleShohizei summary;
    // The summary must give exactly one row, account 511 with 200000 yen, and then kEndOfData.
    ASSERT_EQ(summary.MoveReady(2, 1, 18, 500, nullptr, 0), 0);
    StTAXSUMINFO sum{};
    ASSERT_EQ(summary.MoveNext(&sum), 0);
    EXPECT_STREQ(sum.szKamokuCode, "511");
    EXPECT_EQ(Val(sum.sumAmount), Yen(200000));
    EXPECT_EQ(summary.MoveNext(&sum), kEndOfData);
}

TEST_F(SampleFiguresTest, TheIndividualsBusinessTypesAndOldRates)
{
    Open("individual");
    StTAXREPORTRATEINFO rates[4];
    StTAXREPORTBUSINESSTYPEINFO types[24];
    SumYear(rates, types);
    // Six business types per rate slot make 4 x 6 = 24 entries: index 10 is slot 1, type 5, and
    // index 16 is slot 2, type 5. Each including-tax figure is excluding-tax plus tax, e.g. 324000
    // = 300000 + 24000 at index 4.
    struct Case {
        int index;  // slot * 6 + type - 1
        std::int64_t salesIncl, salesTax, salesExcl, returnsIncl, returnsTax, returnsExcl;
    };
    const Case cases[] = {
        {0, 108000, 8000, 100000, 0, 0, 0},   {1, 108000, 8000, 100000, 0, 0, 0},
        {2, 54000, 4000, 50000, 0, 0, 0},     {3, 21600, 1600, 20000, 0, 0, 0},
        {4, 324000, 24000, 300000, 10800, 800, 10000}, {5, 32400, 2400, 30000, 0, 0, 0},
        {10, 10500, 500, 10000, 0, 0, 0},     {16, 5150, 150, 5000, 0, 0, 0},
    };
    // Business types not listed in cases are not checked.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        const StTAXREPORTBUSINESSTYPEINFO& t = types[c.index];
        EXPECT_EQ(Val(t.uriageZeikomi), Yen(c.salesIncl));
        EXPECT_EQ(Val(t.uriageZeigaku), Yen(c.salesTax));
        EXPECT_EQ(Val(t.uriageZeinuki), Yen(c.salesExcl));
        EXPECT_EQ(Val(t.henkanZeikomi), Yen(c.returnsIncl));
        EXPECT_EQ(Val(t.henkanZeigaku), Yen(c.returnsTax));
        EXPECT_EQ(Val(t.henkanZeinuki), Yen(c.returnsExcl));
    }
    EXPECT_EQ(Val(rates[0].kashidaoreZeinuki), Yen(20000));
    EXPECT_EQ(Val(rates[0].kashidaoreKaishuZeinuki), Yen(40000));
    EXPECT_EQ(Val(rates[0].menzeiUriage), Yen(3000));  // the year-end closing line
    EXPECT_EQ(Val(rates[2].kazeiUriageZeinuki), Yen(5000));
}

TEST_F(SampleFiguresTest, TheIndividualsDepartmentsKeepTheirIncomesApart)
{
    Open("individual-departments");
    // The first half year with the interim closing.
    Condition half;
    half.Month(kCompareGreaterEqual, 1).And().Month(kCompareLessEqual, 6).Or().Month(kCompareEqual, 15);
    // Sums each account's debit minus credit over month slots 1 to the last, leaving slot 0 out,
    // and divides by 10000 into whole yen. Accounts that net 0 are dropped, so comparing whole
    // maps also fails on any extra account with a balance. With a department, MoveReady gets 4 and
    // the department record; without one, it gets 0 and null.
    const auto totals = [&half](StBUMONINFO* department) {
        ClRuleKamoku rule;
        EXPECT_EQ(rule.MoveReady(1, department != nullptr ? 4 : 0, 0, half.List(), department, 0), 0);
        std::map<std::string, std::int64_t> net;  // code -> debit minus credit, yen
        StKAMOKUSUMINFO record{};
        while (rule.MoveNext(&record) == 0) {
            std::int64_t sum = 0;
            for (std::size_t i = 1; i < kKamokuMonthSlots; ++i) {
                sum += record.debitZeinuki[i] - record.creditZeinuki[i];
            }
            if (sum != 0) {
                net[record.szKamokuCode] = sum / 10000;
            }
        }
        return net;
    };
    StBUMONINFO realEstate{};
    realEstate.nBumonCode = 2;
    // For department 2, account 521 nets 150000 yen on the credit side and the others net on the
    // debit side.
    EXPECT_EQ(totals(&realEstate), (std::map<std::string, std::int64_t>{
                                       {"521", -150000}, {"700", 110000}, {"722", 80000}, {"723", 30000},
                                       {"811", 9000}}));
    const auto company = totals(nullptr);
    // at throws if the account has no balance, and gtest reports that as a failure of the test.
    EXPECT_EQ(company.at("722"), 87000);  // with the interim closing line of the shop
    EXPECT_EQ(company.at("600"), 340000);

    Condition year;
    // Fixed assets acquired from 1 January to 31 December 2025.
    year.AcquiredOn(kCompareGreaterEqual, 20250101).And().AcquiredOn(kCompareLessEqual, 20251231);
    ClRuleGenkashokyaku assets;
    ASSERT_EQ(assets.MoveReady(year.List(), 0, 0), 0);
    int count = 0;
    ASSERT_EQ(assets.GetCount(&count), 0);
    EXPECT_EQ(count, 4);
}

}  // namespace
}  // namespace ledgertest
