#include "app/TaxLinkApp.h"

#include <cstdio>
#include <cstring>
#include <exception>
#include <functional>
#include <new>
#include <optional>
#include <utility>

#include "app/EnvironmentCheck.h"
#include "app/LaunchParameters.h"
#include "app/RunFiles.h"
#include "aggregation/TaxAggregation.h"
#include "dialog/AccountingPeriod.h"
#include "dialog/ConditionDialog.h"
#include "engine/ClAccConnect.h"
#include "engine/ClAccReadTransaction.h"
#include "engine/ClDataMgr.h"
#include "engine/ClMsgMgr.h"
#include "engine/EngineSets.h"
#include "engine/EngineTypes.h"
#include "platform/Cp932.h"
#include "platform/RunLock.h"
#include "platform/RunRecord.h"
#include "platform/TerminationSignals.h"
#include "platform/Transcript.h"
#include "platform/WindowSystem.h"
#include "report/ReportComposition.h"
#include "resources/StringResources.h"
#include "savedreturn/SavedReturnData.h"
#include "savedreturn/SavedReturnReport.h"

namespace {

constexpr const char* kIncompleteMessage =
    "消費税情報の出力が正しく終了しませんでした。\n\n出力されたファイルは不完全なため、使用できません。\n"
    "アプリケーションを終了します。";
constexpr const char* kRateCountMessage =
    "消費税の税率の設定が不正なため、集計できません。\n\nアプリケーションを終了します。";
constexpr const char* kSixthBusinessTypeMessage =
    "集計範囲に事業分類「第六種事業」の仕訳が存在します。\n"
    "「第六種事業」は、平成27年4月1日以降に開始する課税期間に適用される事業分類のため、処理できません。\n\n"
    "%s の以下の機能にて事業分類を見直してください。\n\n"
    "・各種帳簿機能(簡易振替伝票入力等)\n"
    "※入力済みの伝票は、各帳簿画面の置換機能にて一括で変換することができます。";
constexpr const char* kTenPercentMessage =
    "集計範囲に税率「10%」の仕訳があるため、集計できません。\n\n"
    "※消費税率「10%」の仕訳の集計は、今後提供予定の連動コンポーネントにて対応します。";
constexpr const char* kUndeterminedImportMessage =
    "集計範囲の中に、輸入取引の本体分、国税分、地方税分が未確定の税区分(31,32,33,35,36,37)を使用している仕訳があります。\n"
    "この仕訳の金額は、消費税申告書には集計されません。";
// Interim closing lines are selected only when the range ends with the sixth
// month; a range through it that ends later leaves them out, which the user
// would not see otherwise.
constexpr const char* kInterimClosingLeftOutMessage =
    "集計範囲の中に、中間決算の仕訳が%d件あります。\n"
    "中間決算の仕訳は、集計範囲の終了月度が期首から6か月目のときだけ集計されるため、"
    "この仕訳の金額は消費税申告書には集計されません。";
constexpr const char* kOutOfMemoryMessage =
    "メモリが不足しているため、消費税情報の出力を続けられませんでした。\n\n"
    "他のアプリケーションを終了してから、もう一度実行してください。\nアプリケーションを終了します。";
constexpr const char* kOverflowMessage =
    "集計した金額が大きすぎるため、消費税情報を出力できませんでした。\n\n"
    "アプリケーションを終了します。";
// The longest prescribed output path the run accepts (a Windows path buffer).
constexpr std::size_t kMaxOutputPath = win32::MAX_PATH - 1;

}  // namespace

TaxLinkApp::TaxLinkApp(const EditionConfig& edition, std::string launchString, bool launchStringValid)
    : m_edition(edition), m_strLaunchString(std::move(launchString)), m_bLaunchStringValid(launchStringValid)
{
}

TaxLinkApp::~TaxLinkApp() = default;

int TaxLinkApp::ShowMessage(const char* text, win32::UINT style)
{
    platform::DialogWindow* owner = m_pProgress ? m_pProgress->Window() : nullptr;
    return platform::CurrentWindowSystem().MessageBox(owner, text, kMessageCaption, style);
}

void TaxLinkApp::ReleaseTables()
{
    m_pRateInfo.reset();
    m_pBusinessTypeInfo.reset();
    m_pSavedReturn.reset();
}

