/*
 * Runs the aggregation-condition dialog. OnInitDialog refuses data that cannot be linked, then
 * takes the months, mode and output path from the user's settings line, falling back to the
 * accounting period's defaults, and pushes the fields into the controls. The m_str fields hold the
 * dialog's state: each action first pulls the controls into them with UpdateData(window, true),
 * and pushes them back out after changing them. RunAction ends with kRun only after CheckMonths
 * and ValidateOutputPath pass, so GetRunConditions, read after DoModal, sees checked values. Each
 * settings access builds a SettingsFile from the folder, file name, user and the two selection
 * numbers.
 */
#include "dialog/ConditionDialog.h"

#include <cctype>
#include <climits>
#include <vector>

#include "dialog/AccountingPeriod.h"
#include "dialog/OutputPathValidation.h"
#include "dialog/PathOperations.h"
#include "dialog/SettingsFile.h"
#include "engine/ClFileMgr.h"
#include "platform/Cp932.h"
#include "platform/DecimalValue.h"
#include "resources/ControlIds.h"
#include "resources/DialogTemplates.h"
#include "resources/StringResources.h"

namespace {


// The one tool tip, for the saved-return hint control; OnInitDialog installs it only when
// m_nTaxClass is 2.
const TOOLTIPMSG_TABLE kToolTips[] = {
    {IDC_SAVED_RETURN_HINT,
     "連動元製品にて入力・保存した消費税申告書の情報を使用します。\n"
     "仕訳から集計できない以下の金額を連動元製品にて入力済みの場合、\n"
     "こちらを選択することで連動できます。\n\n"
     "・特定課税仕入れ\n"
     "・納税義務の免除を受けない(受ける)こととなった場合における消費税の調整額\n"
     "・課税売上割合変動時調整対象固定資産に係る消費税額の調整額\n"
     "・調整対象固定資産を課税業務用に転用した場合の調整額\n\n"
     "※選択データにて[消費税申告書作成]を起動したことがない場合は選択できません。",
     1},
};

// Decimal value of a month text as atoi reads it, taken as 16 bits.
std::int16_t MonthValue(const std::string& text)
{
    return static_cast<std::int16_t>(platform::DecimalValue(text));
}

// The folder of a type from the engine's file manager; empty when none.
std::string AppFolder(int type)
{
    char folder[kPathBufferSize] = {};
    // A non-zero return from the file manager counts as failure and yields an empty folder.
    if (ClFileMgr::Inst()->GetAppFolderPath(type, folder) != 0) {
        return std::string();
    }
    // Forces termination in case the engine filled the whole buffer.
    folder[kPathBufferSize - 1] = '\0';
    return folder;
}

// The system's temporary folder with a trailing backslash; empty when none.
std::string TempFolder()
{
    std::vector<char> buffer(kPathBufferSize, '\0');
    win32::DWORD length = win32::GetTempPathA(static_cast<win32::DWORD>(buffer.size()), buffer.data());
    // When the buffer is too small, GetTempPathA returns the size it needs, terminator included,
    // so a result that is not below the size means a retry with a larger buffer.
    if (length >= buffer.size()) {
        // Longer than a path area: take it whole rather than cut it.
        buffer.assign(length + 1, '\0');
        length = win32::GetTempPathA(static_cast<win32::DWORD>(buffer.size()), buffer.data());
        // If the folder grew between the two calls, the result is empty. A failed first call
        // returns 0, which also ends as an empty folder.
        if (length >= buffer.size()) {
            return std::string();
        }
    }
    std::string folder(buffer.data(), length);
    if (!folder.empty()) {
        EnsureTrailingBackslash(folder, folder.size() + 2);
    }
    return folder;
}

}  // namespace

ConditionDialog::ConditionDialog(win32::HWND parent) : m_hParent(parent) {}

ConditionDialog::~ConditionDialog() = default;

int ConditionDialog::DoModal()
{
    const int result = platform::CurrentWindowSystem().RunModal(ConditionDialogTemplate(), *this, m_hParent);
    // Any other result is reported as kCancel.
    return result == kRun || result == kPathRefused ? result : kCancel;
}

