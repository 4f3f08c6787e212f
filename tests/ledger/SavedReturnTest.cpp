// The saved consumption-tax return: codes and dates from saved_return, money
// figures from saved_return_figure placed through the figure table.
#include <memory>

#include "engine/ClDataMgr.h"
#include "engine/ClSaveTaxShiryo.h"
#include "engine/EngineTypes.h"
#include "engine/SavedReturnFigures.h"
#include "tests/ledger/LedgerFixture.h"

namespace ledgertest {
namespace {

class SavedReturnTest : public LedgerTest {
protected:
    // Reads the saved return of a data as the component does.
    int Load(const char* dataId, StSaveTaxInfo* info)
    {
        auto reader = std::make_unique<ClSaveTaxShiryo>();
        reader->AttachSetMgr(ClDataMgr::Inst()->GetSetMgr());
        reader->SetCurDataID(dataId);
        reader->AttachOptLink(ClLinkMgr::Inst()->GetOptLink());
        reader->RefreshCache();
        return reader->GetTaxSaveInfo(info);
    }

    // Checks every byte of the record, padding included, so a failed load has to leave the whole
    // struct zeroed, not just its named fields.
    static bool AllZero(const StSaveTaxInfo& info)
    {
        const auto* bytes = reinterpret_cast<const unsigned char*>(&info);
        for (std::size_t i = 0; i < sizeof info; ++i) {
            if (bytes[i] != 0) {
                return false;
            }
        }
        return true;
    }
};

TEST_F(SavedReturnTest, CodesDatesAndFiguresFillTheRecord)
{
    Sql("INSERT INTO saved_return (data_id, tax_method_code, deduction_method_code, sales_tax_calc_code, "
        "purchase_tax_calc_code, transitional_code, acc_period_from, acc_period_to, tax_period_from, tax_period_to, "
        "range_from, range_to, interim_settlement_code, refund_basis_k, refund_basis_h, refund_asset_basis_h) "
        "VALUES ('D1', 1, 2, 1, 0, 1, 20250401, 20260331, 20250401, 20260331, 20250415, 20260320, 1, 2, 1, 2)");
    // The figures cover a value above 32 bits, a negative value and both ends of RefundDetail; the
    // D2 row checks that only the requested data's figures are read.
    Sql("INSERT INTO saved_return_figure (data_id, name, amount) VALUES "
        "('D1', 'KAZEIURIAGEZEINUKI8', 10000000000), ('D1', 'KAZEIURIAGEZEINUKI5', -15000), "
        "('D1', 'KAZEIURIAGEZEINUKI3', 7), ('D1', 'KAZEIHENKAN6SHUZEIKOMI3', 123), "
        "('D1', 'RefundDetail1', 5000000), ('D1', 'RefundDetail16', -1), "
        "('D2', 'KAZEIURIAGEZEIGAKU8', 99)");
    ASSERT_EQ(Connect(), 0);
    auto info = std::make_unique<StSaveTaxInfo>();
    ASSERT_EQ(Load("D1", info.get()), 0);
    EXPECT_EQ(Val(info->TaxMethodCode), 1);
    EXPECT_EQ(Val(info->DeductionMethodCode), 2);
    EXPECT_EQ(Val(info->SalesTaxCalcCode), 1);
    EXPECT_EQ(Val(info->PurchaseTaxCalcCode), 0);
    EXPECT_EQ(Val(info->TransitionalCode), 1);
    EXPECT_EQ(Val(info->AccPeriodFrom), 20250401);
    EXPECT_EQ(Val(info->AccPeriodTo), 20260331);
    EXPECT_EQ(Val(info->TaxPeriodFrom), 20250401);
    EXPECT_EQ(Val(info->TaxPeriodTo), 20260331);
    EXPECT_EQ(Val(info->RangeFrom), 20250415);
    EXPECT_EQ(Val(info->RangeTo), 20260320);
    EXPECT_EQ(Val(info->InterimSettlementCode), 1);
    EXPECT_EQ(Val(info->RefundBasisK), 2);
    EXPECT_EQ(Val(info->RefundBasisH), 1);
    EXPECT_EQ(Val(info->RefundAssetBasisH), 2);

    EXPECT_EQ(engine::SavedFigure(*info, "KAZEIURIAGEZEINUKI8"), 10000000000);
    EXPECT_EQ(engine::SavedFigure(*info, "KAZEIURIAGEZEINUKI5"), -15000);
    EXPECT_EQ(engine::SavedFigure(*info, "KAZEIURIAGEZEINUKI3"), 7);
    EXPECT_EQ(engine::SavedFigure(*info, "KAZEIHENKAN6SHUZEIKOMI3"), 123);
    // KAZEIURIAGEZEIGAKU8 is a known name with no D1 row, so it reads 0; the unknown NOSUCHFIGURE8
    // below gives nullopt instead.
    EXPECT_EQ(engine::SavedFigure(*info, "KAZEIURIAGEZEIGAKU8"), 0);  // another data's figure
    // RefundDetail1 and RefundDetail16 land at indexes 0 and 15, so the number in the name is one
    // above the index.
    EXPECT_EQ(Val(info->RefundDetail[0]), 5000000);
    EXPECT_EQ(Val(info->RefundDetail[15]), -1);
    EXPECT_EQ(engine::SavedFigure(*info, "NOSUCHFIGURE8"), std::nullopt);

    // Each stored figure sits in its own slot: the rest of the blocks is zero.
    int nonZero = 0;
    // D1 stored four figures outside RefundDetail, so exactly four nonzero slots across both
    // blocks means none overwrote another and none was written to a second place.
    for (std::size_t i = 0; i < StSaveTaxInfo::kFigureSlots; ++i) {
        nonZero += info->OldRateFigures[i] != 0 ? 1 : 0;
        nonZero += info->Rate8Figures[i] != 0 ? 1 : 0;
    }
    EXPECT_EQ(nonZero, 4);
}

TEST_F(SavedReturnTest, DataWithoutASavedReturn)
{
    Sql("INSERT INTO saved_return_figure (data_id, name, amount) VALUES ('D1', 'KAZEIURIAGEZEINUKI8', 5)");
    ASSERT_EQ(Connect(), 0);
    auto info = std::make_unique<StSaveTaxInfo>();
    // Set before the load so that AllZero proves the reader clears the record when no saved_return
    // row exists, even though a figure row for D1 is present.
    info->AccPeriodFrom = 20250401;
    EXPECT_EQ(Load("D1", info.get()), engine::kNoSavedReturn);
    EXPECT_TRUE(AllZero(*info));
}

TEST_F(SavedReturnTest, AnUnknownFigureNameIsAnErrorAndLeavesNothing)
{
    Sql("INSERT INTO saved_return (data_id, acc_period_from, acc_period_to) VALUES ('D1', 20250401, 20260331)");
    // KAZEIURIAGEZEINUKI9 is not a name the figure table places; the saved_return row and the
    // valid first figure must still leave nothing in the record.
    Sql("INSERT INTO saved_return_figure (data_id, name, amount) VALUES "
        "('D1', 'KAZEIURIAGEZEINUKI8', 5), ('D1', 'KAZEIURIAGEZEINUKI9', 6)");
    ASSERT_EQ(Connect(), 0);
    auto info = std::make_unique<StSaveTaxInfo>();
    const int code = Load("D1", info.get());
    EXPECT_NE(code, 0);
    EXPECT_LT(code, 0);
    EXPECT_TRUE(AllZero(*info));
}

TEST_F(SavedReturnTest, ACodeThatDoesNotFitItsByteIsAnError)
{
    // 257 is one past the largest value an unsigned byte holds, so the code has to be refused
    // rather than stored as 257 mod 256, which is 1.
    Sql("INSERT INTO saved_return (data_id, tax_method_code) VALUES ('D1', 257)");
    ASSERT_EQ(Connect(), 0);
    auto info = std::make_unique<StSaveTaxInfo>();
    EXPECT_EQ(Load("D1", info.get()), engine::kBadValue);
    EXPECT_TRUE(AllZero(*info));
}

}  // namespace
}  // namespace ledgertest