win32::BOOL TaxLinkApp::Stop(std::int32_t result)
{
    m_nResult = result;
    ReleaseTables();
    return win32::FALSE;
}

bool TaxLinkApp::ConnectEngine()
{
    ClAccConnect* connect = ClAccConnect::Inst();
    connect->m_strCaption = kMessageCaption;
    connect->SetAppType(m_edition.nAppType);
    connect->SetUseDataType(3);
    if (connect->Initiate() != 0) {
        m_bConnectFailed = true;
        return false;
    }
    return true;
}

bool TaxLinkApp::ReadLaunchParameters()
{
    const LaunchParameters params = ParseLaunchString(m_strLaunchString);
    m_hLauncherWnd = static_cast<win32::HWND>(params.nLauncherWnd);
    m_nNotifyMessage = params.nNotifyMessage;
    m_nNotifyParam = params.nNotifyParam;
    if (!params.bLaunched) {
        return true;
    }
    m_strLaunchOutputPath = params.strOutputPath;
    m_bLaunched = 1;
    m_pLauncherWnd = m_hLauncherWnd;
    // From here a termination signal tells the launcher the run failed.
    PrepareFailureNotice(kFailed);
    win32::EnableWindow(m_hLauncherWnd, win32::FALSE);
    ClAccConnect::Inst()->m_hOwnerWnd = m_hLauncherWnd;

    // A prescribed path that cannot be taken whole is refused rather than cut
    // or replaced: the report must land exactly where the launcher expects it.
    if (!m_bLaunchStringValid) {
        ShowMessage("起動パラメータの出力先に、使用できない文字が含まれています。\n\nアプリケーションを終了します。",
                    win32::MB_ICONWARNING | win32::MB_OK);
        return false;
    }
    if (m_strLaunchOutputPath.size() > kMaxOutputPath) {
        ShowMessage("起動パラメータの出力先が長すぎます。\n\nアプリケーションを終了します。",
                    win32::MB_ICONWARNING | win32::MB_OK);
        return false;
    }
    return true;
}

std::string TaxLinkApp::ApplicationName() const
{
    std::string name = platform::GetModuleFileName();
    const std::size_t backslash = cp932::FindLastChar(name, '\\');
    if (backslash != std::string::npos) {
        name.erase(0, backslash + 1);
    }
    const std::size_t dot = cp932::FindLastChar(name, '.');
    if (dot != std::string::npos) {
        name.resize(dot);
    }
    return name;
}

void TaxLinkApp::EnterExecutableFolder()
{
    std::string folder = platform::GetModuleFileName();
    const std::size_t backslash = cp932::FindLastChar(folder, '\\');
    if (backslash != std::string::npos) {
        folder.resize(backslash + 1);
        win32::SetCurrentDirectoryA(folder.c_str());
    }
}

win32::BOOL TaxLinkApp::InitInstance()
{
    // Nothing that goes wrong inside the run may reach the launcher as a
    // completed run: an unexpected error (an unreadable answers file, memory
    // exhausted) ends it as failed.
    platform::RecordRunStart(ApplicationName(), m_strLaunchString);
    bool outOfMemory = false;
    try {
        const win32::BOOL finished = RunSteps();
        // The run has its result; a signal during the exit reports that one.
        PrepareFailureNotice(m_bConnectFailed ? kFailed : m_nResult);
        return finished;
    } catch (const std::bad_alloc&) {
        outOfMemory = true;
        std::fputs("TaxBridge: the run failed: memory exhausted\n", stderr);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "TaxBridge: the run failed: %s\n", error.what());
    } catch (...) {
        std::fputs("TaxBridge: the run failed\n", stderr);
    }
    // What the run held is released first, so the message can be shown.
    ReleaseTables();
    if (outOfMemory) {
        try {
            ShowMessage(kOutOfMemoryMessage, win32::MB_ICONWARNING | win32::MB_OK);
        } catch (...) {
            std::fputs("TaxBridge: the memory message could not be shown\n", stderr);
        }
    }
    m_pProgress.reset();
    return Stop(kFailed);
}