RunConditions ConditionDialog::GetRunConditions() const
{
    // Reads the fields, not the controls; RunAction pulls the controls into the fields before it
    // ends with kRun.
    RunConditions conditions;
    conditions.nStartMonth = MonthValue(m_strStartMonth);
    conditions.nEndMonth = MonthValue(m_strEndMonth);
    conditions.strOutputPath = m_strOutputPath;
    conditions.nMode = m_nMode;
    return conditions;
}

std::string ConditionDialog::SettingsFolder() const
{
    return AppFolder(1);
}

int ConditionDialog::ReadSettings(std::int16_t* startMonth, std::int16_t* endMonth, std::string* outputPath,
                                  std::int32_t* mode)
{
    const SettingsFile file(SettingsFolder(), m_strSettingsFileName, m_strUserId, m_nSelectedNo1, m_nSelectedNo2);
    return file.Read(startMonth, endMonth, outputPath, mode);
}

int ConditionDialog::WriteSettings(std::int16_t startMonth, std::int16_t endMonth, const char* outputPath,
                                   std::int32_t mode, std::string* refusal)
{
    const SettingsFile file(SettingsFolder(), m_strSettingsFileName, m_strUserId, m_nSelectedNo1, m_nSelectedNo2);
    // The fallback path is empty when no settings line was found at open.
    return file.Write(startMonth, endMonth, outputPath != nullptr ? std::string(outputPath) : m_strSettingsPath,
                      mode, refusal);
}

std::string ConditionDialog::SettingsFilePath() const
{
    const std::string folder = SettingsFolder();
    // Checked first so that no SettingsFile is built when the folder is missing.
    if (folder.empty()) {
        return std::string();
    }
    return SettingsFile(folder, m_strSettingsFileName, m_strUserId, m_nSelectedNo1, m_nSelectedNo2).FilePath();
}

std::string ConditionDialog::SettingsKey() const
{
    // E.g. folder F, user u and numbers 3 and 7 give F, newline, u, newline, 3/7.
    return SettingsFolder() + '\n' + m_strUserId + '\n' + std::to_string(m_nSelectedNo1) + '/' +
           std::to_string(m_nSelectedNo2);
}

int ConditionDialog::ShowMessage(platform::DialogWindow& window, const char* text, win32::UINT style)
{
    return platform::CurrentWindowSystem().MessageBox(&window, text, kMessageCaption, style);
}

void ConditionDialog::UpdateData(platform::DialogWindow& window, bool fromControls)
{
    if (fromControls) {
        m_strCompanyName = window.GetText(IDC_COMPANY_NAME);
        m_strPeriod = window.GetText(IDC_PERIOD);
        m_strFilingClass = window.GetText(IDC_FILING_CLASS);
        m_strDeductionCaption = window.GetText(IDC_DEDUCTION_CAPTION);
        m_strDeductionValue = window.GetText(IDC_DEDUCTION_VALUE);
        m_strStartMonth = window.GetText(IDC_START_MONTH);
        m_strEndMonth = window.GetText(IDC_END_MONTH);
        m_strOutputPath = window.GetText(IDC_OUTPUT_PATH);
        // With neither radio button checked, m_nMode keeps its value.
        if (window.GetCheck(IDC_MODE_JOURNAL)) {
            m_nMode = 0;
        } else if (window.GetCheck(IDC_MODE_SAVED_RETURN)) {
            m_nMode = 1;
        }
        return;
    }
    window.SetText(IDC_COMPANY_NAME, m_strCompanyName);
    window.SetText(IDC_PERIOD, m_strPeriod);
    window.SetText(IDC_FILING_CLASS, m_strFilingClass);
    window.SetText(IDC_DEDUCTION_CAPTION, m_strDeductionCaption);
    window.SetText(IDC_DEDUCTION_VALUE, m_strDeductionValue);
    window.SetText(IDC_START_MONTH, m_strStartMonth);
    window.SetText(IDC_END_MONTH, m_strEndMonth);
    window.SetText(IDC_OUTPUT_PATH, m_strOutputPath);
    window.SetCheck(IDC_MODE_JOURNAL, m_nMode == 0);
    window.SetCheck(IDC_MODE_SAVED_RETURN, m_nMode == 1);
}

