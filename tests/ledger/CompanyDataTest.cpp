// The current user, the company data walk, the selected data, its period and
// its consumption-tax settings.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/ClAccPeriod.h"
#include "engine/ClDataMgr.h"
#include "engine/ClSetBase.h"
#include "engine/ClSetMgr.h"
#include "engine/ClSysUser.h"
#include "engine/EngineSets.h"
#include "engine/EngineTypes.h"
#include "tests/ledger/LedgerFixture.h"

namespace ledgertest {
namespace {

using testsupport::ScopedEnv;
using testsupport::U8;

using engine::CompanyDataSet;
using engine::ConsumptionTaxSet;

// Every record of a company data walk, and the code that ended it.
std::vector<StDATAINFO> WalkAll(int* endCode)
{
    // Each call opens its own cursor on the company data set and readies it from 0 before walking.
    ClSetData* set = CompanyDataSet();
    ClCursor* cursor = nullptr;
    EXPECT_EQ(set->GetDatCursor(&cursor), 0);
    set->ReadyDat(cursor, 0);
    std::vector<StDATAINFO> records;
    StDATAINFO record{};
    // The return code is stored before it is tested, so *endCode holds the code that stopped the
    // walk. Records read before an error stay in the vector, which lets the bad-value tests see
    // how far the walk got.
    while ((*endCode = set->WalkDat(cursor, &record)) == 0) {
        records.push_back(record);
    }
    // The cursor is released whether the walk ended with kEndOfData or with an error.
    set->ReleaseDatCursor(cursor);
    return records;
}

// Connect, Sql, AddCompany, SelectData and the captured messages in m_shown all come from
// LedgerTest.
class CompanyDataTest : public LedgerTest {};

TEST_F(CompanyDataTest, SetObjectsOfTheEngine)
{
    // Each named kind gives its own class; the numbers between and beyond give none.
    EXPECT_NE(engine::AccountSet(), nullptr);
    EXPECT_NE(engine::DepartmentSet(), nullptr);
    EXPECT_NE(ConsumptionTaxSet(), nullptr);
    EXPECT_NE(CompanyDataSet(), nullptr);
    // Both routes, the data manager and its set manager, must return the very same object for kind
    // 5 with option 1.
    EXPECT_EQ(ClDataMgr::Inst()->GetSetObject(5, 1), ClDataMgr::Inst()->GetSetMgr()->GetSetObject(5, 1));
    for (const int kind : {-1, 0, 3, 6, 9}) {
        // The streamed kind is printed with a failure, so the offending number shows in the
        // report.
        EXPECT_EQ(ClDataMgr::Inst()->GetSetObject(kind, engine::kSetOption), nullptr) << "kind " << kind;
    }
}

TEST_F(CompanyDataTest, CurrentUserComesFromLedgerUserElseTheLedger)
{
    // The environment wins when it is set and non-empty. An empty LEDGER_USER falls through to the
    // ledger setting. With neither, the call returns kNotFound and writes an empty string.
    struct Case {
        const char* environment;  // LEDGER_USER; null: unset
        const char* setting;      // engine_setting current_user; null: no row
        int code;
        const char* user;
    };
    const Case cases[] = {
        {"USR07", "USR01", 0, "USR07"},
        {nullptr, "USR01", 0, "USR01"},
        {"", "USR01", 0, "USR01"},
        {"USR07", nullptr, 0, "USR07"},
        {nullptr, nullptr, engine::kNotFound, ""},
    };
    ASSERT_EQ(Connect(), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.environment ? c.environment : "-") + "/" + (c.setting ? c.setting : "-"));
        // The row is deleted each round so that a setting from an earlier case cannot reach a case
        // that expects no row.
        Sql("DELETE FROM engine_setting WHERE key = 'current_user'");
        if (c.setting != nullptr) {
            Sql(std::string("INSERT INTO engine_setting (key, value) VALUES ('current_user', '") + c.setting + "')");
        }
        ScopedEnv env("LEDGER_USER", c.environment);
        char user[65];
        // The buffer is filled with 'x' first, so the empty result in the last case proves
        // GetCurUserID wrote a terminator. The 65 bytes give room for a 64-byte ID and its
        // terminator.
        std::memset(user, 'x', sizeof user);
        EXPECT_EQ(ClDataMgr::Inst()->GetSysUserObject()->GetCurUserID(user), c.code);
        EXPECT_STREQ(user, c.user);
    }
}

