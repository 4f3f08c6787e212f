// The selected company data's record, its consumption-tax settings and the
// five label texts the condition dialog shows.
#include <cstdio>
#include <cstring>

#include "app/TaxLinkApp.h"
#include "engine/ClDataMgr.h"
#include "engine/EngineSets.h"
#include "platform/Cp932.h"
#include "report/ElementNames.h"

namespace {

// A label holds 50 bytes; a longer text is cut at a character boundary.
constexpr std::size_t kLabelBytes = 50;

std::string FitLabel(std::string text)
{
    text.resize(cp932::FitAtCharBoundary(text, kLabelBytes));
    return text;
}

}  // namespace

int TaxLinkApp::ReadCompanyDataRecord(StDATAINFO* record)
{
    if (m_pSetData == nullptr) {
        m_pSetData = engine::CompanyDataSet();
    }
    const int selectedNo2 = engine::ReadCurrentUserSelection().selectedNo2;

    std::memset(record, 0, sizeof *record);
    if (m_pSetData == nullptr) {
        return 0;
    }
    ClCursor* cursor = nullptr;
    m_pSetData->GetDatCursor(&cursor);
    m_pSetData->ReadyDat(cursor, 0);
    StDATAINFO work{};
    bool found = false;
    int walk = 0;
    while ((walk = m_pSetData->WalkDat(cursor, &work)) == 0) {
        if (work.nDataNo == selectedNo2) {
            std::memcpy(record, &work, sizeof work);
            found = true;
            break;
        }
    }
    m_pSetData->ReleaseDatCursor(cursor);
    if (found) {
        return 1;
    }
    // A record the engine could not read (it has said why) is no missing
    // record: an empty one would pass for other data, e.g. exempt data.
    return walk < 0 ? -1 : 0;
}

int TaxLinkApp::ReadTaxSettings(StSHOHIZEIINFO* settings, const StDATAINFO& record)
{
    if (m_pSetShohizei == nullptr) {
        m_pSetShohizei = engine::ConsumptionTaxSet();
    }
    if (m_pSetShohizei == nullptr) {
        return 0;
    }
    m_pSetShohizei->AttachSetMgr(ClDataMgr::Inst()->GetSetMgr());
    m_pSetShohizei->SetCurDataID(record.szDataID);
    StSHOHIZEIINFO work{};
    if (m_pSetShohizei->Get(&work) != 0) {
        return 0;
    }
    *settings = work;
    return 1;
}

std::string TaxLinkApp::GetDialogLabel(std::int16_t type, const StDATAINFO& record)
{
    StSHOHIZEIINFO settings{};
    if (type != 0 && type != 1) {
        ReadTaxSettings(&settings, record);
        m_nRounding = settings.byRounding;
    }
    const int taxClass = settings.byTaxClass;
    char label[128] = {};
    switch (type) {
    case 0: {
        // The company name field may lack its terminator; never read past it.
        const std::size_t nameLength = strnlen(record.szCompanyName, sizeof record.szCompanyName);
        return FitLabel(" " + std::string(record.szCompanyName, nameLength));
    }
    case 1: {
        const int from = record.nPeriodFrom;
        const int to = record.nPeriodTo;
        std::snprintf(label, sizeof label, " %04d/%02d/%02d～%04d/%02d/%02d", from / 10000, (from % 10000) / 100,
                      from % 100, to / 10000, (to % 10000) / 100, to % 100);
        break;
    }
    case 2:
        std::snprintf(label, sizeof label, " %s", report::ElementName(taxClass));
        m_nTaxClass = settings.byTaxClass;
        break;
    case 3:
        if (taxClass != 0) {
            std::snprintf(label, sizeof label, "%s", report::ElementName(taxClass + 2));
        }
        break;
    case 4:
        if (taxClass == 1) {
            std::snprintf(label, sizeof label, " %s",
                          report::ElementName(report::kLabelNoBusinessType + settings.byMainBusinessType));
            m_nMainBusinessType = settings.byMainBusinessType;
        } else if (taxClass != 0) {
            std::snprintf(label, sizeof label, " %s",
                          report::ElementName(report::kLabelIndividualMethod + settings.byDeductionMethod));
        }
        break;
    default:
        break;
    }
    return FitLabel(label);
}