void ConditionDialog::ShowMonths(std::int16_t startMonth, std::int16_t endMonth)
{
    // Only the fields change; the edits show them at the next UpdateData(window, false).
    m_strStartMonth = std::to_string(startMonth);
    m_strEndMonth = std::to_string(endMonth);
}

void ConditionDialog::PeriodDefaults(std::int16_t* startMonth, std::int16_t* endMonth) const
{
    std::int16_t firstMonth = 0;
    std::int16_t endMonthCode = 0;
    // The % 100 drops the year-crossing flag, so a code of 103 gives end month 3. If the engine
    // object cannot be created, both months stay 0.
    GetPeriodMonths(m_nPeriodFrom, m_nPeriodTo, &firstMonth, &endMonthCode);
    *startMonth = firstMonth;
    *endMonth = static_cast<std::int16_t>(endMonthCode % 100);
}

void ConditionDialog::OnInitDialog(platform::DialogWindow& window)
{
    // 1. Data that cannot be linked is refused; the set-up still completes.
    RefuseUnlinkableData(window);

    // 2.
    window.SetLimitText(IDC_OUTPUT_PATH, 255);
    // Cleared before the settings are read, so that without a settings line SetUpOutputPath builds
    // the default path.
    m_strSettingsPath.clear();

    // 3.-5. Months and mode from the settings, else the period defaults.
    std::int32_t mode = LoadStartingConditions();

    // 6.
    if (m_bSavedReturnUsable == 0) {
        // Overrides a stored saved-return mode. LoadStartingConditions has already given period
        // defaults for mode 1, so journal mode opens with those months.
        mode = 0;
        window.EnableControl(IDC_MODE_JOURNAL, false);
        window.EnableControl(IDC_MODE_SAVED_RETURN, false);
    }

    // 7.-8. The output path.
    SetUpOutputPath(window);

    // 9.
    SetUpMode(window, mode);

    // 10.
    if (m_nTaxClass == 2) {
        m_toolTip.Init(&window, kToolTips, 1);
    }

    // 11.
    UpdateData(window, false);
}

void ConditionDialog::RefuseUnlinkableData(platform::DialogWindow& window)
{
    // Empty deduction caption and value together are treated as tax-exempt data; the past-results
    // message wins when both apply.
    if ((m_strDeductionCaption.empty() && m_strDeductionValue.empty()) || m_bPastResults == 1) {
        std::string text = m_bPastResults == 1 ? "過去実績データは、連携の対象として使用できません。"
                                               : "消費税申告区分が免税のデータは、連携の対象として使用できません。";
        text += "\n\nアプリケーションを終了します。";
        ShowMessage(window, text.c_str(), win32::MB_OK | win32::MB_ICONWARNING);
        window.EndDialog(kCancel);
    }
}

std::int32_t ConditionDialog::LoadStartingConditions()
{
    std::int16_t startMonth = 0;
    std::int16_t endMonth = 0;
    std::string storedPath;
    std::int32_t mode = 0;
    if (ReadSettings(&startMonth, &endMonth, &storedPath, &mode)) {
        m_strSettingsPath = storedPath;
        // Saved-return mode shows the saved return's months, so the loaded months become the
        // period defaults that a later switch to journal mode shows. The stored path is kept
        // either way.
        if (mode == 1) {
            PeriodDefaults(&startMonth, &endMonth);
        }
    } else {
        PeriodDefaults(&startMonth, &endMonth);
        mode = 0;
    }
    m_nLoadedStartMonth = startMonth;
    m_nLoadedEndMonth = endMonth;
    return mode;
}

void ConditionDialog::SetUpOutputPath(platform::DialogWindow& window)
{
    // 7. Default output path: the engine's output folder or the temporary
    // folder, with "*.xml" for the user to replace.
    std::string outputPath = m_strSettingsPath;
    if (m_strSettingsPath.empty()) {
        outputPath = AppFolder(0);
        if (outputPath.empty()) {
            outputPath = TempFolder();
        }
        // With neither folder available, the default is just *.xml.
        outputPath += "*.xml";
    }

    // 8.
    if (!m_strLaunchOutputPath.empty()) {
        // A prescribed path is fixed: the edit and browse controls are disabled, and
        // m_bPathPrescribed tells ValidateOutputPath that the user cannot change it.
        m_strOutputPath = m_strLaunchOutputPath;
        window.EnableControl(IDC_BROWSE, false);
        window.EnableControl(IDC_OUTPUT_PATH, false);
        window.SetText(IDC_OUTPUT_GROUP, "出力先");
        m_bPathPrescribed = 1;
    } else {
        m_strOutputPath = outputPath;
        m_bPathPrescribed = 0;
    }
}