win32::BOOL TaxLinkApp::RunSteps()
{
    // 1. Engine connection; a failure ends the run before anything is posted.
    if (!ConnectEngine()) {
        return win32::FALSE;
    }
    // 2. to 6. From the launch parameters to the company data record.
    StDATAINFO record{};
    if (!PrepareRun(&record)) {
        return win32::FALSE;
    }

    // 7. Saved return.
    m_pSavedReturn.reset(new (std::nothrow) StSaveTaxInfo{});
    if (!m_pSavedReturn) {
        return Stop(kFailed);
    }
    const int savedReturnUsable = CheckSavedReturn(m_pSavedReturn.get(), record);

    // 8. Condition dialog set-up.
    ConditionDialog dialog(m_pLauncherWnd);
    SetUpConditionDialog(dialog, record, savedReturnUsable);
    // The report may replace no file the run or the engine uses.
    ProtectRunFiles(dialog.SettingsFilePath());

    // One run at a time for the same user and data: a second one says so and
    // ends as not performed, instead of opening a second dialog on the first.
    const platform::RunLock runLock(dialog.SettingsKey());
    if (!runLock.Held()) {
        ShowMessage("同じデータの消費税の連動が、すでに実行中です。\n\n実行中の画面で操作を続けてください。",
                    win32::MB_ICONWARNING | win32::MB_OK);
        return Stop(kNotPerformed);
    }

    // 9. The dialog, modal. A prescribed path it could not use fails the run.
    const int dialogResult = dialog.DoModal();
    if (dialogResult == ConditionDialog::kPathRefused) {
        return Stop(kFailed);
    }
    if (dialogResult == ConditionDialog::kCancel) {
        return Stop(kNotPerformed);
    }
    // 10. The chosen conditions.
    const RunConditions conditions = dialog.GetRunConditions();

    // 11. The progress window, hidden; it owns the driver's message boxes.
    m_pProgress = std::make_unique<TaxAggregation>();
    m_pProgress->Create();

    // 12. Saved-return mode; 13 to 23. Journal mode.
    const win32::BOOL written =
        conditions.nMode == 1 ? RunSavedReturnMode(record, conditions) : RunJournalMode(record, conditions);
    if (!written) {
        return win32::FALSE;
    }
    // 24. Completion.
    return FinishRun(dialog, conditions);
}

win32::BOOL TaxLinkApp::PrepareRun(StDATAINFO* record)
{
    // 2. Launch parameters.
    if (!ReadLaunchParameters()) {
        return Stop(kFailed);
    }
    // 3. The executable's folder becomes the current directory.
    EnterExecutableFolder();
    // 4. Environment check.
    if (EnvironmentCheck(1, m_hLauncherWnd) == 0) {
        return Stop(kFailed);
    }
    // 5. System link.
    const int link = ClAccConnect::Inst()->ExpSysLink();
    if (link != 0) {
        return Stop(link == 1 ? kNotPerformed : kFailed);
    }
    // 6. Company data record; when none matches it stays zero-filled. Data
    // the engine cannot read ends the run as failed.
    if (ReadCompanyDataRecord(record) < 0) {
        return Stop(kFailed);
    }
    platform::RecordRunData(record->szDataID, record->szCompanyName);
    return win32::TRUE;
}

void TaxLinkApp::SetUpConditionDialog(ConditionDialog& dialog, const StDATAINFO& record, int savedReturnUsable)
{
    const engine::CurrentUserSelection user = engine::ReadCurrentUserSelection();
    dialog.m_strUserId = user.userId;
    dialog.m_nSelectedNo1 = user.selectedNo1;
    dialog.m_nSelectedNo2 = user.selectedNo2;
    dialog.m_strLaunchOutputPath.clear();
    if (m_bLaunched == 1) {
        dialog.m_strLaunchOutputPath = m_strLaunchOutputPath;
    }
    dialog.m_nPeriodFrom = record.nPeriodFrom;
    dialog.m_nPeriodTo = record.nPeriodTo;
    GetSavedReturnMonths(m_pSavedReturn->RangeFrom, m_pSavedReturn->RangeTo, &dialog.m_nSavedStartMonth,
                         &dialog.m_nSavedEndMonth);
    dialog.m_bPastResults = record.nDataKind == 99 ? 1 : 0;
    dialog.m_bSavedReturnUsable = savedReturnUsable;
    // The labels set the taxation class that the dialog then receives.
    dialog.m_strCompanyName = GetDialogLabel(0, record);
    dialog.m_strPeriod = GetDialogLabel(1, record);
    dialog.m_strFilingClass = GetDialogLabel(2, record);
    dialog.m_strDeductionCaption = GetDialogLabel(3, record);
    dialog.m_strDeductionValue = GetDialogLabel(4, record);
    dialog.m_nTaxClass = static_cast<std::int16_t>(m_nTaxClass);
    dialog.m_strSettingsFileName = m_edition.pszSettingsFile;
}