TEST_F(CompanyDataTest, AnOverlongUserIdentifierIsRefusedNotCut)
{
    ASSERT_EQ(Connect(), 0);
    // A 65-byte ID cannot fit the 65-byte buffer with its terminator. The call must fail and leave
    // an empty string, not a cut 64-byte ID.
    ScopedEnv env("LEDGER_USER", std::string(65, 'u'));
    char user[65];
    EXPECT_NE(ClDataMgr::Inst()->GetSysUserObject()->GetCurUserID(user), 0);
    EXPECT_STREQ(user, "");
    // A 64-byte ID is the longest that fits. It must succeed and copy all 64 bytes.
    ScopedEnv fits("LEDGER_USER", std::string(64, 'u'));
    EXPECT_EQ(ClDataMgr::Inst()->GetSysUserObject()->GetCurUserID(user), 0);
    EXPECT_EQ(std::strlen(user), 64u);
}

TEST_F(CompanyDataTest, SelectionNumbersOfAUser)
{
    Sql("INSERT INTO sys_user (user_id, selected_no1, selected_no2) VALUES ('USR01', 3, 12)");
    ASSERT_EQ(Connect(), 0);
    ClSysUser* user = ClDataMgr::Inst()->GetSysUserObject();
    // Both outputs start at -1 so the test can see they were written. After the unknown USR99 they
    // must read 0, not the earlier 3 and 12.
    int first = -1;
    int second = -1;
    EXPECT_EQ(user->GetSelectedNo("USR01", &first, &second), 0);
    EXPECT_EQ(first, 3);
    EXPECT_EQ(second, 12);
    EXPECT_EQ(user->GetSelectedNo("USR99", &first, &second), engine::kNotFound);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 0);
}

TEST_F(CompanyDataTest, WalkFollowsSeqAndFillsTheRecord)
{
    // Rows go in with seq 30, then 10, then 20, so the order D1, D2, D3 can only come from
    // ordering on seq.
    AddCompany(30, 3, "D3");
    AddCompany(10, 1, "D1");
    // Row D2 gives every column a distinct value, with half-width katakana, kanji and '&' in the
    // name, so each field of the record can be checked.
    Sql(U8(u8"INSERT INTO company_data (seq, data_no, data_id, company_name, period_from, period_to, interim, "
           u8"data_kind, entity_kind, income_category) "
           u8"VALUES (20, 2, 'D2', 'ﾐｽﾞﾅﾗ商事&Co.', 20250101, 20251231, 1, 99, 3, 2)"));
    ASSERT_EQ(Connect(), 0);
    int endCode = 0;
    const std::vector<StDATAINFO> records = WalkAll(&endCode);
    // The walk ends with kEndOfData, not 0 or an error, after the third record.
    EXPECT_EQ(endCode, engine::kEndOfData);
    ASSERT_EQ(records.size(), 3u);
    EXPECT_STREQ(records[0].szDataID, "D1");
    EXPECT_STREQ(records[1].szDataID, "D2");
    EXPECT_STREQ(records[2].szDataID, "D3");
    const StDATAINFO& d2 = records[1];
    EXPECT_EQ(Val(d2.nDataNo), 2);
    EXPECT_STREQ(d2.szCompanyName, "ﾐｽﾞﾅﾗ商事&Co.");
    EXPECT_EQ(Val(d2.nPeriodFrom), 20250101);
    EXPECT_EQ(Val(d2.nPeriodTo), 20251231);
    EXPECT_EQ(Val(d2.nInterim), 1);
    EXPECT_EQ(Val(d2.nDataKind), 99);
    EXPECT_EQ(Val(d2.byEntityKind), 3);
    EXPECT_EQ(Val(d2.byIncomeCategory), 2);
}

