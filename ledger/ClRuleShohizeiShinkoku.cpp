// The consumption-tax return rule on the ledger: sums the journal sides the
// condition selects, from journal_line_total, into the per-rate and
// per-business-type records by tax class (TaxClassTable.h).
#include "engine/ClRuleShohizeiShinkoku.h"

#include <sqlite3.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/EngineTypes.h"
#include "ledger/DataScope.h"
#include "ledger/JournalQuery.h"
#include "ledger/LedgerSession.h"
#include "ledger/RecordFill.h"
#include "ledger/Statement.h"
#include "ledger/TaxClassTable.h"

namespace {

constexpr std::size_t kRateRecordWords = sizeof(StTAXREPORTRATEINFO) / sizeof(std::int64_t) + 1;
constexpr int kBusinessTypes = 6;

// The sums of one rate slot, by byte offset of the rate record's fields,
// and of its six business types (incl., tax, excl. of sales and returns).
struct SlotSums {
    std::int64_t field[kRateRecordWords] = {};  // index: offset / 8 (every field is 8-byte aligned within the record's 8..491)
    std::int64_t securities = 0;                // class 7: the sum of each side's 5 % of its amount
    std::int64_t business[kBusinessTypes][2][3] = {};  // [type - 1][sales, returns][incl., tax, excl.]
};

// total += sign * value; false on overflow.
bool Accumulate(std::int64_t* total, int sign, std::int64_t value)
{
    std::int64_t signedValue = 0;
    if (__builtin_mul_overflow(value, sign, &signedValue)) {
        return false;
    }
    return !__builtin_add_overflow(*total, signedValue, total);
}

// Offsets of the record's fields are 4 more than a multiple of 8 from
// offset 476 on; the index only has to be unique per field.
std::size_t WordOf(std::size_t offset)
{
    return offset / 8;
}

int Overflow()
{
    return ledger::Failure(engine::kBadValue, "a consumption-tax total exceeds the amount range");
}

// Adds one side to the slot sums; fivePercent is the sides' 5 % of their
// amounts, truncated side by side where the totals are kept. False on
// overflow.
bool AddSide(SlotSums& sums, const ledger::TaxClassRule& rule, ledger::TaxSide side, std::int64_t amount,
             std::int64_t tax, std::int64_t fivePercent, std::int64_t businessType)
{
    const int sign = side == rule.naturalSide ? 1 : -1;
    std::int64_t inclusive = 0;
    if (__builtin_add_overflow(amount, tax, &inclusive)) {
        return false;
    }
    switch (rule.fill) {
    case ledger::TaxFill::kNothing:
        return true;
    case ledger::TaxFill::kAmount:
        return Accumulate(&sums.field[WordOf(rule.amountOffset)], sign, amount);
    case ledger::TaxFill::kSecurities:
        return Accumulate(&sums.securities, sign, fivePercent);
    case ledger::TaxFill::kTriple:
        break;
    }
    if (!Accumulate(&sums.field[WordOf(rule.amountOffset)], sign, amount) ||
        !Accumulate(&sums.field[WordOf(rule.taxOffset)], sign, tax) ||
        !Accumulate(&sums.field[WordOf(rule.inclusiveOffset)], sign, inclusive)) {
        return false;
    }
    if (rule.businessTypeFill != 0 && businessType >= 1 && businessType <= kBusinessTypes) {
        std::int64_t* target = sums.business[businessType - 1][rule.businessTypeFill - 1];
        return Accumulate(&target[0], sign, inclusive) && Accumulate(&target[1], sign, tax) &&
               Accumulate(&target[2], sign, amount);
    }
    return true;
}

void WriteField(void* record, std::size_t offset, std::int64_t value)
{
    std::memcpy(static_cast<unsigned char*>(record) + offset, &value, sizeof value);
}

// The number of rate records the settings report for the data (4 when it
// has none), as ClSetShohizei::GetTaxRateCount gives it.
int RateCount(const ledger::DataScope& scope)
{
    ledger::Statement stmt(scope.db, "SELECT rate_count FROM tax_settings WHERE data_id = ?1");
    if (!stmt.Valid()) {
        return 4;
    }
    stmt.Bind(1, scope.dataId);
    if (stmt.Step() != SQLITE_ROW || stmt.IsNull(0)) {
        return 4;
    }
    const auto count = ledger::ColumnAs<std::int16_t>(stmt, 0);
    return count ? *count : 4;
}

// Adds both sides of the current row of the line totals (debit columns
// 0-5, credit columns 6-11) to the slot of each side's rate; a rate beyond
// the data's rate records is left out. 0 or the failure code.
int AddRow(const ledger::Statement& stmt, const std::string& dataId, int rateCount, std::vector<SlotSums>& slots)
{
    for (int side = 0; side < 2; ++side) {
        const int base = side * 6;
        const auto taxClass = ledger::ColumnAs<std::uint8_t>(stmt, base);
        std::int64_t rate = 0;
        std::int64_t businessType = 0;
        std::int64_t amount = 0;
        std::int64_t tax = 0;
        std::int64_t fivePercent = 0;
        if (!taxClass || !stmt.Integer(base + 1, &rate) || !stmt.Integer(base + 2, &businessType) ||
            !stmt.Integer(base + 3, &amount) || !stmt.Integer(base + 4, &tax) ||
            !stmt.Integer(base + 5, &fivePercent)) {
            return ledger::BadValue("journal_line_total of data " + dataId);
        }
        const int slot = ledger::RateSlot(rate);
        if (slot < 0 || slot >= rateCount) {
            continue;
        }
        const ledger::TaxSide taxSide = side == 0 ? ledger::TaxSide::kDebit : ledger::TaxSide::kCredit;
        if (!AddSide(slots[slot], ledger::RuleOfTaxClass(*taxClass), taxSide, amount, tax, fivePercent,
                     businessType)) {
            return Overflow();
        }
    }
    return 0;
}

// The sums of the lines the condition selects, one per rate slot (three
// slots are kept). 0 or the failure code.
int SumSlots(const ledger::DataScope& scope, const std::string& cp932DataId, StFINDINFO* condition, int rateCount,
             std::vector<SlotSums>& slots)
{
    std::unique_ptr<ledger::Statement> stmt;
    if (const int code = ledger::PrepareLineTotals(
            cp932DataId, condition,
            "debit_tax_class, debit_rate, debit_business_type, debit_amount, debit_tax, debit_five_percent, "
            "credit_tax_class, credit_rate, credit_business_type, credit_amount, credit_tax, credit_five_percent",
            "", 0, &stmt);
        code != 0) {
        return code;
    }
    slots.assign(3, SlotSums{});
    int rc = 0;
    while ((rc = stmt->Step()) == SQLITE_ROW) {
        if (const int code = AddRow(*stmt, scope.dataId, rateCount, slots); code != 0) {
            return code;
        }
    }
    return rc == SQLITE_DONE ? 0 : ledger::Failure(engine::kStorageError);
}

// Zeroes every amount of a rate record and of its six business-type records;
// the rate and business-type fields stay as the caller wrote them.
void ClearAmounts(StTAXREPORTRATEINFO& record, StTAXREPORTBUSINESSTYPEINFO* types)
{
    const std::uint32_t rate = record.rate;
    std::memset(&record, 0, sizeof record);
    record.rate = rate;
    if (types == nullptr) {
        return;
    }
    for (int t = 0; t < kBusinessTypes; ++t) {
        StTAXREPORTBUSINESSTYPEINFO& type = types[t];
        const std::uint32_t typeRate = type.rate;
        const std::uint8_t kind = type.businessType;
        std::memset(&type, 0, sizeof type);
        type.rate = typeRate;
        type.businessType = kind;
    }
}

// Writes a slot's sums into the fields each tax class fills.
void WriteRateSums(StTAXREPORTRATEINFO& record, const SlotSums& sums)
{
    for (int taxClass = 0; taxClass < 256; ++taxClass) {
        const ledger::TaxClassRule& rule = ledger::RuleOfTaxClass(static_cast<std::uint8_t>(taxClass));
        if (rule.fill == ledger::TaxFill::kAmount || rule.fill == ledger::TaxFill::kTriple) {
            WriteField(&record, rule.amountOffset, sums.field[WordOf(rule.amountOffset)]);
        }
        if (rule.fill == ledger::TaxFill::kTriple) {
            WriteField(&record, rule.taxOffset, sums.field[WordOf(rule.taxOffset)]);
            WriteField(&record, rule.inclusiveOffset, sums.field[WordOf(rule.inclusiveOffset)]);
        }
        if (rule.fill == ledger::TaxFill::kSecurities) {
            // 5 % of each side's amount, truncated toward zero side by side.
            WriteField(&record, rule.amountOffset, sums.securities);
        }
    }
}

// Writes a slot's sales and returns by business type into its six records.
void WriteBusinessTypeSums(StTAXREPORTBUSINESSTYPEINFO* types, const SlotSums& sums)
{
    for (int t = 0; t < kBusinessTypes; ++t) {
        StTAXREPORTBUSINESSTYPEINFO& type = types[t];
        const auto& sales = sums.business[t][0];
        const auto& returns = sums.business[t][1];
        type.uriageZeikomi = sales[0];
        type.uriageZeigaku = sales[1];
        type.uriageZeinuki = sales[2];
        type.henkanZeikomi = returns[0];
        type.henkanZeigaku = returns[1];
        type.henkanZeinuki = returns[2];
    }
}

}  // namespace

