// The saved consumption-tax return on the ledger: saved_return holds the
// codes and dates of the current data, saved_return_figure its money figures
// by element name (placed through the saved-return figure table).
#include "engine/ClSaveTaxShiryo.h"

#include <sqlite3.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "engine/EngineTypes.h"
#include "engine/SavedReturnFigures.h"
#include "ledger/LedgerSession.h"
#include "ledger/RecordFill.h"
#include "ledger/Statement.h"
#include "platform/Cp932.h"

namespace {

// FillCodes reads these columns by a running index, so their order here must match the order of
// the assignments there; adding or moving a column means changing both in step.
constexpr const char* kSavedReturnSql =
    "SELECT tax_method_code, deduction_method_code, sales_tax_calc_code, purchase_tax_calc_code, "
    "transitional_code, acc_period_from, acc_period_to, tax_period_from, tax_period_to, range_from, range_to, "
    "interim_settlement_code, refund_basis_k, refund_basis_h, refund_asset_basis_h "
    "FROM saved_return WHERE data_id = ?1";

// Fills the codes and dates of the record from a saved_return row.
int FillCodes(const ledger::Statement& stmt, StSaveTaxInfo& info)
{
    // Each reader call takes the next column, so the fields below are filled strictly in select
    // order.
    int column = 0;
    bool ok = true;
    // A column that is null or outside the byte range clears ok and gives 0, but reading goes on
    // so that the later columns keep their positions.
    auto byteAt = [&]() {
        const auto value = ledger::ColumnAs<std::uint8_t>(stmt, column++);
        ok = ok && value.has_value();
        return value.value_or(0);
    };
    // The same as byteAt, for the 32-bit date columns.
    auto dateAt = [&]() {
        const auto value = ledger::ColumnAs<std::int32_t>(stmt, column++);
        ok = ok && value.has_value();
        return value.value_or(0);
    };
    info.TaxMethodCode = byteAt();
    info.DeductionMethodCode = byteAt();
    info.SalesTaxCalcCode = byteAt();
    info.PurchaseTaxCalcCode = byteAt();
    info.TransitionalCode = byteAt();
    info.AccPeriodFrom = dateAt();
    info.AccPeriodTo = dateAt();
    info.TaxPeriodFrom = dateAt();
    info.TaxPeriodTo = dateAt();
    info.RangeFrom = dateAt();
    info.RangeTo = dateAt();
    info.InterimSettlementCode = byteAt();
    info.RefundBasisK = byteAt();
    info.RefundBasisH = byteAt();
    info.RefundAssetBasisH = byteAt();
    // One unreadable column fails the whole record, and FillFigures is then not run.
    return ok ? 0 : ledger::BadValue("saved_return");
}

// Places every saved_return_figure row of the data by its name.
int FillFigures(sqlite3* db, const std::string& dataId, StSaveTaxInfo& info)
{
    // Every figure row of the data is placed; none is skipped.
    ledger::Statement stmt(db, "SELECT name, amount FROM saved_return_figure WHERE data_id = ?1");
    if (!stmt.Valid()) {
        return ledger::Failure(engine::kStorageError);
    }
    stmt.Bind(1, dataId);
    int rc = 0;
    while ((rc = stmt.Step()) == SQLITE_ROW) {
        const std::string_view name = stmt.Text(0);
        // A name that the figure table does not know fails the whole read instead of being passed
        // over.
        const engine::SavedReturnFigure* figure = engine::FindSavedReturnFigure(name);
        if (figure == nullptr) {
            return ledger::Failure(engine::kBadValue, "saved_return_figure: unknown name " + std::string(name));
        }
        // The amount must fit 64 bits, or the read fails and names the figure.
        const auto amount = ledger::ColumnAs<std::int64_t>(stmt, 1);
        if (!amount) {
            return ledger::BadValue("saved_return_figure " + std::string(name));
        }
        engine::SetSavedFigure(info, *figure, *amount);
    }
    return rc == SQLITE_DONE ? 0 : ledger::Failure(engine::kStorageError);
}

}  // namespace

int ClSaveTaxShiryo::RefreshCache()
{
    // Nothing is cached, so there is nothing to refresh.
    return 0;  // the ledger is read anew by every GetTaxSaveInfo
}

int ClSaveTaxShiryo::GetTaxSaveInfo(StSaveTaxInfo* info)
{
    if (info == nullptr) {
        return ledger::Failure(engine::kInvalidArgument, "GetTaxSaveInfo: no record");
    }
    // The record is zeroed before any check, so every early return leaves it all zero.
    std::memset(info, 0, sizeof *info);
    sqlite3* db = ledger::Database();
    if (db == nullptr) {
        return ledger::Failure(engine::kNotConnected, "not connected");
    }
    // m_strDataID holds code page 932 text, and the ledger's data_id is matched as UTF-8.
    const std::optional<std::string> dataId = cp932::ToUtf8(m_strDataID);
    if (!dataId) {
        return ledger::Failure(engine::kInvalidArgument, "the data identifier is no code page 932 text");
    }
    ledger::Statement stmt(db, kSavedReturnSql);
    if (!stmt.Valid()) {
        return ledger::Failure(engine::kStorageError);
    }
    stmt.Bind(1, *dataId);
    const int rc = stmt.Step();
    // No row on the first step means that nothing was saved for this data, which is reported apart
    // from a storage failure.
    if (rc == SQLITE_DONE) {
        return ledger::Failure(engine::kNoSavedReturn, "no saved_return row for data " + *dataId);
    }
    if (rc != SQLITE_ROW) {
        return ledger::Failure(engine::kStorageError);
    }
    // Filled in a work record, so that a failure leaves the caller's all zero.
    auto work = std::make_unique<StSaveTaxInfo>();
    // Figures are read only after the codes have been filled without a failure.
    int code = FillCodes(stmt, *work);
    if (code == 0) {
        code = FillFigures(db, *dataId, *work);
    }
    if (code != 0) {
        return code;
    }
    // The caller's record gets the work record only once both fills have succeeded.
    std::memcpy(info, work.get(), sizeof *info);
    return 0;
}