TEST_F(CompanyDataTest, TheFirstRecordWithTheSelectedNumberWins)
{
    // Two rows share data number 7. The lower seq 2 must be chosen, so the period must be 20250401
    // to 20260331, not SECOND's dates.
    AddCompany(1, 5, "OTHER");
    AddCompany(2, 7, "FIRST", "A", 20250401, 20260331);
    AddCompany(3, 7, "SECOND", "A", 20240401, 20250331);
    SelectData(7);
    ASSERT_EQ(Connect(), 0);
    StDATAINFO record{};
    EXPECT_EQ(CompanyDataSet()->GetSelectedInfo(&record), 0);
    EXPECT_STREQ(record.szDataID, "FIRST");

    ClAccPeriod* raw = nullptr;
    // The period object returned is owned by the caller, so the unique_ptr deletes it when the
    // test ends.
    ASSERT_EQ(CompanyDataSet()->GetAccPeriod(&raw), 0);
    std::unique_ptr<ClAccPeriod> period(raw);
    int first = 0;
    int last = 0;
    EXPECT_EQ(period->GetPeriod(&first, &last), 0);
    EXPECT_EQ(first, 20250401);
    EXPECT_EQ(last, 20260331);
}

TEST_F(CompanyDataTest, NoSelectedDataMeansNoRecordAndNoPeriod)
{
    AddCompany(1, 5, "OTHER");
    SelectData(8);
    ASSERT_EQ(Connect(), 0);
    StDATAINFO record{};
    // Planting 42 shows that a failed lookup clears nDataNo to 0 instead of leaving the caller's
    // value.
    record.nDataNo = 42;
    EXPECT_EQ(CompanyDataSet()->GetSelectedInfo(&record), engine::kNotFound);
    EXPECT_EQ(Val(record.nDataNo), 0);
    // The pointer starts at a live object, so the check below proves that a failing GetAccPeriod
    // sets it to nullptr.
    ClAccPeriod stale;
    ClAccPeriod* period = &stale;
    EXPECT_NE(CompanyDataSet()->GetAccPeriod(&period), 0);
    EXPECT_EQ(period, nullptr);
}

TEST_F(CompanyDataTest, ThePeriodClosesOnTheDayOfItsLastDate)
{
    AddCompany(1, 1, "D1", "A", 20250321, 20260320);
    SelectData(1);
    ASSERT_EQ(Connect(), 0);
    ClAccPeriod* raw = nullptr;
    ASSERT_EQ(CompanyDataSet()->GetAccPeriod(&raw), 0);
    std::unique_ptr<ClAccPeriod> period(raw);
    int month = 0;
    // The first day of a period running from 20250321 to 20260320 must give month 4 under option
    // 0.
    EXPECT_EQ(period->GetAMonthByDate(20250321, 0, &month), 0);
    EXPECT_EQ(month, 4);
}

TEST_F(CompanyDataTest, CompanyNamesAreCutAtACharacterBoundary)
{
    struct Case {
        std::u8string name;
        std::size_t expectedBytes;  // code page 932 bytes kept
    };
    // 259 and 300 ASCII letters both come back as 259 bytes. 130 double-byte characters make 260
    // bytes, and 129 of them are kept, 258 bytes, rather than half of the last one.
    const Case cases[] = {
        {std::u8string(259, u8'a'), 259},
        {std::u8string(300, u8'a'), 259},
        // 258 single bytes and a double-byte character: the character does not fit.
        {std::u8string(258, u8'a') + u8"帳", 258},
        {[] {
             std::u8string name;
             for (int i = 0; i < 130; ++i) {
                 name += u8"帳";
             }
             return name;
         }(),
         258},
    };
    int seq = 1;
    for (const Case& c : cases) {
        // seq and the data number both follow the case index, so the walk returns records in case
        // order and records[i] matches cases[i].
        AddCompany(seq, seq, "D" + std::to_string(seq), U8(c.name.c_str()));
        ++seq;
    }
    ASSERT_EQ(Connect(), 0);
    int endCode = 0;
    const std::vector<StDATAINFO> records = WalkAll(&endCode);
    ASSERT_EQ(records.size(), std::size(cases));
    for (std::size_t i = 0; i < records.size(); ++i) {
        SCOPED_TRACE(i);
        // strnlen is bounded by the field size, so it measures the kept bytes without running past
        // the field. The next check then requires a zero in the field's last byte.
        const std::size_t length = strnlen(records[i].szCompanyName, sizeof records[i].szCompanyName);
        EXPECT_EQ(length, cases[i].expectedBytes);
        EXPECT_EQ(records[i].szCompanyName[sizeof records[i].szCompanyName - 1], '\0');
    }
}

