// The consumption-tax settings set on the ledger: tax_settings of the
// current data.
#include <sqlite3.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

#include "engine/ClSetBase.h"
#include "engine/EngineTypes.h"
#include "ledger/LedgerSession.h"
#include "ledger/RecordFill.h"
#include "ledger/Statement.h"
#include "platform/Cp932.h"

namespace {

// The number of rates the engine reports when the data has no setting.
constexpr int kDefaultRateCount = 4;

}  // namespace

// Reads the one tax_settings row of m_strDataID. Unlike OpenScope, it does not resolve an empty
// identifier to the selected data. *settings is written only at the end, so every failure leaves
// it unchanged.
int ClSetShohizei::Get(StSHOHIZEIINFO* settings)
{
    if (settings == nullptr) {
        return ledger::Failure(engine::kInvalidArgument, "ClSetShohizei::Get: no record");
    }
    sqlite3* db = ledger::Database();
    if (db == nullptr) {
        return ledger::Failure(engine::kNotConnected, "not connected");
    }
    // The query binds the UTF-8 form of the code page 932 identifier.
    const std::optional<std::string> dataId = cp932::ToUtf8(m_strDataID);
    if (!dataId) {
        return ledger::Failure(engine::kInvalidArgument, "the data identifier is no code page 932 text");
    }
    ledger::Statement stmt(db,
                           "SELECT tax_class, rounding, deduction_method, main_business_type, tax_inclusive "
                           "FROM tax_settings WHERE data_id = ?1");
    if (!stmt.Valid()) {
        return ledger::Failure(engine::kStorageError);
    }
    stmt.Bind(1, *dataId);
    const int rc = stmt.Step();
    // A missing row gives kNotFound, which keeps it apart from a storage error.
    if (rc == SQLITE_DONE) {
        return ledger::Failure(engine::kNotFound, "no tax_settings row for data " + *dataId);
    }
    if (rc != SQLITE_ROW) {
        return ledger::Failure(engine::kStorageError);
    }
    const auto taxClass = ledger::ColumnAs<std::uint8_t>(stmt, 0);
    const auto rounding = ledger::ColumnAs<std::uint8_t>(stmt, 1);
    const auto deductionMethod = ledger::ColumnAs<std::uint8_t>(stmt, 2);
    const auto mainBusinessType = ledger::ColumnAs<std::uint8_t>(stmt, 3);
    const auto taxInclusive = ledger::ColumnAs<std::uint8_t>(stmt, 4);
    // All five columns must fit an unsigned byte. If any one does not, the whole read fails as a
    // bad value.
    if (!taxClass || !rounding || !deductionMethod || !mainBusinessType || !taxInclusive) {
        return ledger::BadValue("tax_settings of data " + *dataId);
    }
    StSHOHIZEIINFO work{};
    work.byTaxClass = *taxClass;
    work.byRounding = *rounding;
    work.byDeductionMethod = *deductionMethod;
    work.byMainBusinessType = *mainBusinessType;
    work.byTaxInclusive = *taxInclusive;
    std::memcpy(settings, &work, sizeof work);
    return 0;
}

// Never reports an error. No connection, an identifier with no UTF-8 form, a failed query, no row,
// a null rate_count or one that does not fit 16 bits each return kDefaultRateCount.
int ClSetShohizei::GetTaxRateCount()
{
    sqlite3* db = ledger::Database();
    const std::optional<std::string> dataId = cp932::ToUtf8(m_strDataID);
    if (db == nullptr || !dataId) {
        return kDefaultRateCount;
    }
    ledger::Statement stmt(db, "SELECT rate_count FROM tax_settings WHERE data_id = ?1");
    if (!stmt.Valid()) {
        return kDefaultRateCount;
    }
    stmt.Bind(1, *dataId);
    if (stmt.Step() != SQLITE_ROW || stmt.IsNull(0)) {
        return kDefaultRateCount;
    }
    // The caller takes the count as a 16-bit number.
    const auto count = ledger::ColumnAs<std::int16_t>(stmt, 0);
    return count ? *count : kDefaultRateCount;
}