win32::BOOL TaxLinkApp::FinishRun(ConditionDialog& dialog, const RunConditions& conditions)
{
    // The conditions are remembered; a launched run keeps the stored output
    // path.
    std::string settingsRefusal;
    dialog.WriteSettings(conditions.nStartMonth, conditions.nEndMonth,
                         m_bLaunched == 1 ? nullptr : conditions.strOutputPath.c_str(), conditions.nMode,
                         &settingsRefusal);
    ReleaseTables();
    if (!settingsRefusal.empty()) {
        ShowMessage(settingsRefusal.c_str(), win32::MB_ICONWARNING | win32::MB_OK);
    }
    ShowMessage("消費税情報の出力が終了しました。\n\nアプリケーションを終了します。",
                win32::MB_ICONINFORMATION | win32::MB_OK);
    m_pProgress.reset();
    return win32::TRUE;
}

win32::BOOL TaxLinkApp::RunJournalMode(const StDATAINFO& record, const RunConditions& conditions)
{
    // Settings, pre-checks and figures all come from one state of the
    // ledger, whatever is written meanwhile, checked for damage; it ends
    // with the aggregation.
    std::optional<ClAccReadTransaction> oneState(std::in_place);
    if (oneState->Result() != 0) {
        ClMsgMgr::Inst()->CheckFatalErrorWithMsg(oneState->Result(), -1, 1, 0);
        return Stop(kFailed);
    }
    // 13. The consumption-tax settings set of the data; without it nothing can be summed.
    ClSetShohizei* taxSet = engine::ConsumptionTaxSet();
    if (taxSet == nullptr) {
        return Stop(kFailed);
    }
    taxSet->AttachSetMgr(ClDataMgr::Inst()->GetSetMgr());
    taxSet->SetCurDataID(record.szDataID);

    // 14. The per-rate tables, zero-filled. The report reads the 8 %, 5 % and
    // 3 % slots, so fewer than three rates cannot be summed.
    const auto rateCount = static_cast<std::int16_t>(taxSet->GetTaxRateCount());
    if (rateCount < 3) {
        ShowMessage(kRateCountMessage, win32::MB_ICONWARNING | win32::MB_OK);
        return Stop(kFailed);
    }
    m_nRateCount = rateCount;
    m_pRateInfo.reset(new (std::nothrow) StTAXREPORTRATEINFO[m_nRateCount]());
    m_pBusinessTypeInfo.reset(new (std::nothrow) StTAXREPORTBUSINESSTYPEINFO[m_nRateCount * 6]());
    if (!m_pRateInfo || !m_pBusinessTypeInfo) {
        return Stop(kFailed);
    }

    // 15. The aggregation's taxation class, main business type and period.
    TaxAggregation& aggregation = *m_pProgress;
    aggregation.m_nTaxClassCopy = m_nTaxClass;
    aggregation.m_nMainBusinessTypeCopy = m_nMainBusinessType;
    std::memset(aggregation.m_periodCondition, 0, sizeof aggregation.m_periodCondition);
    BuildPeriodCondition(aggregation.m_periodCondition, record, conditions.nStartMonth, conditions.nEndMonth);

    // 16. The tax settings of the data (all zero when they cannot be read).
    StSHOHIZEIINFO settings{};
    ReadTaxSettings(&settings, record);

    // 17 to 20. The pre-checks.
    if (!RunPreChecks(settings, conditions)) {
        return win32::FALSE;
    }

    platform::WindowSystem& windows = platform::CurrentWindowSystem();
    const std::string applicationName = ApplicationName();
    report::ReportContext context = MakeReportContext(record, applicationName);
    context.taxSettings = settings;
    context.pRateInfo = m_pRateInfo.get();
    context.pBusinessTypeInfo = m_pBusinessTypeInfo.get();
    context.nRateCount = m_nRateCount;

    windows.BeginWaitCursor();
    const win32::BOOL finished = WriteReportFile([&] {
        // 21. The aggregation, with the progress window. Figures that the
        // engine could not give make no report: the engine's message, and
        // the run fails before the file is touched.
        const bool aggregated = Aggregate(record, settings);
        const int damaged = oneState->End();  // the ledger's check for damage
        oneState.reset();
        if (!aggregated || damaged != 0) {
            const int code = damaged != 0                       ? damaged
                             : m_pProgress->m_nEngineError != 0 ? m_pProgress->m_nEngineError
                                                                : engine::kCannotCreateObject;
            ClMsgMgr::Inst()->CheckFatalErrorWithMsg(code, -1, 1, 0);
            return report::ReportOutcome::Stopped;
        }
        context.oldRateSales = m_oldRateSales;
        context.refundTotals = m_refundTotals;
        // 22, 23. The report.
        return report::WriteJournalReport(conditions.strOutputPath.c_str(), context, m_pProgress->Window());
    });
    windows.EndWaitCursor();
    return finished;
}

