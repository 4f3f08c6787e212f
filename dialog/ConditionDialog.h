// The condition dialog "消費税 - 集計条件" (template 130): shows the selected
// company data, lets the user choose the aggregation mode, the months and
// the output file, and ends with 1005 (run), 1006 (cancel or refused data)
// or kPathRefused (a prescribed output path that cannot be used).
//
// The run driver sets the input fields below, calls DoModal, reads
// GetRunConditions after 1005 and, after a completed run, calls
// WriteSettings. The dialog reads its settings line when it opens.
#pragma once

#include <cstdint>
#include <string>

#include "dialog/RunConditions.h"
#include "engine/ClToolTipMgr.h"
#include "platform/Win32.h"
#include "platform/WindowSystem.h"

class ConditionDialog : public platform::DialogHandler {
public:
    // kPathRefused: the launching application prescribed an output path that
    // cannot be used; the user, who cannot change it, has been told.
    enum Result : int { kRun = 1005, kCancel = 1006, kPathRefused = -2 };

    explicit ConditionDialog(win32::HWND parent = 0);
    ~ConditionDialog() override;

    // Shows the dialog modally through the current window system; returns
    // kRun, kCancel or kPathRefused (any other end of the window counts as
    // cancel).
    int DoModal();
    // The chosen conditions: the decimal values of the month texts, the
    // output-path text and the mode.
    RunConditions GetRunConditions() const;

    // The settings line of the user and data (folder type 1 of the engine's
    // file manager + m_strSettingsFileName); 1 when found, else 0 with the
    // outputs untouched.
    int ReadSettings(std::int16_t* startMonth, std::int16_t* endMonth, std::string* outputPath,
                     std::int32_t* mode);
    // Replaces the settings line; with no output path (null) the path read
    // when the dialog opened is kept. 1 on success, 0 when the folder or the
    // file is not available. When the line is refused for a reason the user
    // should know, *refusal (when given) receives the message to show.
    int WriteSettings(std::int16_t startMonth, std::int16_t endMonth, const char* outputPath, std::int32_t mode,
                      std::string* refusal = nullptr);
    // The settings file's path (Windows form); empty when the engine names
    // no folder.
    std::string SettingsFilePath() const;
    // What names the user and data of the settings line (the settings folder,
    // the user and the two selection numbers): runs with the same key share
    // that line.
    std::string SettingsKey() const;

    // platform::DialogHandler
    void OnInitDialog(platform::DialogWindow& window) override;
    bool OnKeyDown(platform::DialogWindow& window, const platform::KeyEvent& key) override;
    void OnCommand(platform::DialogWindow& window, int id) override;

    // Inputs set by the driver before DoModal (fields hold code page 932).
    std::int16_t m_nTaxClass = 0;        // 0 exempt, 1 simplified, 2 general taxation
    std::string m_strCompanyName;        // labels (types 0 to 4)
    std::string m_strPeriod;
    std::string m_strFilingClass;
    std::string m_strDeductionCaption;
    std::string m_strDeductionValue;
    std::int16_t m_nSavedStartMonth = 0;  // the saved return's months
    std::int16_t m_nSavedEndMonth = 0;
    std::int32_t m_nSelectedNo1 = 0;      // settings key: selection numbers and user id
    std::int32_t m_nSelectedNo2 = 0;
    std::string m_strUserId;
    std::int32_t m_nPeriodFrom = 0;       // accounting period, yyyymmdd
    std::int32_t m_nPeriodTo = 0;
    std::int32_t m_bPastResults = 0;
    std::int32_t m_bSavedReturnUsable = 0;
    std::string m_strLaunchOutputPath;    // prescribed by the launching application; empty if none
    std::string m_strSettingsFileName;    // the edition's settings file name

    // State bound to the controls.
    std::string m_strStartMonth;
    std::string m_strEndMonth;
    std::string m_strOutputPath;
    std::int32_t m_nMode = 0;             // 0 journal mode (1029), 1 saved-return mode (1031)
    std::int16_t m_nLoadedStartMonth = 0; // months from the settings or the period defaults
    std::int16_t m_nLoadedEndMonth = 0;
    ClToolTipMgr m_toolTip;
    std::int32_t m_bPathPrescribed = 0;   // 1 when the launch output path is used
    std::string m_strSettingsPath;        // output path read from the settings file

private:
    // Steps of OnInitDialog.
    // Data that is past results or exempt from the tax is refused: a warning,
    // and the dialog ends as cancelled.
    void RefuseUnlinkableData(platform::DialogWindow& window);
    // The starting months (m_nLoadedStartMonth, m_nLoadedEndMonth) and the
    // stored output path from the settings file, else the period's months;
    // the stored mode, 0 without settings.
    std::int32_t LoadStartingConditions();
    // The launcher's output path, fixed, else the stored path or a default.
    void SetUpOutputPath(platform::DialogWindow& window);
    // The months, the focus and the month edits that the mode starts with.
    void SetUpMode(platform::DialogWindow& window, std::int32_t mode);
    // Data exchange: fields to controls, or controls to fields.
    void UpdateData(platform::DialogWindow& window, bool fromControls);
    void ShowMonths(std::int16_t startMonth, std::int16_t endMonth);
    void PeriodDefaults(std::int16_t* startMonth, std::int16_t* endMonth) const;
    std::string SettingsFolder() const;
    int ShowMessage(platform::DialogWindow& window, const char* text, win32::UINT style);

    void OnModeClicked(platform::DialogWindow& window, int id);
    void RunAction(platform::DialogWindow& window);
    void CancelAction(platform::DialogWindow& window);
    void BrowseAction(platform::DialogWindow& window);
    // The month rules; the id of the month edit to correct, or 0 when valid.
    int CheckMonths() const;

    win32::HWND m_hParent;
};