TEST_F(CompanyDataTest, AValueThatCannotBeARecordFieldStopsTheWalkThere)
{
    AddCompany(1, 1, "GOOD");
    // U+1F363 has no Shift_JIS form.
    AddCompany(2, 2, "EMOJI", U8(u8"寿司\U0001F363"));
    // LATER comes after the bad row and must never be reached: the walk stops at seq 2 and keeps
    // only GOOD.
    AddCompany(3, 3, "LATER");
    ASSERT_EQ(Connect(), 0);
    int endCode = 0;
    const std::vector<StDATAINFO> records = WalkAll(&endCode);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_STREQ(records[0].szDataID, "GOOD");
    EXPECT_EQ(endCode, engine::kBadValue);
    ASSERT_EQ(m_shown.size(), 1u);
    // Exactly one message is shown, and it names the column whose text could not be converted.
    EXPECT_NE(m_shown[0].text.find("company_name"), std::string::npos);

    // With the unconvertible row gone, seq 3 gets entity_kind 300, which the record cannot take.
    // The second walk again yields only GOOD and ends with kBadValue, so an out-of-range number
    // stops the walk just as bad text does.
    Sql("DELETE FROM company_data WHERE seq = 2; UPDATE company_data SET entity_kind = 300 WHERE seq = 3");
    const std::vector<StDATAINFO> again = WalkAll(&endCode);
    EXPECT_EQ(again.size(), 1u);
    EXPECT_EQ(endCode, engine::kBadValue);
}

TEST_F(CompanyDataTest, AControlCharacterInTheCompanyDataStopsTheWalkNamingTheColumn)
{
    // Texts of the company data reach the report as they are; XML cannot
    // carry control characters.
    struct Case {
        const char* name;
        std::string dataId;
        std::string companyName;  // UTF-8
        const char* column;       // named in the message; null: the text is read
    };
    // Each bad value sits in row 2, so FIRST is read and the walk stops at the bad row. DEL and
    // U+0085 are refused like ASCII controls, while ASCII punctuation and the full-width space
    // U+3000 pass.
    const Case cases[] = {
        {"a tab in the name", "D", "A\tB", "company_data.company_name"},
        {"a line feed in the name", "D", "A\nB", "company_data.company_name"},
        {"a form feed at the end of the name", "D", "AB\f", "company_data.company_name"},
        {"DEL in the name", "D", "A\x7f", "company_data.company_name"},
        {"U+0085 (next line) in the name", "D", "A\xc2\x85", "company_data.company_name"},
        {"a control character in the data identifier", "D\x01", "A", "company_data.data_id"},
        {"punctuation and ASCII letters are read", "D", "A&B <Co.> ~!", nullptr},
        {"a full-width space is read", "D", U8(u8"ミズナラ\u3000商事"), nullptr},
    };
    ASSERT_EQ(Connect(), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The table is emptied each round, so only FIRST and the case's row exist.
        Sql("DELETE FROM company_data");
        AddCompany(1, 1, "FIRST");
        AddCompany(2, 2, c.dataId, c.companyName);
        // Messages are cleared after the inserts, so m_shown counts only what the walk showed.
        m_shown.clear();
        int endCode = 0;
        const std::vector<StDATAINFO> records = WalkAll(&endCode);
        if (c.column == nullptr) {
            EXPECT_EQ(endCode, engine::kEndOfData);
            EXPECT_EQ(records.size(), 2u);
            EXPECT_TRUE(m_shown.empty());
            continue;
        }
        EXPECT_EQ(endCode, engine::kBadValue);
        ASSERT_EQ(records.size(), 1u);
        ASSERT_EQ(m_shown.size(), 1u);
        EXPECT_NE(m_shown[0].text.find("制御文字"), std::string::npos) << m_shown[0].text;
        // Besides the fixed text, the message must carry the table-qualified column name of the
        // bad field.
        EXPECT_NE(m_shown[0].text.find(c.column), std::string::npos) << m_shown[0].text;
    }
}

