// What the report's section writers read: the run's launch and edition
// facts, the company data, the tax settings and the figures of the mode.
// The run driver fills it after the aggregation (journal mode) or from the
// saved return (saved-return mode); the writers only read it.
#pragma once

#include <cstdint>

#include "aggregation/TaxTotals.h"
#include "engine/Records.h"
#include "engine/StSaveTaxInfo.h"
#include "engine/TaxReportRecords.h"

namespace report {

struct ReportContext {
    // Edition and launch.
    const char* pszDisplayName = "";       // product display name: the default of PROGRAMNAME
    const char* pszApplicationName = "";   // caption of the product reader's memory message
    std::int16_t nFunctionId = 1;          // m_nNotifyParam: FUNCTIONID

    // Tax-setting bytes of the application object (m_nTaxClass,
    // m_nMainBusinessType, m_nRounding).
    std::uint8_t nTaxClass = 0;            // 0 exempt, 1 simplified, 2 general taxation
    std::uint8_t nMainBusinessType = 0;
    std::uint8_t nRounding = 0;            // RoundAmount mode of every amount

    StDATAINFO record{};                   // the company data record
    StSHOHIZEIINFO taxSettings{};          // the consumption-tax settings (all zero when unread)

    // Journal mode: the per-rate tables (nRateCount records, and six
    // business-type records per rate), owned by the driver. A rate count of
    // 0 means the consumption-tax settings set could not be obtained.
    const StTAXREPORTRATEINFO* pRateInfo = nullptr;
    const StTAXREPORTBUSINESSTYPEINFO* pBusinessTypeInfo = nullptr;
    int nRateCount = 0;
    OldRateSales oldRateSales{};
    RefundDetailTotals refundTotals{};

    // Saved-return mode: the loaded saved return; null in journal mode.
    const StSaveTaxInfo* pSavedReturn = nullptr;
};

}  // namespace report
