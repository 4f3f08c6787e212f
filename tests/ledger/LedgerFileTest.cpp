// New ledger files: the tables accept rows naming only their fixed columns,
// an existing file is never overwritten, and the bundled samples read back
// through the engine as the companies they describe.
#include <memory>

#include "engine/ClAccConnect.h"
#include "engine/ClAccPeriod.h"
#include "engine/ClDataMgr.h"
#include "engine/ClFileMgr.h"
#include "engine/ClSaveTaxShiryo.h"
#include "engine/ClSetBase.h"
#include "engine/ClSysUser.h"
#include "engine/EngineTypes.h"
#include "engine/SavedReturnFigures.h"
#include "tools/ledger/LedgerCreation.h"
#include "tests/ledger/LedgerFixture.h"

namespace ledgertest {
namespace {

using testsupport::ScopedEnv;

class LedgerFileTest : public LedgerTest {};

TEST_F(LedgerFileTest, RowsNamingOnlyTheFixedColumnsAreAccepted)
{
    // One Sql call writes a row to each table, naming every fixed column of it, before Connect
    // reads them; the D2 rows that follow name only keys and the columns without a default.
    Sql("INSERT INTO engine_setting (key, value) VALUES ('current_user', 'USR01');"
        "INSERT INTO sys_user (user_id, selected_no1, selected_no2) VALUES ('USR01', 1, 1);"
        "INSERT INTO company_data (seq, data_no, data_id, company_name, period_from, period_to, interim, data_kind, "
        "  entity_kind, income_category) VALUES (1, 1, 'D1', 'A', 20250401, 20260331, 0, 0, 0, 0);"
        "INSERT INTO tax_settings (data_id, tax_class, rounding, deduction_method, main_business_type, "
        "  tax_inclusive, rate_count) VALUES ('D1', 2, 0, 0, 0, 0, 4);"
        "INSERT INTO account (data_id, account_id, code, name, class_code, exclude1, exclude2, total_line, "
        "  parent_id, balance_side) VALUES ('D1', 1, '511', 'S', 1082687488, 0, 0, 0, NULL, 2);"
        "INSERT INTO department (data_id, code, name, kind, link_value, income_kind) "
        "  VALUES ('D1', 1, 'B', 1, 0, 1);"
        "INSERT INTO journal (data_id, line_no, date, closing, debit_account, debit_department, debit_amount, "
        "  debit_tax, debit_tax_class, debit_rate, debit_business_type, credit_account, credit_department, "
        "  credit_amount, credit_tax, credit_tax_class, credit_rate, credit_business_type) "
        "  VALUES ('D1', 1, 20250410, 0, 2, 0, 10800, 0, 0, 0, 0, 1, 0, 10000, 800, 1, 800, 1);"
        "INSERT INTO fixed_asset (data_id, asset_id, name, kind, acquired_on, amount, income_kind) "
        "  VALUES ('D1', 1, 'M', 9, 20250501, 10000, 0);"
        "INSERT INTO saved_return (data_id, tax_method_code, deduction_method_code, acc_period_from, "
        "  acc_period_to, interim_settlement_code) VALUES ('D1', 1, 1, 20250401, 20260331, 1);"
        "INSERT INTO saved_return_figure (data_id, name, amount) VALUES ('D1', 'RefundDetail1', 5);");
    // And the smallest rows: the keys and the values nothing can default.
    Sql("INSERT INTO company_data (data_no, data_id, period_from, period_to) VALUES (2, 'D2', 20250101, 20251231);"
        "INSERT INTO tax_settings (data_id) VALUES ('D2');"
        "INSERT INTO journal (data_id, line_no, date) VALUES ('D2', 1, 20250110);");
    // Connect must succeed with both the full D1 rows and the minimal D2 rows present.
    ASSERT_EQ(Connect(), 0);
    StDATAINFO record{};
    // The set object fetched with 5 and 1 is the one Data() below also casts to ClSetData; the
    // zeroed record means szDataID holds text only if GetSelectedInfo filled it.
    EXPECT_EQ(dynamic_cast<ClSetData*>(ClDataMgr::Inst()->GetSetObject(5, 1))->GetSelectedInfo(&record), 0);
    EXPECT_STREQ(record.szDataID, "D1");
}

// The file is given known contents first, so the final read shows that a refused CreateLedger left
// it untouched; the second call aims at the fixture's own ledger, m_db, with the valid sample name
// "corporation", so its refusal can only come from the file already existing.
TEST_F(LedgerFileTest, AnExistingFileIsNeverOverwritten)
{
    const std::string path = m_dir / "precious.db";
    testsupport::WriteFile(path, "keep me");
    std::string error;
    EXPECT_NE(ledger::CreateLedger(path, "", &error), 0);
    EXPECT_NE(error.find("already exists"), std::string::npos) << error;
    EXPECT_EQ(testsupport::ReadFile(path), "keep me");
    EXPECT_NE(ledger::CreateLedger(m_db, "corporation", &error), 0);
}

// "partnership" is not a sample, so the call must fail, its message must name both known samples,
// and no file may be left at the path.
TEST_F(LedgerFileTest, AnUnknownSampleNamesTheKnownOnesAndLeavesNoFile)
{
    const std::string path = m_dir / "new.db";
    std::string error;
    EXPECT_NE(ledger::CreateLedger(path, "partnership", &error), 0);
    EXPECT_NE(error.find("corporation"), std::string::npos) << error;
    EXPECT_NE(error.find("individual"), std::string::npos) << error;
    EXPECT_FALSE(testsupport::FileExists(path));
}

// Opens a sample ledger through the engine.
class SampleLedgerTest : public LedgerTest {
protected:
    // Open creates the sample, sets LEDGER_DB to its path, connects, and then reads the selected
    // data record and, for that data identifier, its tax settings; SetCurDataID must come before
    // Get so the settings belong to the selected data.
    void Open(const char* sample)
    {
        m_samplePath = m_dir / (std::string(sample) + ".db");
        std::string error;
        ASSERT_EQ(ledger::CreateLedger(m_samplePath, sample, &error), 0) << error;
        // Held in a member so LEDGER_DB keeps pointing at the sample for the rest of the test, not
        // only while Open runs.
        m_env = std::make_unique<ScopedEnv>("LEDGER_DB", m_samplePath);
        ASSERT_EQ(Connect(), 0);
        ASSERT_EQ(ClAccConnect::Inst()->ExpSysLink(), 0);
        ASSERT_EQ(Data()->GetSelectedInfo(&m_record), 0);
        ClSetShohizei* taxSet = dynamic_cast<ClSetShohizei*>(ClDataMgr::Inst()->GetSetObject(4, 1));
        taxSet->SetCurDataID(m_record.szDataID);
        ASSERT_EQ(taxSet->Get(&m_settings), 0);
        // Both samples are expected to carry four tax rates.
        EXPECT_EQ(taxSet->GetTaxRateCount(), 4);
    }

