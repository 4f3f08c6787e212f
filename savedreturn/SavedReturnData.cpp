/*
 * Reads the saved consumption-tax return through the engine and checks it against the current
 * data. LoadSavedReturn fills the record through a short-lived reader. MatchSavedReturn compares
 * the record's period, interim code, tax method and deduction method with the engine's period
 * object and tax settings. CheckSavedReturn runs these two in that order. The month helpers obtain
 * the same period object to turn dates into accounting months and months into dates. Results reach
 * the message manager through RegisterResult, which records either an error code with its source
 * position or success with none.
 */
#include "savedreturn/SavedReturnData.h"

#include <memory>
#include <new>

#include "engine/ClAccPeriod.h"
#include "engine/ClDataMgr.h"
#include "engine/ClMsgMgr.h"
#include "engine/ClSaveTaxShiryo.h"
#include "engine/EngineSets.h"
#include "engine/EngineTypes.h"

namespace {

// Registers a result with the message manager as the engine expects: the
// source and line for an error, none and 0 for success.
int RegisterResult(int code, int line)
{
    if (code != 0) {
        return ClMsgMgr::Inst()->SetLastError(code, __FILE__, line);
    }
    return ClMsgMgr::Inst()->SetLastError(0, nullptr, 0);
}

// The accounting-period object of the selected data, or an error code.
int AcquirePeriod(std::unique_ptr<ClAccPeriod>& period)
{
    ClSetData* set = engine::CompanyDataSet();
    if (set == nullptr) {
        return engine::kCannotCreateObject;
    }
    ClAccPeriod* raw = nullptr;
    const int code = set->GetAccPeriod(&raw);
    // The object is taken into period before the code is checked, so it is released even when
    // GetAccPeriod reports an error.
    period.reset(raw);
    // A success code with no object still counts as a failure.
    if (code == 0 && raw == nullptr) {
        return engine::kCannotCreateObject;
    }
    return code;
}

}  // namespace

int LoadSavedReturn(StSaveTaxInfo* savedReturn, const char* dataId)
{
    // With nothrow new, a failed allocation gives -1 instead of an exception.
    std::unique_ptr<ClSaveTaxShiryo> reader(new (std::nothrow) ClSaveTaxShiryo);
    if (!reader) {
        return -1;
    }
    reader->AttachSetMgr(ClDataMgr::Inst()->GetSetMgr());
    reader->SetCurDataID(dataId);
    reader->AttachOptLink(ClLinkMgr::Inst()->GetOptLink());
    reader->RefreshCache();
    const int code = reader->GetTaxSaveInfo(savedReturn);
    reader.reset();
    return RegisterResult(code, __LINE__);
}

int MatchSavedReturn(const StSaveTaxInfo& savedReturn, const StDATAINFO& data)
{
    std::unique_ptr<ClAccPeriod> period;
    if (AcquirePeriod(period) != 0 || !period) {
        return 0;  // without the current period the saved return cannot be judged fitting
    }
    // The bounds start at 0. If GetPeriod leaves them unset, no record can match, since saved
    // dates of 0 are refused below.
    int firstDate = 0;
    int lastDate = 0;
    period->GetPeriod(&firstDate, &lastDate);

    // The settings stay zero when the set is missing or Get fails. Then tax class 0 expects method
    // code 1, and deduction method 0 expects code 1.
    StSHOHIZEIINFO settings{};
    ClSetShohizei* taxSet = engine::ConsumptionTaxSet();
    if (taxSet != nullptr) {
        StSHOHIZEIINFO work{};
        taxSet->AttachSetMgr(ClDataMgr::Inst()->GetSetMgr());
        taxSet->SetCurDataID(data.szDataID);
        if (taxSet->Get(&work) == 0) {
            settings = work;
        }
    }

    if (savedReturn.AccPeriodFrom == 0 || savedReturn.AccPeriodTo == 0) {
        return 0;
    }
    if (savedReturn.AccPeriodFrom != firstDate || savedReturn.AccPeriodTo != lastDate) {
        return 0;
    }
    // The saved interim code is one above nInterim; for example, nInterim 0 expects code 1.
    if (savedReturn.InterimSettlementCode != data.nInterim + 1) {
        return 0;
    }
    // Tax class 1 expects method code 2; any other class expects 1.
    const int expectedMethod = settings.byTaxClass == 1 ? 2 : 1;
    if (savedReturn.TaxMethodCode != expectedMethod) {
        return 0;
    }
    // Example: deduction method 2 expects code 3.
    if (savedReturn.DeductionMethodCode != settings.byDeductionMethod + 1) {
        return 0;
    }
    return 1;
}

int CheckSavedReturn(StSaveTaxInfo* savedReturn, const StDATAINFO& data)
{
    if (LoadSavedReturn(savedReturn, data.szDataID) != 0) {
        return 0;
    }
    return MatchSavedReturn(*savedReturn, data);
}

int GetSavedReturnMonths(int rangeFrom, int rangeTo, std::int16_t* firstMonth, std::int16_t* lastMonth)
{
    std::unique_ptr<ClAccPeriod> period;
    const int code = AcquirePeriod(period);
    if (code != 0 || !period) {
        // Registers the engine's code, or kCannotCreateObject when the period came back empty with
        // code 0. Both outputs are left untouched.
        return ClMsgMgr::Inst()->SetLastError(code != 0 ? code : engine::kCannotCreateObject, __FILE__, __LINE__);
    }
    int first = 0;
    int last = 0;
    period->GetAMonthByDate(rangeFrom, 0, &first);
    // Only the second lookup's result is registered and returned. The first month is still
    // written, whatever its own lookup returned.
    const int result = period->GetAMonthByDate(rangeTo, 0, &last);
    // Either output may be null to skip it. The cast keeps only the low 16 bits.
    if (firstMonth != nullptr) {
        *firstMonth = static_cast<std::int16_t>(first);
    }
    if (lastMonth != nullptr) {
        *lastMonth = static_cast<std::int16_t>(last);
    }
    return RegisterResult(result, __LINE__);
}

int GetMonthStartDate(std::int16_t month)
{
    std::unique_ptr<ClAccPeriod> period;
    if (AcquirePeriod(period) != 0 || !period) {
        // Gives 0 when no period can be obtained. firstDate also stays 0 unless GetPeriodByAMonth
        // sets it.
        return 0;
    }
    int firstDate = 0;
    int lastDate = 0;
    period->GetPeriodByAMonth(month, &firstDate, &lastDate);
    return firstDate;
}
