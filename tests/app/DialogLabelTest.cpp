// The five label texts of the condition dialog, built from the selected
// company data and its consumption-tax settings.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "app/TaxLinkApp.h"
#include "engine/ClAccConnect.h"
#include "tools/ledger/LedgerCreation.h"
#include "tests/support/TestSupport.h"

using testsupport::U8;

namespace {

// Every test gets a new "corporation" sample ledger in its own scratch folder, with LEDGER_DB
// pointing at it. The engine connection is opened before the test and shut down after it.
class DialogLabelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        // CreateLedger returns 0 on success. On failure its error text is printed, and the ASSERT
        // ends the test before the engine is started.
        ASSERT_EQ(ledger::CreateLedger(m_ledger, "corporation", &error), 0) << error;
        // The engine starts only after the ledger exists and LEDGER_DB is set, because m_env is
        // built with the fixture, before SetUp runs.
        ASSERT_EQ(ClAccConnect::Inst()->Initiate(), 0);
    }
    void TearDown() override
    {
        // Terminate comes before Release. Together they undo SetUp, so the next test's Initiate
        // starts again from the beginning.
        ClAccConnect::Inst()->Terminate();
        ClAccConnect::Inst()->Release();
    }

    // Reads the selected company record once; ReadCompanyDataRecord must return 1. It then asks
    // for label types 0 to 4 with that same record, so each array index equals the label type.
    std::array<std::string, 5> Labels(TaxLinkApp& app)
    {
        StDATAINFO record{};
        EXPECT_EQ(app.ReadCompanyDataRecord(&record), 1);
        std::array<std::string, 5> labels;
        for (std::int16_t type = 0; type < 5; ++type) {
            labels[type] = app.GetDialogLabel(type, record);
        }
        return labels;
    }

    // Members are built in the order they are declared. The scratch folder must exist before
    // m_ledger is formed from it, and m_ledger must be set before m_env exports it.
    testsupport::ScratchDir m_dir;
    std::string m_ledger = m_dir / "ledger.db";
    testsupport::ScopedEnv m_env{"LEDGER_DB", m_ledger};
};

// One settings row: an SQL fragment appended to the UPDATE of tax_settings, the expected labels 2
// to 4, and the values the app must have read.
struct SettingsCase {
    const char* name;
    const char* settingsSql;
    const char* filingClass;
    const char* caption;
    const char* value;
    int taxClass;
    int mainBusinessType;
};

TEST_F(DialogLabelTest, SettingsGiveFilingClassAndDeductionLabels)
{
    const SettingsCase cases[] = {
        {"general taxation, individual method", "tax_class = 2, deduction_method = 0", " 原則課税", "課税仕入控除",
         " 個別対応方式", 2, 0},
        {"general taxation, lump-sum method", "tax_class = 2, deduction_method = 1", " 原則課税", "課税仕入控除",
         " 一括比例配分方式", 2, 0},
        {"simplified without main business type", "tax_class = 1, main_business_type = 0", " 簡易課税",
         "主となる事業分類", " 指定なし", 1, 0},
        {"simplified, sixth business type", "tax_class = 1, main_business_type = 6", " 簡易課税", "主となる事業分類",
         " 第六種事業 不動産業", 1, 6},
        {"exempt data has two empty labels", "tax_class = 0", " 免税", "", "", 0, 0},
    };
    // The ledger is not reset between rows, so a column set by an earlier row stays. For example,
    // the exempt row still has main_business_type 6 from the row before it, yet it expects 0.
    for (const SettingsCase& c : cases) {
        SCOPED_TRACE(c.name);
        // rounding = 2 is written in every row, so the check at the end of the loop shows the
        // rounding is read whatever the tax class is.
        testsupport::ExecSql(m_ledger, std::string("UPDATE tax_settings SET rounding = 2, ") + c.settingsSql + ";");
        // A new app for each row, so it reads the settings that were just updated rather than the
        // settings of the previous row.
        TaxLinkApp app(EditionStd(), "");
        const auto labels = Labels(app);
        EXPECT_EQ(labels[2], c.filingClass);
        EXPECT_EQ(labels[3], c.caption);
        EXPECT_EQ(labels[4], c.value);
        EXPECT_EQ(app.m_nTaxClass, c.taxClass);
        EXPECT_EQ(app.m_nMainBusinessType, c.mainBusinessType);
        EXPECT_EQ(app.m_nRounding, 2);
    }
}

TEST_F(DialogLabelTest, PeriodAndCompanyName)
{
    testsupport::ExecSql(m_ledger, U8(u8"UPDATE company_data SET period_from = 20250401, period_to = 20260331, "
                                      u8"company_name = '山田商事';"));
    TaxLinkApp app(EditionPlus(), "");
    const auto labels = Labels(app);
    // Labels 0 and 1 start with a blank, like the labels in the settings cases. The period is
    // given as YYYYMMDD and shown as YYYY/MM/DD joined by a full-width tilde.
    EXPECT_EQ(labels[0], " 山田商事");
    EXPECT_EQ(labels[1], " 2025/04/01～2026/03/31");
}

TEST_F(DialogLabelTest, LongCompanyNameIsCutAtACharacterBoundary)
{
    // Thirty double-byte characters: the blank and 24 of them fill 49 bytes;
    // half of the 25th would make 50 bytes and is left out.
    std::u8string name;
    for (int i = 0; i < 30; ++i) {
        name += u8"表";
    }
    // The UTF-8 name is put straight into the SQL text; the thirty characters contain no quote
    // that would end the literal.
    testsupport::ExecSql(m_ledger, "UPDATE company_data SET company_name = '" + U8(name.c_str()) + "';");
    TaxLinkApp app(EditionWing(), "");
    const auto labels = Labels(app);
    std::string expected = " ";
    for (int i = 0; i < 24; ++i) {
        expected += "表";
    }
    EXPECT_EQ(labels[0], expected);
}

}  // namespace