TEST_F(CompanyDataTest, TaxSettingsOfTheCurrentData)
{
    Sql("INSERT INTO tax_settings (data_id, tax_class, rounding, deduction_method, main_business_type, "
        "tax_inclusive) VALUES ('D1', 2, 1, 1, 0, 1)");
    Sql("INSERT INTO tax_settings (data_id, tax_class, main_business_type, rate_count) VALUES ('D2', 1, 6, 3)");
    ASSERT_EQ(Connect(), 0);
    ClSetShohizei* set = ConsumptionTaxSet();
    // The set is attached once here; SetCurDataID then chooses which data_id row each later Get
    // reads.
    set->AttachSetMgr(ClDataMgr::Inst()->GetSetMgr());

    set->SetCurDataID("D1");
    StSHOHIZEIINFO settings{};
    EXPECT_EQ(set->Get(&settings), 0);
    EXPECT_EQ(Val(settings.byTaxClass), 2);
    EXPECT_EQ(Val(settings.byRounding), 1);
    EXPECT_EQ(Val(settings.byDeductionMethod), 1);
    EXPECT_EQ(Val(settings.byMainBusinessType), 0);
    EXPECT_EQ(Val(settings.byTaxInclusive), 1);
    // D1 has no rate_count, and GetTaxRateCount answers 4 for it.
    EXPECT_EQ(set->GetTaxRateCount(), 4);

    set->SetCurDataID("D2");
    EXPECT_EQ(set->Get(&settings), 0);
    EXPECT_EQ(Val(settings.byTaxClass), 1);
    EXPECT_EQ(Val(settings.byMainBusinessType), 6);
    EXPECT_EQ(set->GetTaxRateCount(), 3);

    // No row: an error, and the caller's record stays as it was.
    set->SetCurDataID("D3");
    StSHOHIZEIINFO untouched{};
    untouched.byTaxClass = 9;
    EXPECT_EQ(set->Get(&untouched), engine::kNotFound);
    EXPECT_EQ(Val(untouched.byTaxClass), 9);
    // After the failed lookup for D3 the count is 4 again, not D2's 3, so it does not carry over
    // from the data read before.
    EXPECT_EQ(set->GetTaxRateCount(), 4);

    // A rounding of 256 cannot go into the record, so Get for D1 now fails with kBadValue.
    Sql("UPDATE tax_settings SET rounding = 256 WHERE data_id = 'D1'");
    set->SetCurDataID("D1");
    EXPECT_EQ(set->Get(&untouched), engine::kBadValue);
}

TEST_F(CompanyDataTest, SetObjectsNeedAConnection)
{
    StSHOHIZEIINFO settings{};
    ConsumptionTaxSet()->SetCurDataID("D1");
    // No Connect has run in this test, so both the tax Get and the company walk must report
    // kNotConnected.
    EXPECT_EQ(ConsumptionTaxSet()->Get(&settings), engine::kNotConnected);
    int endCode = 0;
    EXPECT_TRUE(WalkAll(&endCode).empty());
    EXPECT_EQ(endCode, engine::kNotConnected);
}

}  // namespace
}  // namespace ledgertest