    static ClSetData* Data() { return dynamic_cast<ClSetData*>(ClDataMgr::Inst()->GetSetObject(5, 1)); }

    // Returns GetTaxSaveInfo's code unchanged, so a test can compare it with 0 or with
    // kNoSavedReturn.
    int LoadSavedReturn(StSaveTaxInfo* info)
    {
        ClSaveTaxShiryo reader;
        reader.SetCurDataID(m_record.szDataID);
        return reader.GetTaxSaveInfo(info);
    }

    std::string m_samplePath;
    StDATAINFO m_record{};
    StSHOHIZEIINFO m_settings{};

private:
    std::unique_ptr<ScopedEnv> m_env;
};

TEST_F(SampleLedgerTest, CorporationWithAFittingSavedReturn)
{
    Open("corporation");
    char user[65] = {};
    EXPECT_EQ(ClDataMgr::Inst()->GetSysUserObject()->GetCurUserID(user), 0);
    EXPECT_STREQ(user, "USR01");
    // The name mixes half-width and full-width characters with an ampersand; EXPECT_STREQ checks
    // it reads back byte for byte.
    EXPECT_STREQ(m_record.szCompanyName, "ﾐｽﾞﾅﾗ商事&Co.");
    EXPECT_EQ(Val(m_record.byEntityKind), 0);
    EXPECT_EQ(Val(m_record.nPeriodFrom), 20250401);
    EXPECT_EQ(Val(m_record.nPeriodTo), 20260331);
    EXPECT_EQ(Val(m_record.nInterim), 0);
    EXPECT_EQ(Val(m_settings.byTaxClass), 2);

    auto info = std::make_unique<StSaveTaxInfo>();
    ASSERT_EQ(LoadSavedReturn(info.get()), 0);
    EXPECT_EQ(Val(info->AccPeriodFrom), Val(m_record.nPeriodFrom));
    EXPECT_EQ(Val(info->AccPeriodTo), Val(m_record.nPeriodTo));
    // Saved-return codes run one above the data's own fields: with nInterim 0 the interim
    // settlement code must be 1, and likewise the deduction method code is the settings' value
    // plus one.
    EXPECT_EQ(Val(info->InterimSettlementCode), Val(m_record.nInterim) + 1);
    EXPECT_EQ(Val(info->TaxMethodCode), 1);
    EXPECT_EQ(Val(info->DeductionMethodCode), Val(m_settings.byDeductionMethod) + 1);
    EXPECT_NE(engine::SavedFigure(*info, "KAZEIURIAGEZEINUKI8").value_or(0), 0);

    // The test takes ownership of the period object handed back and frees it when the test ends.
    ClAccPeriod* raw = nullptr;
    ASSERT_EQ(Data()->GetAccPeriod(&raw), 0);
    std::unique_ptr<ClAccPeriod> period(raw);
    int firstMonth = 0;
    int lastMonth = 0;
    EXPECT_EQ(period->GetAMonthByDate(Val(info->RangeFrom), 0, &firstMonth), 0);
    EXPECT_EQ(period->GetAMonthByDate(Val(info->RangeTo), 0, &lastMonth), 0);
    // For the period 20250401 to 20260331, RangeFrom must fall in accounting month 4 and RangeTo
    // in month 3, so the saved return spans the whole year.
    EXPECT_EQ(firstMonth, 4);
    EXPECT_EQ(lastMonth, 3);

    // Runs keep their settings next to the ledger.
    char folder[261] = {};
    // Folder kind 1 resolves to the ledger's own directory, in Windows form with a trailing
    // backslash.
    EXPECT_EQ(ClFileMgr::Inst()->GetAppFolderPath(1, folder), 0);
    EXPECT_EQ(std::string(folder), testsupport::WindowsPath(m_dir.Path()) + "\\");
}

TEST_F(SampleLedgerTest, IndividualUnderSimplifiedTaxationWithoutSavedReturn)
{
    Open("individual");
    // The individual sample is entity kind 3 over a calendar year, with tax class 1 and main
    // business type 5.
    EXPECT_EQ(Val(m_record.byEntityKind), 3);
    EXPECT_EQ(Val(m_record.byIncomeCategory), 1);
    EXPECT_EQ(Val(m_record.nPeriodFrom), 20250101);
    EXPECT_EQ(Val(m_record.nPeriodTo), 20251231);
    EXPECT_EQ(Val(m_settings.byTaxClass), 1);
    EXPECT_EQ(Val(m_settings.byMainBusinessType), 5);
    auto info = std::make_unique<StSaveTaxInfo>();
    // Without a saved return the reader yields kNoSavedReturn rather than 0.
    EXPECT_EQ(LoadSavedReturn(info.get()), engine::kNoSavedReturn);
}

}  // namespace
}  // namespace ledgertest