void ConditionDialog::SetUpMode(platform::DialogWindow& window, std::int32_t mode)
{
    if (mode == 1) {
        ShowMonths(m_nSavedStartMonth, m_nSavedEndMonth);
        m_nMode = 1;
        window.SetFocus(IDC_MODE_SAVED_RETURN);
        window.EnableControl(IDC_START_MONTH, false);
        window.EnableControl(IDC_END_MONTH, false);
    } else {
        ShowMonths(m_nLoadedStartMonth, m_nLoadedEndMonth);
        m_nMode = 0;
        // Step 6 may have disabled the radio buttons, so focus is set only on an enabled one.
        if (window.IsControlEnabled(IDC_MODE_JOURNAL)) {
            window.SetFocus(IDC_MODE_JOURNAL);
        }
    }
}

bool ConditionDialog::OnKeyDown(platform::DialogWindow& window, const platform::KeyEvent& key)
{
    // Combinations with Shift, Ctrl or Alt are not handled here.
    if (key.shift || key.ctrl || key.alt) {
        return false;
    }
    // F12 runs from whichever control has focus.
    if (key.key == platform::Key::F12) {
        RunAction(window);
        return true;
    }
    if (key.key != platform::Key::Enter) {
        return false;
    }
    switch (window.GetFocus()) {
    case IDC_START_MONTH:
        window.SetFocus(IDC_END_MONTH);
        window.SelectAll(IDC_END_MONTH);
        return true;
    case IDC_END_MONTH:
        // A disabled browse button marks a prescribed path; Enter then skips the disabled path
        // edit and goes to Run.
        if (window.IsControlEnabled(IDC_BROWSE)) {
            window.SetFocus(IDC_OUTPUT_PATH);
            window.SelectAll(IDC_OUTPUT_PATH);
        } else {
            window.SetFocus(IDC_RUN);
        }
        return true;
    case IDC_OUTPUT_PATH:
        window.SetFocus(window.IsControlEnabled(IDC_BROWSE) ? IDC_BROWSE : IDC_RUN);
        return true;
    case IDC_BROWSE:
        BrowseAction(window);
        return true;
    case IDC_RUN:
    case IDC_MODE_JOURNAL:
    case IDC_MODE_SAVED_RETURN:
        // Enter on a radio button confirms the conditions, with all checks.
        RunAction(window);
        return true;
    default:
        return false;
    }
}

void ConditionDialog::OnCommand(platform::DialogWindow& window, int id)
{
    switch (id) {
    case IDC_MODE_JOURNAL:
    case IDC_MODE_SAVED_RETURN:
        OnModeClicked(window, id);
        return;
    case IDC_RUN:
    case platform::kCommandOk:
        // The standard confirmation never ends the dialog without the checks.
        RunAction(window);
        return;
    case IDC_CANCEL:
    case platform::kCommandCancel:
        // Both cancel commands show the notice before the dialog ends.
        CancelAction(window);
        return;
    case IDC_BROWSE:
        BrowseAction(window);
        return;
    default:
        return;
    }
}

void ConditionDialog::OnModeClicked(platform::DialogWindow& window, int id)
{
    UpdateData(window, true);
    // A click that leaves the button unchecked changes nothing.
    if (!window.GetCheck(id)) {
        return;
    }
    const bool savedReturn = id == IDC_MODE_SAVED_RETURN;
    m_nMode = savedReturn ? 1 : 0;
    if (savedReturn) {
        ShowMonths(m_nSavedStartMonth, m_nSavedEndMonth);
    } else {
        // Switching back to journal mode restores the loaded months, replacing any months typed
        // earlier.
        ShowMonths(m_nLoadedStartMonth, m_nLoadedEndMonth);
    }
    window.EnableControl(IDC_START_MONTH, !savedReturn);
    window.EnableControl(IDC_END_MONTH, !savedReturn);
    UpdateData(window, false);
}

