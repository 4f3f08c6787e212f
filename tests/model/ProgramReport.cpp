/*
 * Produces the program's own report values for a model company inside this process. Session makes
 * a fresh ledger in the folder, seeds a current user and the company's rows, connects the engine,
 * and reads the selected record and tax settings through ReadSelected, keeping the first failure
 * in error. ProgramData then runs JournalData (aggregation, then the journal-mode report) and, for
 * a company with a saved return, SavedReturnData. Both write one report file, which ReadDataValues
 * parses. Once error is set no later step runs, and the error is returned with any values already
 * read.
 */
#include "tests/model/ProgramReport.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "aggregation/TaxAggregation.h"
#include "dialog/AccountingPeriod.h"
#include "engine/ClAccConnect.h"
#include "engine/ClDataMgr.h"
#include "engine/ClSetBase.h"
#include "tools/ledger/LedgerCreation.h"
#include "report/ReportComposition.h"
#include "savedreturn/SavedReturnData.h"
#include "savedreturn/SavedReturnReport.h"
#include "tests/support/TestSupport.h"

namespace modeltest {

namespace {

// True only when both set objects cast to their types, the selected record reads with status 0,
// and Get returns 0. The settings are first attached to the set manager and pointed at the
// record's data ID, so the rate count and settings belong to the selected company.
bool ReadSelected(StDATAINFO* record, StSHOHIZEIINFO* settings, int* rateCount)
{
    auto* companyData = dynamic_cast<ClSetData*>(ClDataMgr::Inst()->GetSetObject(5, 1));
    auto* taxSettings = dynamic_cast<ClSetShohizei*>(ClDataMgr::Inst()->GetSetObject(4, 1));
    if (companyData == nullptr || taxSettings == nullptr || companyData->GetSelectedInfo(record) != 0) {
        return false;
    }
    taxSettings->AttachSetMgr(ClDataMgr::Inst()->GetSetMgr());
    taxSettings->SetCurDataID(record->szDataID);
    *rateCount = taxSettings->GetTaxRateCount();
    return taxSettings->Get(settings) == 0;
}

// The company in a fresh ledger in the folder, the engine connected to it
// (until the object goes), its record and tax settings read as the run
// driver reads them.
class Session {
public:
    // Each failure returns early and leaves m_connected false, so the destructor skips Terminate.
    // The old ledger and report are removed first so that no earlier run's file is read back.
    Session(const ModelCompany& company, const std::string& folder)
        : m_ledgerPath(folder + "/ledger.db"), reportPath(folder + "/report.xml")
    {
        std::remove(m_ledgerPath.c_str());
        std::remove(reportPath.c_str());
        if (ledger::CreateLedger(m_ledgerPath, "", &error) != 0) {
            return;
        }
        // One transaction adds user U1, its selection row and the company's rows before the engine
        // connects.
        testsupport::ExecSql(m_ledgerPath,
                             "BEGIN; INSERT INTO engine_setting (key, value) VALUES ('current_user', 'U1'); "
                             "INSERT INTO sys_user (user_id, selected_no1, selected_no2) VALUES ('U1', 1, 1);" +
                                 CompanySql(company) + "COMMIT;");
        // Set only once the ledger exists and before Initiate, and held until the Session is
        // destroyed.
        m_ledgerEnv = std::make_unique<testsupport::ScopedEnv>("LEDGER_DB", m_ledgerPath);
        if (ClAccConnect::Inst()->Initiate() != 0) {
            error = "the engine cannot connect to the ledger";
            return;
        }
        m_connected = true;
        // Fewer than three tax rates is reported as the same failure as an unreadable record.
        if (!ReadSelected(&record, &settings, &rateCount) || rateCount < 3) {
            error = "the company data or its tax settings cannot be read";
        }
    }
    // The ScopedEnv members are destroyed after this body, so they still exist while the engine
    // terminates and releases.
    ~Session()
    {
        if (m_connected) {
            ClAccConnect::Inst()->Terminate();
            ClAccConnect::Inst()->Release();
        }
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // The report's context as the run driver makes it.
    report::ReportContext Context() const
    {
        // Sets only the fields both modes share; JournalData and SavedReturnData add their own.
        report::ReportContext context;
        context.pszDisplayName = "TaxBridge";
        context.pszApplicationName = "TaxBridge";
        context.nTaxClass = settings.byTaxClass;
        context.nMainBusinessType = settings.byMainBusinessType;
        context.nRounding = settings.byRounding;
        context.record = record;
        return context;
    }

    // The values of the report written, or none with error set.
    ReportValues Values(report::ReportOutcome outcome)
    {
        if (outcome != report::ReportOutcome::Completed) {
            error = "the report was not written completely";
            return {};
        }
        // Both modes use one reportPath, so the journal values are read before the saved-return
        // report replaces the file.
        return ReadDataValues(testsupport::ReadFile(reportPath));
    }

private:
    std::string m_ledgerPath;
    testsupport::ScopedEnv m_userEnv{"LEDGER_USER", nullptr};
    std::unique_ptr<testsupport::ScopedEnv> m_ledgerEnv;
    bool m_connected = false;

public:
    std::string reportPath;
    std::string error;
    StDATAINFO record{};
    StSHOHIZEIINFO settings{};
    int rateCount = 0;
};

}  // namespace

namespace {

// Sizes the buffers from the session's rate count: 3 rates give 3 rate entries and 18
// business-type entries. It runs every aggregation step, then points the context at the filled
// buffers and writes the journal report.
ReportValues JournalData(const ModelCompany& company, Session& session)
{
    const StDATAINFO& record = session.record;
    const StSHOHIZEIINFO& settings = session.settings;
    const int rateCount = session.rateCount;

    // The aggregation as the run driver runs it.
    std::vector<StTAXREPORTRATEINFO> rates(static_cast<std::size_t>(rateCount));
    std::vector<StTAXREPORTBUSINESSTYPEINFO> types(static_cast<std::size_t>(rateCount) * 6);
    TaxAggregation aggregation;
    aggregation.m_nTaxClassCopy = settings.byTaxClass;
    aggregation.m_nMainBusinessTypeCopy = settings.byMainBusinessType;
    BuildPeriodCondition(aggregation.m_periodCondition, record, static_cast<std::int16_t>(company.startMonth),
                         static_cast<std::int16_t>(company.endMonth));
    OldRateSales oldRateSales{};
    RefundDetailTotals t{};
    // A failed step puts the engine's error code into session.error, and no report is written.
    if (!aggregation.SumAllSteps(rates.data(), types.data(), oldRateSales, t, record, settings)) {
        session.error = "an aggregation step failed (engine code " + std::to_string(aggregation.m_nEngineError) + ")";
        return {};
    }

    report::ReportContext context = session.Context();
    context.taxSettings = settings;
    // The context holds raw pointers into rates and types, which live until WriteJournalReport
    // returns.
    context.pRateInfo = rates.data();
    context.pBusinessTypeInfo = types.data();
    context.nRateCount = rateCount;
    context.oldRateSales = oldRateSales;
    context.refundTotals = t;
    return session.Values(
        report::WriteJournalReport(testsupport::WindowsPath(session.reportPath).c_str(), context, nullptr));
}

ReportValues SavedReturnData(Session& session)
{
    // Loaded and checked as at the start of a run: the mode is offered only for a return that fits.
    auto savedReturn = std::make_unique<StSaveTaxInfo>();
    // Any result other than 1 stops this mode with an error.
    if (CheckSavedReturn(savedReturn.get(), session.record) != 1) {
        session.error = "the saved return is not offered";
        return {};
    }
    report::ReportContext context = session.Context();
    context.pSavedReturn = savedReturn.get();
    return session.Values(savedreturn::WriteSavedReturnReport(
        testsupport::WindowsPath(session.reportPath).c_str(), context, nullptr));
}

}  // namespace

// One Session serves both reports, so the engine stays connected between them and is released on
// return.
ProgramReports ProgramData(const ModelCompany& company, const std::string& folder)
{
    ProgramReports reports;
    Session session(company, folder);
    if (session.error.empty()) {
        reports.journal = JournalData(company, session);
    }
    if (session.error.empty() && company.hasSavedReturn) {
        reports.savedReturn = SavedReturnData(session);
    }
    reports.error = session.error;
    return reports;
}

// Splits on CRLF and takes the leading tab count as depth. A tag that ends its line is a
// container, naming the section at depth 1 and the group at depth 2; a depth-3 element in section
// DATA gives a value. Three tabs then <KOTEISHISAN1>120</KOTEISHISAN1> in group KANPUH gives
// "KANPUH/KOTEISHISAN1" -> "120". A repeated key keeps its last value.
ReportValues ReadDataValues(const std::string& report)
{
    ReportValues values;
    std::string section;
    std::string group;
    std::size_t start = 0;
    while (start < report.size()) {
        std::size_t end = report.find("\r\n", start);
        if (end == std::string::npos) {
            end = report.size();
        }
        const std::string line = report.substr(start, end - start);
        start = end + 2;
        const std::size_t level = line.find_first_not_of('\t');
        // Blank or tab-only lines, lines not starting with a tag, and closing tags are skipped.
        if (level == std::string::npos || line[level] != '<' || line.compare(level, 2, "</") == 0) {
            continue;
        }
        const std::size_t close = line.find('>', level);
        const std::string name = line.substr(level + 1, close - level - 1);
        const bool container = close + 1 == line.size();
        if (level == 1 && container) {
            section = name;
        } else if (level == 2 && container) {
            group = name;
        } else if (level == 3 && section == "DATA" && !container) {
            const std::size_t valueEnd = line.find("</", close);
            values[group + "/" + name] = line.substr(close + 1, valueEnd - close - 1);
        }
    }
    return values;
}

}  // namespace modeltest