bool TaxLinkApp::RunPreChecks(const StSHOHIZEIINFO& settings, const RunConditions& conditions)
{
    TaxAggregation& aggregation = *m_pProgress;

    // 17. Journal lines of the sixth business type.
    std::int32_t sixthTypeCount = 0;
    int code = aggregation.CountBusinessTypeEntries(6, &sixthTypeCount);
    if (ClMsgMgr::Inst()->CheckFatalErrorWithMsg(code, -1, 1, 0) != 0) {
        Stop(kFailed);
        return false;
    }
    // 18. The sixth business type exists only for periods from 1 April 2015.
    if (sixthTypeCount >= 1 && settings.byTaxClass == 1 && GetMonthStartDate(conditions.nStartMonth) < 20150401) {
        char message[1024];
        std::snprintf(message, sizeof message, kSixthBusinessTypeMessage, m_edition.pszDisplayName);
        ShowMessage(message, win32::MB_ICONWARNING | win32::MB_OK);
        Stop(kNotPerformed);
        return false;
    }
    // 19. The 10 % rate cannot be summed by this component.
    std::int32_t tenPercent = 0;
    code = aggregation.CheckTenPercentRate(&tenPercent, conditions.nStartMonth, conditions.nEndMonth);
    if (ClMsgMgr::Inst()->CheckFatalErrorWithMsg(code, -1, 1, 0) != 0) {
        Stop(kFailed);
        return false;
    }
    if (tenPercent == 1) {
        ShowMessage(kTenPercentMessage, win32::MB_ICONWARNING | win32::MB_OK);
        Stop(kNotPerformed);
        return false;
    }
    // 20. Imports whose national and local parts are undetermined are not
    // summed; general taxation is told so.
    if (settings.byTaxClass > 1 && aggregation.HasUndeterminedImportEntries() == 1) {
        ShowMessage(kUndeterminedImportMessage, win32::MB_ICONINFORMATION | win32::MB_OK);
    }
    // Interim closing lines that the range covers but the condition leaves out.
    std::int32_t leftOut = 0;
    code = aggregation.CountLeftOutInterimClosingEntries(&leftOut);
    if (ClMsgMgr::Inst()->CheckFatalErrorWithMsg(code, -1, 1, 0) != 0) {
        Stop(kFailed);
        return false;
    }
    if (leftOut > 0) {
        char message[512];
        std::snprintf(message, sizeof message, kInterimClosingLeftOutMessage, static_cast<int>(leftOut));
        ShowMessage(message, win32::MB_ICONINFORMATION | win32::MB_OK);
    }
    return true;
}

bool TaxLinkApp::Aggregate(const StDATAINFO& record, const StSHOHIZEIINFO& settings)
{
    TaxAggregation& aggregation = *m_pProgress;
    aggregation.Show();
    aggregation.ProgressReset();
    const bool done = aggregation.SumAllSteps(m_pRateInfo.get(), m_pBusinessTypeInfo.get(), m_oldRateSales,
                                              m_refundTotals, record, settings);
    aggregation.Close();
    return done;
}

win32::BOOL TaxLinkApp::RunSavedReturnMode(const StDATAINFO& record, const RunConditions& conditions)
{
    // The report comes from the saved return loaded at start; no progress is shown.
    const std::string applicationName = ApplicationName();
    report::ReportContext context = MakeReportContext(record, applicationName);
    context.pSavedReturn = m_pSavedReturn.get();
    return WriteReportFile([&] {
        return savedreturn::WriteSavedReturnReport(conditions.strOutputPath.c_str(), context,
                                                   m_pProgress->Window());
    });
}