int ClRuleShohizeiShinkoku::SumTax(int /*taxClass*/, StFINDINFO* condition, StTAXREPORTRATEINFO* rates,
                                   StTAXREPORTBUSINESSTYPEINFO* businessTypes)
{
    if (rates == nullptr) {
        return ledger::Failure(engine::kInvalidArgument, "SumTax: no rate records");
    }
    ledger::DataScope scope;
    if (const int code = ledger::OpenScope(m_strDataID, &scope); code != 0) {
        return code;
    }
    const int rateCount = RateCount(scope);
    std::vector<SlotSums> slots;
    if (const int code = SumSlots(scope, m_strDataID, condition, rateCount, slots); code != 0) {
        return code;
    }
    // Every amount of the records is written; a rate record beyond the kept
    // slots stays zero.
    for (int s = 0; s < rateCount; ++s) {
        StTAXREPORTBUSINESSTYPEINFO* types = businessTypes != nullptr ? businessTypes + s * kBusinessTypes : nullptr;
        ClearAmounts(rates[s], types);
        if (s >= static_cast<int>(slots.size())) {
            continue;
        }
        WriteRateSums(rates[s], slots[s]);
        if (types != nullptr) {
            WriteBusinessTypeSums(types, slots[s]);
        }
    }
    return 0;
}