int ConditionDialog::CheckMonths() const
{
    // s and b are the chosen start and end, S and L the period's first and last calendar months,
    // and W says whether the period crosses a year.
    const int s = MonthValue(m_strStartMonth);
    const int b = MonthValue(m_strEndMonth);
    std::int16_t firstMonth = 0;
    std::int16_t endMonthCode = 0;
    GetPeriodMonths(m_nPeriodFrom, m_nPeriodTo, &firstMonth, &endMonthCode);
    const int S = firstMonth;
    const int L = endMonthCode % 100;
    const bool W = endMonthCode >= 100;

    if (s < 1 || s > 12) {
        return IDC_START_MONTH;
    }
    if (b < 1 || b > 12) {
        return IDC_END_MONTH;
    }
    // Within one year the rule is S <= s <= b <= L; e.g. with S 1 and L 12, start 4 with end 3 is
    // sent to the start edit.
    if (!W) {
        if (s < S || b > L || s > b) {
            return IDC_START_MONTH;
        }
        return 0;
    }
    // Across a year, with S 4 and L 3: a start in the first year with an earlier end in that same
    // year (e.g. start 8, end 5) is sent to the end edit.
    if (S < s && S <= b && b < s) {
        return IDC_END_MONTH;
    }
    // A start in the second year needs an end from it up to L; with L 3, start 2 with end 1 or end
    // 9 is rejected.
    if (1 <= s && s <= L && (s > b || b > L)) {
        return IDC_END_MONTH;
    }
    // Months between L and S lie outside a period shorter than a year; e.g. S 10 and L 3 reject a
    // start or an end of 5.
    if ((L < s && s < S) || (L < b && b < S)) {
        return IDC_START_MONTH;
    }
    return 0;
}

void ConditionDialog::RunAction(platform::DialogWindow& window)
{
    UpdateData(window, true);
    if (const int field = CheckMonths(); field != 0) {
        ShowMessage(window, "集計期間に誤りがあります。\n\n集計期間を設定しなおしてください。",
                    win32::MB_OK | win32::MB_ICONWARNING);
        window.SetFocus(field);
        window.SelectAll(field);
        return;
    }
    const int valid = ValidateOutputPath(window, m_strOutputPath, m_bPathPrescribed, IDC_OUTPUT_PATH);
    if (valid < 0) {
        window.EndDialog(kPathRefused);  // the user cannot change a prescribed path
        return;
    }
    // 0 keeps the dialog open so that the path can be corrected.
    if (valid == 0) {
        return;
    }
    window.EndDialog(kRun);
}

void ConditionDialog::CancelAction(platform::DialogWindow& window)
{
    ShowMessage(window, "｢消費税｣の集計を中止します。", win32::MB_OK | win32::MB_ICONINFORMATION);
    window.EndDialog(kCancel);
}

void ConditionDialog::BrowseAction(platform::DialogWindow& window)
{
    UpdateData(window, true);

    // The code page 932 helper is used because in that code page a 0x5C byte can be the second
    // byte of a double-byte character. A drive-only path like C:a.xml splits at the colon.
    std::size_t split = cp932::FindLastChar(m_strOutputPath, '\\');
    if (split == std::string::npos) {
        split = cp932::FindLastChar(m_strOutputPath, ':');
    }
    platform::SaveFileRequest request;
    request.defaultExtension = "XML";
    request.filter = "Xml Files (*.xml)|*.xml||";
    request.title = "保存ファイルを指定";
    request.flags = platform::OFN_HIDEREADONLY | platform::OFN_NOCHANGEDIR | platform::OFN_PATHMUSTEXIST |
                    platform::OFN_FILEMUSTEXIST;
    if (split == std::string::npos) {
        request.fileName = m_strOutputPath;
    } else {
        request.initialFolder = m_strOutputPath.substr(0, split + 1);
        request.fileName = m_strOutputPath.substr(split + 1);
    }

    // A cancelled file dialog leaves the path as it was; focus goes to Run either way.
    if (auto chosen = platform::CurrentWindowSystem().GetSaveFileName(&window, request)) {
        m_strOutputPath = *chosen;
        UpdateData(window, false);
    }
    window.SetFocus(IDC_RUN);
}