report::ReportContext TaxLinkApp::MakeReportContext(const StDATAINFO& record,
                                                    const std::string& applicationName) const
{
    report::ReportContext context;
    context.pszDisplayName = m_edition.pszDisplayName;
    context.pszApplicationName = applicationName.c_str();
    context.nFunctionId = m_nNotifyParam;
    context.nTaxClass = m_nTaxClass;
    context.nMainBusinessType = m_nMainBusinessType;
    context.nRounding = m_nRounding;
    context.record = record;
    return context;
}

win32::BOOL TaxLinkApp::WriteReportFile(const std::function<report::ReportOutcome()>& write)
{
    report::ReportOutcome outcome = report::ReportOutcome::Stopped;
    try {
        outcome = write();
    } catch (const AmountOverflow&) {
        // The partly written file is gone; nothing that looks like a report stays.
        ShowMessage(kOverflowMessage, win32::MB_ICONWARNING | win32::MB_OK);
        return Stop(kFailed);
    }
    return ReportFinished(outcome);
}

win32::BOOL TaxLinkApp::ReportFinished(report::ReportOutcome outcome)
{
    switch (outcome) {
    case report::ReportOutcome::Completed:
        return win32::TRUE;
    case report::ReportOutcome::Incomplete:
        // The user went on past a failed section: the file is no whole report.
        ShowMessage(kIncompleteMessage, win32::MB_ICONWARNING | win32::MB_OK);
        return Stop(kFailed);
    case report::ReportOutcome::Stopped:
    default:
        return Stop(kFailed);
    }
}

void TaxLinkApp::OnFatalError()
{
    if (m_bLaunched == 1 && !m_bNotified) {
        m_nResult = kFailed;
        NotifyLauncher();
    }
    platform::RecordRunEnd(kFailed);
}

platform::TranscriptEvent TaxLinkApp::NotifyEvent(std::int32_t result) const
{
    return platform::TranscriptEvent("notify")
        .Number("hwnd", m_hLauncherWnd)
        .Number("message", m_nNotifyMessage)
        .Number("wparam", static_cast<std::int32_t>(m_nNotifyParam))
        .Number("lparam", result);
}

void TaxLinkApp::PrepareFailureNotice(std::int32_t result) const
{
    platform::FailureNotice notice;
    notice.result = result;
    if (m_bLaunched == 1) {
        notice.window = m_hLauncherWnd;
        notice.message = m_nNotifyMessage;
        notice.wParam = static_cast<std::int32_t>(m_nNotifyParam);
        notice.transcriptLines.push_back(NotifyEvent(result).ToJson());
    }
    notice.transcriptLines.push_back(platform::RunEndEvent(result).ToJson());
    platform::PrepareFailureNotice(notice);
}

void TaxLinkApp::NotifyLauncher()
{
    m_bNotified = true;
    // A termination signal may have claimed the notification already.
    if (!platform::BeginExitNotification()) {
        return;
    }
    const auto wParam = static_cast<win32::WPARAM>(static_cast<std::int32_t>(m_nNotifyParam));
    win32::SetForegroundWindow(m_hLauncherWnd);
    win32::EnableWindow(m_hLauncherWnd, win32::TRUE);
    win32::PostMessageA(m_hLauncherWnd, m_nNotifyMessage, wParam, m_nResult);
    win32::EnableWindow(m_hLauncherWnd, win32::TRUE);
    platform::EndExitNotification(m_nResult);
    platform::AppendTranscript(NotifyEvent(m_nResult));
}

int TaxLinkApp::ExitInstance()
{
    m_pProgress.reset();
    ReleaseTables();
    ClAccConnect* connect = ClAccConnect::Inst();
    connect->LogOut();
    connect->Terminate();
    connect->Release();
    const int exitCode = m_bConnectFailed ? kFailed : m_nResult;
    if (m_bLaunched == 1 && !m_bNotified) {
        NotifyLauncher();
    } else if (platform::BeginExitNotification()) {
        platform::EndExitNotification(exitCode);  // nothing to send; a signal now ends with this code
    }
    // The transcript's last line is the code the process exits with.
    platform::RecordRunEnd(exitCode);
    return exitCode;
}
