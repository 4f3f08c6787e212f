// The application object: the whole run of the component happens in its
// start-up routine; the exit routine disconnects from the engine and posts
// the result code to the launching window.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "aggregation/TaxTotals.h"
#include "app/EditionConfig.h"
#include "dialog/RunConditions.h"
#include "engine/Records.h"
#include "engine/StSaveTaxInfo.h"
#include "engine/TaxReportRecords.h"
#include "platform/Process.h"
#include "platform/Transcript.h"
#include "platform/Win32.h"
#include "report/ReportComposition.h"
#include "report/ReportContext.h"

class ClSetData;
class ConditionDialog;
class ClSetShohizei;
class TaxAggregation;

class TaxLinkApp : public platform::WinApp {
public:
    // Result codes posted to the launching window.
    enum Result : std::int32_t { kCompleted = 0, kNotPerformed = 1, kFailed = 2 };

    TaxLinkApp(const EditionConfig& edition, std::string launchString, bool launchStringValid = true);
    ~TaxLinkApp() override;

    win32::BOOL InitInstance() override;
    int ExitInstance() override;
    // The process is ending abnormally: a launched run tells the launcher it
    // failed (result 2) and enables it again, unless it was told already.
    void OnFatalError() override;

    // Fills the record with the selected company data's record; 1 when found,
    // else 0 with an all-zero record, or -1 when the engine could not read the
    // company data (a fatal engine code; the engine has shown its message).
    int ReadCompanyDataRecord(StDATAINFO* record);
    // Fills the settings of the data; 1 on success, 0 (record untouched) on failure.
    int ReadTaxSettings(StSHOHIZEIINFO* settings, const StDATAINFO& record);
    // The label text of a type 0..4 (company name, period, filing class,
    // deduction caption, deduction value), at most 50 bytes, cut at a
    // character boundary; sets m_nTaxClass, m_nMainBusinessType, m_nRounding.
    std::string GetDialogLabel(std::int16_t type, const StDATAINFO& record);

    const EditionConfig& Edition() const { return m_edition; }
    // The application's name, as the framework has it: the executable's file
    // name without its extension.
    std::string ApplicationName() const;

    // Launch parameters.
    std::int32_t m_bLaunched = 0;
    win32::HWND m_hLauncherWnd = 0;
    std::uint32_t m_nNotifyMessage = 0;
    std::int16_t m_nNotifyParam = 1;
    std::string m_strLaunchOutputPath;
    win32::HWND m_pLauncherWnd = 0;  // parent of the condition dialog; 0 when not launched

    std::int32_t m_nResult = kCompleted;
    bool m_bNotified = false;  // the launcher has been told the result

    ClSetData* m_pSetData = nullptr;
    ClSetShohizei* m_pSetShohizei = nullptr;

    std::unique_ptr<StSaveTaxInfo> m_pSavedReturn;
    // Journal mode: one rate record and six business-type records per tax
    // rate the engine reports; filled by the aggregation, read by the report.
    std::unique_ptr<StTAXREPORTRATEINFO[]> m_pRateInfo;
    std::unique_ptr<StTAXREPORTBUSINESSTYPEINFO[]> m_pBusinessTypeInfo;
    int m_nRateCount = 0;
    OldRateSales m_oldRateSales{};
    RefundDetailTotals m_refundTotals{};

    std::uint8_t m_nTaxClass = 0;
    std::uint8_t m_nMainBusinessType = 0;
    std::uint8_t m_nRounding = 0;

protected:
    // The steps of the run, in order; FALSE when the run stopped.
    virtual win32::BOOL RunSteps();

private:
    // Steps of the start-up routine; each returns false when the run stops.
    bool ConnectEngine();
    bool ReadLaunchParameters();
    void EnterExecutableFolder();
    // From the launch parameters to the company data record (steps 2 to 6);
    // FALSE when the run stopped, with the result set.
    win32::BOOL PrepareRun(StDATAINFO* record);
    // Hands the dialog what it shows and starts from (step 8): the user's
    // selection, the launch path, the period, the saved return's months and
    // the labels.
    void SetUpConditionDialog(ConditionDialog& dialog, const StDATAINFO& record, int savedReturnUsable);
    // Remembers the conditions and says the run is done (step 24); TRUE.
    win32::BOOL FinishRun(ConditionDialog& dialog, const RunConditions& conditions);
    // Journal mode from the settings set to the finished report (steps 13 to
    // 23); FALSE when the run stopped, with the result set.
    win32::BOOL RunJournalMode(const StDATAINFO& record, const RunConditions& conditions);
    // The sixth-business-type, 10 % and import checks (steps 17 to 20); false
    // when the run stopped, with the result set.
    bool RunPreChecks(const StSHOHIZEIINFO& settings, const RunConditions& conditions);
    // The four aggregation steps with the progress window (step 21); false
    // when a step could not finish or met a fatal engine code.
    bool Aggregate(const StDATAINFO& record, const StSHOHIZEIINFO& settings);
    // Saved-return mode: the report from the saved return (step 12).
    win32::BOOL RunSavedReturnMode(const StDATAINFO& record, const RunConditions& conditions);
    // What both modes' reports read of the run; the name must outlive it.
    report::ReportContext MakeReportContext(const StDATAINFO& record, const std::string& applicationName) const;
    // Writes the report through write and acts on its outcome: TRUE when the
    // file is whole; otherwise the run stops as failed, with a warning when
    // the file is incomplete or an amount overflowed.
    win32::BOOL WriteReportFile(const std::function<report::ReportOutcome()>& write);
    win32::BOOL ReportFinished(report::ReportOutcome outcome);
    // Sets the result, releases the run's tables and returns FALSE.
    win32::BOOL Stop(std::int32_t result);
    void ReleaseTables();
    int ShowMessage(const char* text, win32::UINT style);
    void NotifyLauncher();
    // What a termination signal tells the launcher and the transcript from
    // now on: the result given.
    void PrepareFailureNotice(std::int32_t result) const;
    platform::TranscriptEvent NotifyEvent(std::int32_t result) const;

    const EditionConfig& m_edition;
    std::string m_strLaunchString;
    bool m_bLaunchStringValid;
    bool m_bConnectFailed = false;
    // The progress window, which is also the journal aggregation.
    std::unique_ptr<TaxAggregation> m_pProgress;
};
