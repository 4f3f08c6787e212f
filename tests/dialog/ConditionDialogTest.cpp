// The condition dialog driven headless through the memory window system.
#include <filesystem>
#include <map>

#include <gtest/gtest.h>

#include "dialog/ConditionDialog.h"
#include "resources/ControlIds.h"
#include "tests/dialog/DialogTestEnvironment.h"
#include "tests/dialog/LedgerConnection.h"

namespace {

namespace fs = std::filesystem;
using dialogtest::U8;

// These are the expected message-box texts, compared whole with the transcript's text entries. The
// month message appears for any refused month pair, and the cancel message closes every run whose
// answers are used up.
const std::string kMonthMessage = U8(u8"集計期間に誤りがあります。\n\n集計期間を設定しなおしてください。");
const std::string kCancelMessage = U8(u8"｢消費税｣の集計を中止します。");
const std::string kEmptyPath = U8(u8"データ出力先が指定されていません。\n\n出力先を指定してください。");
const std::string kInvalidCharacter = U8(u8"データの出力先に不正な文字が含まれています。\n\n出力先を再入力してください。");
const std::string kInvalidDrive = U8(u8"ドライブ名が有効でありません。\n\n有効なドライブを指定してください。");
const std::string kNoFileName = U8(u8"ファイル名が指定されていません。");
const std::string kCreateFolder = U8(u8"指定されたフォルダは存在しません。\n\n作成してもよろしいですか？");
const std::string kCreateFailed = U8(u8"フォルダの作成に失敗しました。\n\n出力先を再入力してください。");
const std::string kOverwrite = U8(u8"同名のファイルが存在します。\n\n上書きしてもよろしいですか？");

// The dialog's controls at one moment.
struct Snapshot {
    // Control texts are keyed by control id and kept as the code page 932 bytes the controls hold.
    // Use TextUtf8 to compare them with UTF-8 literals.
    std::map<int, std::string> texts;  // code page 932
    std::map<int, bool> enabled;
    std::map<int, bool> checked;
    int focus = 0;
    // Whether the whole text of the focused control is selected, as after a failed check puts the
    // focus back on an edit.
    bool focusAllSelected = false;
    // The tool tip of IDC_SAVED_RETURN_HINT at that moment.
    std::string toolTip;

    // operator[] inserts an empty text for an unknown id. value() throws when the bytes do not
    // convert, so a bad text fails the test with an exception.
    std::string TextUtf8(int id) { return cp932::ToUtf8(texts[id]).value(); }
};

// Every Run call in a test reuses the same ConditionDialog object. Fields that one case sets stay
// for the next unless that case sets them again.
class ConditionDialogTest : public dialogtest::WindowsWorld {
protected:
    ConditionDialogTest() : m_ledger(m_dir / "ledger.db", "C:\\out\\", "C:\\settings\\")
    {
        fs::create_directories(HostC("out"));
        // Period April 2023 to March 2024, general taxation, a usable saved
        // return for July to September.
        m_dialog.m_nTaxClass = 2;
        m_dialog.m_strCompanyName = "株式会社テスト";
        m_dialog.m_strPeriod = "令和5年4月1日～令和6年3月31日";
        m_dialog.m_strFilingClass = "原則課税";
        m_dialog.m_strDeductionCaption = "控除方法";
        m_dialog.m_strDeductionValue = "個別対応方式";
        // These are the saved return's months. Saved-return mode shows 7 and 9 in the month edits,
        // read only, in place of the period's 4 and 3.
        m_dialog.m_nSavedStartMonth = 7;
        m_dialog.m_nSavedEndMonth = 9;
        // The user id and the two numbers make the key "USR01/3/12" that a settings line must
        // start with before its colon. Lines for "XUSR01" or "OTHER" are not taken.
        m_dialog.m_strUserId = "USR01";
        m_dialog.m_nSelectedNo1 = 3;
        m_dialog.m_nSelectedNo2 = 12;
        m_dialog.m_nPeriodFrom = 20230401;
        m_dialog.m_nPeriodTo = 20240331;
        // A non-zero value enables both mode radio buttons. InitialStateFromSettingsAndSavedReturn
        // sets 0 to see them disabled.
        m_dialog.m_bSavedReturnUsable = 1;
        // The file name looked for inside the settings folder; WriteSettingsLine writes this same
        // name.
        m_dialog.m_strSettingsFileName = "TaxBridgePlus.env";
    }

    // Runs the dialog with the answers (UTF-8 lines). m_snapshots[0] is the
    // state after the initialisation, m_snapshots[k] after the k-th action.
    int Run(const std::string& answers)
    {
        // Removing the transcript first makes MessageTexts, Events and Transcript see only this
        // run's events.
        fs::remove(m_dir / "transcript.jsonl");
        m_snapshots.clear();
        platform::MemoryWindowSystem& windowSystem = UseAnswers(answers);
        // The observer is called after setup and after each answer line. With n answer lines,
        // m_snapshots ends with n + 1 entries, as the five snapshots for four lines in MonthRules
        // show.
        windowSystem.SetActionObserver([this](const platform::MemoryDialogWindow& window,
                                              const platform::AnswerAction*) {
            Snapshot snapshot;
            for (const auto& control : window.Controls()) {
                snapshot.texts[control.id] = control.text;
                snapshot.enabled[control.id] = control.enabled;
                snapshot.checked[control.id] = control.checked;
            }
            snapshot.focus = window.GetFocus();
            // Reads the selection of whichever control has the focus, which may be a button where
            // nothing is selected.
            snapshot.focusAllSelected = window.IsAllSelected(window.GetFocus());
            snapshot.toolTip = window.ToolTip(IDC_SAVED_RETURN_HINT);
            m_snapshots.push_back(snapshot);
        });
        // Returns kRun when the checks pass, and kCancel otherwise, including when the answers run
        // out.
        return m_dialog.DoModal();
    }

    // Replaces the whole settings file with the given text, creating the folder when needed. A
    // test that needs no file removes the folder instead.
    void WriteSettingsLine(const std::string& line)
    {
        fs::create_directories(HostC("settings"));
        testsupport::WriteFile(HostC("settings/TaxBridgePlus.env"), line);
    }

    dialogtest::LedgerConnection m_ledger;
    ConditionDialog m_dialog;
    std::vector<Snapshot> m_snapshots;
};

// Each case types a start month into 1014, an end month into 1016 and a valid path into 1008, then
// presses F12. For April 2023 to March 2024, 10 to 5 runs past March and is refused with the focus
// on the end month. For October to March, 12 to 2 stays inside the period and is accepted.
TEST_F(ConditionDialogTest, MonthRules)
{
    struct Case {
        const char* name;
        int from, to;
        const char* start;
        const char* end;
        int field;  // 0 accepted, else the month edit that gets the focus
    };
    const Case cases[] = {
        {"April-March, whole period", 20230401, 20240331, "4", "3", 0},
        {"April-March, range in the next year", 20230401, 20240331, "1", "3", 0},
        {"April-March, May to February", 20230401, 20240331, "5", "2", 0},
        {"rule 1: start month 0", 20230401, 20240331, "0", "3", IDC_START_MONTH},
        {"rule 1: empty start month", 20230401, 20240331, "", "3", IDC_START_MONTH},
        {"rule 2: end month 13", 20230401, 20240331, "4", "13", IDC_END_MONTH},
        {"rule 3: before a period in one year", 20230401, 20231231, "3", "12", IDC_START_MONTH},
        {"rule 4: after a period in one year", 20230101, 20230930, "1", "10", IDC_START_MONTH},
        {"rule 5: January-December, 5 to 4", 20230101, 20231231, "5", "4", IDC_START_MONTH},
        {"January-December, whole year", 20230101, 20231231, "1", "12", 0},
        {"rule 6: April-March, 10 to 5", 20230401, 20240331, "10", "5", IDC_END_MONTH},
        {"rule 7: April-March, 3 to 4", 20230401, 20240331, "3", "4", IDC_END_MONTH},
        {"rule 8: October-March, 5 to 6", 20231001, 20240331, "5", "6", IDC_START_MONTH},
        {"rule 9: October-March, 11 to 5", 20231001, 20240331, "11", "5", IDC_START_MONTH},
        {"October-March, 12 to 2", 20231001, 20240331, "12", "2", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The period is set anew for each case, since the fixture's dialog is shared across the
        // loop.
        m_dialog.m_nPeriodFrom = c.from;
        m_dialog.m_nPeriodTo = c.to;
        const int result = Run(std::string("set 1014 ") + c.start + "\nset 1016 " + c.end +
                               "\nset 1008 C:\\out\\tax.xml\nkey F12\n");
        const auto messages = MessageTexts();
        if (c.field == 0) {
            EXPECT_EQ(result, ConditionDialog::kRun);
            EXPECT_TRUE(messages.empty());
            const RunConditions conditions = m_dialog.GetRunConditions();
            EXPECT_EQ(conditions.nStartMonth, std::atoi(c.start));
            EXPECT_EQ(conditions.nEndMonth, std::atoi(c.end));
            EXPECT_EQ(conditions.strOutputPath, "C:\\out\\tax.xml");
            EXPECT_EQ(conditions.nMode, 0);
        } else {
            // A refused pair leaves the dialog open until the answers run out and it cancels. So
            // kCancel here means the F12 did not close it.
            EXPECT_EQ(result, ConditionDialog::kCancel);
            ASSERT_GE(messages.size(), 1u);
            EXPECT_EQ(messages[0], kMonthMessage);
            // The initial state plus the four answer lines. The fifth snapshot follows F12 and
            // must show the offending month edit focused with its text selected.
            ASSERT_EQ(m_snapshots.size(), 5u);
            EXPECT_EQ(m_snapshots[4].focus, c.field);
            EXPECT_TRUE(m_snapshots[4].focusAllSelected);
        }
    }
}

// Both refusals must still read the stored settings and fill the controls, then end the dialog
// before any answer is acted on. The click on 1005 never yields a snapshot, and the one warning
// box has no cancel box after it.
TEST_F(ConditionDialogTest, RefusedDataStillSetsUpTheDialog)
{
    WriteSettingsLine("USR01/3/12:0/5/7/C:\\out\\stored.xml\n");
    struct Case {
        const char* name;
        int pastResults;
        const char* caption;  // deduction caption and value
        std::string message;
    };
    const Case cases[] = {
        {"past results", 1, "控除方法",
         U8(u8"過去実績データは、連携の対象として使用できません。\n\nアプリケーションを終了します。")},
        {"exempt", 0, "",
         U8(u8"消費税申告区分が免税のデータは、連携の対象として使用できません。\n\nアプリケーションを終了します。")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The exempt case differs from the past-results case only in past results 0 and an empty
        // deduction caption and value.
        m_dialog.m_bPastResults = c.pastResults;
        m_dialog.m_strDeductionCaption = c.caption;
        m_dialog.m_strDeductionValue = c.caption;
        EXPECT_EQ(Run("click 1005\n"), ConditionDialog::kCancel);
        const auto boxes = Events("messagebox");
        ASSERT_EQ(boxes.size(), 1u);
        auto box = boxes[0];
        EXPECT_EQ(box["text"], c.message);
        EXPECT_EQ(box["icon"], "warning");
        EXPECT_EQ(box["caption"], U8(u8"消費税"));
        EXPECT_EQ(box["owner"], "130");
        // The settings were read and the controls set up; no action was taken.
        ASSERT_EQ(m_snapshots.size(), 1u);
        EXPECT_EQ(m_snapshots[0].texts[IDC_START_MONTH], "5");
        EXPECT_EQ(m_snapshots[0].texts[IDC_END_MONTH], "7");
        EXPECT_EQ(m_snapshots[0].texts[IDC_OUTPUT_PATH], "C:\\out\\stored.xml");
        // m_strSettingsPath keeps the path read from the settings line.
        EXPECT_EQ(m_dialog.m_strSettingsPath, "C:\\out\\stored.xml");
    }
}

// The line "USR01/3/12:1/5/7/C:\s.xml" makes saved-return mode win, showing 7 to 9 with the months
// locked. Once the saved return is unusable, the same line falls back to journal mode with the
// period's 4 to 3, disabled radio buttons and the focus on the start month. Only the stored path
// is kept.
TEST_F(ConditionDialogTest, InitialStateFromSettingsAndSavedReturn)
{
    struct Case {
        const char* name;
        const char* settings;  // null: no file
        int savedReturnUsable;
        const char* start;
        const char* end;
        int checked;
        bool radiosEnabled;
        bool monthsEnabled;
        int focus;
        const char* path;
    };
    const Case cases[] = {
        {"no settings: period defaults", nullptr, 1, "4", "3", IDC_MODE_JOURNAL, true, true, IDC_MODE_JOURNAL,
         "C:\\out\\*.xml"},
        {"journal-mode settings", "USR01/3/12:0/5/7/C:\\s.xml\n", 1, "5", "7", IDC_MODE_JOURNAL, true, true,
         IDC_MODE_JOURNAL, "C:\\s.xml"},
        {"saved-return settings", "USR01/3/12:1/5/7/C:\\s.xml\n", 1, "7", "9", IDC_MODE_SAVED_RETURN, true, false,
         IDC_MODE_SAVED_RETURN, "C:\\s.xml"},
        {"saved return no longer usable", "USR01/3/12:1/5/7/C:\\s.xml\n", 0, "4", "3", IDC_MODE_JOURNAL, false,
         true, IDC_START_MONTH, "C:\\s.xml"},
        {"another user's line", "XUSR01/3/12:0/5/7/C:\\s.xml\n", 1, "4", "3", IDC_MODE_JOURNAL, true, true,
         IDC_MODE_JOURNAL, "C:\\out\\*.xml"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the previous case's file, so a null settings entry really means no file.
        fs::remove_all(HostC("settings"));
        if (c.settings != nullptr) {
            WriteSettingsLine(c.settings);
        }
        m_dialog.m_bSavedReturnUsable = c.savedReturnUsable;
        // With no answers, the dialog opens, takes its first snapshot and cancels.
        EXPECT_EQ(Run(""), ConditionDialog::kCancel);
        Snapshot& s = m_snapshots.at(0);
        EXPECT_EQ(s.texts[IDC_START_MONTH], c.start);
        EXPECT_EQ(s.texts[IDC_END_MONTH], c.end);
        EXPECT_TRUE(s.checked[c.checked]);
        // Checked states are bools, so their sum is 1 only when exactly one mode is checked.
        EXPECT_EQ(s.checked[IDC_MODE_JOURNAL] + s.checked[IDC_MODE_SAVED_RETURN], 1);
        EXPECT_EQ(s.enabled[IDC_MODE_JOURNAL], c.radiosEnabled);
        EXPECT_EQ(s.enabled[IDC_MODE_SAVED_RETURN], c.radiosEnabled);
        EXPECT_EQ(s.enabled[IDC_START_MONTH], c.monthsEnabled);
        EXPECT_EQ(s.enabled[IDC_END_MONTH], c.monthsEnabled);
        EXPECT_EQ(s.focus, c.focus);
        EXPECT_EQ(s.texts[IDC_OUTPUT_PATH], c.path);
        EXPECT_TRUE(s.enabled[IDC_OUTPUT_PATH]);
        EXPECT_TRUE(s.enabled[IDC_BROWSE]);
        // The group caption keeps its &O mnemonic while the path is editable; PrescribedPath
        // expects it without the mnemonic.
        EXPECT_EQ(s.TextUtf8(IDC_OUTPUT_GROUP), U8(u8"出力先(&O)"));
        EXPECT_EQ(s.TextUtf8(IDC_COMPANY_NAME), U8(u8"株式会社テスト"));
        EXPECT_EQ(s.TextUtf8(IDC_DEDUCTION_VALUE), U8(u8"個別対応方式"));
    }
}

// With the ledger's output folder empty, the default path is built in the folder that TMPDIR
// names, seen here as C:\tmp\.
TEST_F(ConditionDialogTest, DefaultPathFallsBackToTheTemporaryFolder)
{
    fs::create_directories(HostC("tmp"));
    testsupport::ScopedEnv tmp("TMPDIR", HostC("tmp"));
    m_ledger.SetSetting("output_folder", "");
    EXPECT_EQ(Run(""), ConditionDialog::kCancel);
    EXPECT_EQ(m_snapshots.at(0).texts[IDC_OUTPUT_PATH], "C:\\tmp\\*.xml");
}

TEST_F(ConditionDialogTest, ToolTipOnlyUnderGeneralTaxation)
{
    // 2 is the class the fixture uses for general taxation, where the tool tip must carry the
    // text. 1 must give a tool tip without it.
    for (std::int16_t taxClass : {2, 1}) {
        SCOPED_TRACE(taxClass);
        m_dialog.m_nTaxClass = taxClass;
        EXPECT_EQ(Run(""), ConditionDialog::kCancel);
        const std::string& toolTip = m_snapshots.at(0).toolTip;
        EXPECT_EQ(toolTip.find("特定課税仕入れ") != std::string::npos, taxClass == 2) << cp932::ToUtf8Lossy(toolTip);
    }
}

TEST_F(ConditionDialogTest, ModeSwitchReplacesTheMonths)
{
    // Answer lines name controls by number: 1014 and 1016 are the month edits, 1029 the journal
    // radio button and 1031 the saved-return one. The six snapshots cover setup and five actions.
    // Snapshot 2 follows the first switch to saved-return mode, and snapshot 3 the switch back.
    const int result = Run("set 1014 6\nclick 1031\nclick 1029\nset 1016 12\nclick 1031\n");
    EXPECT_EQ(result, ConditionDialog::kCancel);
    ASSERT_EQ(m_snapshots.size(), 6u);
    // Saved-return mode shows the saved return's months, read only.
    EXPECT_EQ(m_snapshots[2].texts[IDC_START_MONTH], "7");
    EXPECT_EQ(m_snapshots[2].texts[IDC_END_MONTH], "9");
    EXPECT_FALSE(m_snapshots[2].enabled[IDC_START_MONTH]);
    EXPECT_FALSE(m_snapshots[2].enabled[IDC_END_MONTH]);
    // Back in journal mode the loaded months replace what was typed.
    EXPECT_EQ(m_snapshots[3].texts[IDC_START_MONTH], "4");
    EXPECT_EQ(m_snapshots[3].texts[IDC_END_MONTH], "3");
    EXPECT_TRUE(m_snapshots[3].enabled[IDC_START_MONTH]);
    EXPECT_TRUE(m_snapshots[3].enabled[IDC_END_MONTH]);
    // After the last click on 1031, the dialog is in saved-return mode again.
    EXPECT_EQ(m_dialog.m_nMode, 1);

    // Saved-return mode is chosen and run.
    EXPECT_EQ(Run("click 1031\nset 1008 C:\\out\\saved.xml\nkey F12\n"), ConditionDialog::kRun);
    // This second Run on the same dialog chooses saved-return mode and runs. The run conditions
    // then carry the saved return's months, not typed ones.
    const RunConditions conditions = m_dialog.GetRunConditions();
    EXPECT_EQ(conditions.nMode, 1);
    EXPECT_EQ(conditions.nStartMonth, 7);
    EXPECT_EQ(conditions.nEndMonth, 9);
}

TEST_F(ConditionDialogTest, PrescribedPath)
{
    testsupport::WriteFile(HostC("launch.xml"), "old report");
    // A launch path prescribes the output. The path edit and browse button are disabled, the group
    // caption loses its mnemonic, and the existing C:\launch.xml is taken without the overwrite
    // question.
    m_dialog.m_strLaunchOutputPath = "C:\\launch.xml";
    const int result = Run("key Enter on 1016\nkey F12\n");
    EXPECT_EQ(result, ConditionDialog::kRun);
    EXPECT_EQ(m_dialog.m_bPathPrescribed, 1);
    Snapshot& init = m_snapshots.at(0);
    EXPECT_FALSE(init.enabled[IDC_OUTPUT_PATH]);
    EXPECT_FALSE(init.enabled[IDC_BROWSE]);
    EXPECT_EQ(init.TextUtf8(IDC_OUTPUT_GROUP), U8(u8"出力先"));
    EXPECT_EQ(init.texts[IDC_OUTPUT_PATH], "C:\\launch.xml");
    // Enter on the end month jumps to the run button.
    EXPECT_EQ(m_snapshots.at(1).focus, IDC_RUN);
    // The existing file is overwritten without a question.
    EXPECT_TRUE(MessageTexts().empty());
    EXPECT_EQ(m_dialog.GetRunConditions().strOutputPath, "C:\\launch.xml");
    // A typed path cannot replace it.
    EXPECT_EQ(Run("set 1008 C:\\other.xml\nkey F12\n"), ConditionDialog::kRun);
    // The set on 1008 in the second Run is not taken, so the prescribed path stays.
    EXPECT_EQ(m_dialog.GetRunConditions().strOutputPath, "C:\\launch.xml");
}

// Each key is pressed once on the named control, then the answers run out. transcript[0] is the
// opening of the dialog, so transcript[1] is the event the key caused, or the note that the
// answers are used up. With the default path C:\out\*.xml, any key that runs the checks shows a
// message box and moves the focus back onto the path with its text selected.
TEST_F(ConditionDialogTest, KeyTable)
{
    struct Case {
        const char* name;
        const char* answers;
        std::size_t snapshot;
        int focus;
        bool allSelected;
        const char* event;  // an event the key led to, or null
    };
    const Case cases[] = {
        {"Enter on the start month", "key Enter on 1014\n", 1, IDC_END_MONTH, true, nullptr},
        {"Enter on the end month", "key Enter on 1016\n", 1, IDC_OUTPUT_PATH, true, nullptr},
        {"Enter on the output path", "key Enter on 1008\n", 1, IDC_BROWSE, false, nullptr},
        {"Enter on the browse button", "key Enter on 1009\n", 1, IDC_RUN, false, "savefile"},
        {"Enter on the run button", "key Enter on 1005\n", 1, IDC_OUTPUT_PATH, true, "messagebox"},
        {"F12 anywhere", "key F12 on 1014\n", 1, IDC_OUTPUT_PATH, true, "messagebox"},
        {"Shift+F12 does nothing", "key Shift+F12 on 1014\n", 1, IDC_START_MONTH, false, nullptr},
        {"Ctrl+Enter confirms with the checks", "key Ctrl+Enter on 1014\n", 1, IDC_OUTPUT_PATH, true,
         "messagebox"},
        {"Tab is the standard handling", "key Tab on 1014\n", 1, IDC_END_MONTH, true, nullptr},
        {"Enter on the cancel button cancels", "key Enter on 1006\n", 1, IDC_CANCEL, false, "messagebox"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Run(c.answers);
        ASSERT_GT(m_snapshots.size(), c.snapshot);
        EXPECT_EQ(m_snapshots[c.snapshot].focus, c.focus);
        EXPECT_EQ(m_snapshots[c.snapshot].focusAllSelected, c.allSelected);
        auto transcript = Transcript();
        // The first event after the dialog opened, when it is no closing.
        std::string first = transcript.size() > 1 ? transcript[1]["event"] : "";
        if (c.event != nullptr) {
            EXPECT_EQ(first, c.event);
        } else {
            EXPECT_EQ(first, "note");  // the answers are used up
        }
    }
}

// Like KeyTable, but it checks the last snapshot, taken after every action of the case. Cases
// answering "save cancel" close the save dialog that Alt+D or Space on 1009 opens, after which the
// focus sits on the run button.
TEST_F(ConditionDialogTest, MnemonicsAndArrowKeys)
{
    struct Case {
        const char* name;
        const char* answers;
        int focus;             // after the last action
        bool allSelected;
        int checked;           // the radio button checked then
        const char* event;     // the first event after the dialog opened, or null
    };
    const Case cases[] = {
        {"Alt+S focuses the start month", "key Alt+S\n", IDC_START_MONTH, true, IDC_MODE_JOURNAL, nullptr},
        {"Alt+E focuses the end month", "key Alt+E\n", IDC_END_MONTH, true, IDC_MODE_JOURNAL, nullptr},
        {"Alt+O focuses the output path", "key Alt+O on 1014\n", IDC_OUTPUT_PATH, true, IDC_MODE_JOURNAL,
         nullptr},
        {"Alt+P chooses saved-return mode at once", "key Alt+P\n", IDC_MODE_SAVED_RETURN, false,
         IDC_MODE_SAVED_RETURN, nullptr},
        {"Alt+N chooses journal mode again", "click 1031\nkey Alt+N\n", IDC_MODE_JOURNAL, false, IDC_MODE_JOURNAL,
         nullptr},
        {"a plain letter on a radio button is its mnemonic", "key P\n", IDC_MODE_SAVED_RETURN, false,
         IDC_MODE_SAVED_RETURN, nullptr},
        {"a plain letter in an edit is typing, no mnemonic", "key E on 1014\n", IDC_START_MONTH, false,
         IDC_MODE_JOURNAL, nullptr},
        {"locked months: Alt+S goes on to the next tab stop", "click 1031\nkey Alt+S\n", IDC_OUTPUT_PATH, true,
         IDC_MODE_SAVED_RETURN, nullptr},
        {"Alt+D clicks the browse button", "key Alt+D\nsave cancel\n", IDC_RUN, false, IDC_MODE_JOURNAL,
         "savefile"},
        {"Down chooses the next radio button", "key Down\n", IDC_MODE_SAVED_RETURN, false, IDC_MODE_SAVED_RETURN,
         nullptr},
        {"Up goes round the radio group", "key Up\n", IDC_MODE_SAVED_RETURN, false, IDC_MODE_SAVED_RETURN, nullptr},
        {"arrows in an edit stay there", "key Right on 1016\n", IDC_END_MONTH, false, IDC_MODE_JOURNAL, nullptr},
        {"Shift+Tab goes back to the radio group", "key Shift+Tab on 1014\n", IDC_MODE_JOURNAL, false,
         IDC_MODE_JOURNAL, nullptr},
        {"Space on the radio button chooses it", "key Space on 1031\n", IDC_MODE_SAVED_RETURN, false,
         IDC_MODE_SAVED_RETURN, nullptr},
        {"Space on the browse button clicks it", "key Space on 1009\nsave cancel\n", IDC_RUN, false,
         IDC_MODE_JOURNAL, "savefile"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Run(c.answers);
        ASSERT_GE(m_snapshots.size(), 2u);
        Snapshot& last = m_snapshots.back();
        EXPECT_EQ(last.focus, c.focus);
        EXPECT_EQ(last.focusAllSelected, c.allSelected);
        EXPECT_TRUE(last.checked[c.checked]);
        // A mode chosen by a key brings its months with it.
        EXPECT_EQ(last.texts[IDC_START_MONTH], c.checked == IDC_MODE_SAVED_RETURN ? "7" : "4");
        auto transcript = Transcript();
        const std::string first = transcript.size() > 1 ? transcript[1]["event"] : "";
        EXPECT_EQ(first, c.event != nullptr ? c.event : "note");
    }
}

TEST_F(ConditionDialogTest, DataLabelsHaveNoMnemonic)
{
    // "B" after the '&' of a company name is no key that moves the focus.
    m_dialog.m_strCompanyName = "A&B";
    // The company name is shown as given, & included, and Alt+B leaves the focus on the start
    // month.
    Run("key Alt+B on 1014\n");
    ASSERT_EQ(m_snapshots.size(), 2u);
    EXPECT_EQ(m_snapshots[1].texts[IDC_COMPANY_NAME], "A&B");
    EXPECT_EQ(m_snapshots[1].focus, IDC_START_MONTH);
}

// Enter on either radio button runs the same checks as the run button without choosing that
// button's mode. Enter on 1031 still gives mode 0.
TEST_F(ConditionDialogTest, EnterOnARadioButtonRunsTheChecks)
{
    // The default path "*.xml" fails the character check: the dialog stays.
    EXPECT_EQ(Run("key Enter on 1029\n"), ConditionDialog::kCancel);
    auto messages = MessageTexts();
    // First the invalid-character box, then the cancel box once the answers run out.
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0], kInvalidCharacter);
    EXPECT_EQ(messages[1], kCancelMessage);
    EXPECT_EQ(m_snapshots.at(1).focus, IDC_OUTPUT_PATH);

    EXPECT_EQ(Run("set 1008 C:\\out\\r.xml\nkey Enter on 1031\n"), ConditionDialog::kRun);
    EXPECT_EQ(m_dialog.GetRunConditions().nMode, 0);
}

// The cancel button, Escape and used-up answers all end the same way: one information box with the
// cancel message and a close result of "1006".
TEST_F(ConditionDialogTest, Cancel)
{
    for (const char* answers : {"click 1006\n", "key Escape\n", ""}) {
        SCOPED_TRACE(answers);
        EXPECT_EQ(Run(answers), ConditionDialog::kCancel);
        const auto boxes = Events("messagebox");
        ASSERT_EQ(boxes.size(), 1u);
        auto box = boxes[0];
        EXPECT_EQ(box["text"], kCancelMessage);
        EXPECT_EQ(box["icon"], "information");
        auto closes = Events("dialog-close");
        ASSERT_EQ(closes.size(), 1u);
        EXPECT_EQ(closes[0]["result"], "1006");
    }
}

TEST_F(ConditionDialogTest, Browse)
{
    struct Case {
        const char* name;
        std::string typed;    // UTF-8
        std::string answer;   // the save line
        std::string folder;   // UTF-8
        std::string fileName;
        std::string result;   // the output path afterwards (UTF-8)
    };
    const Case cases[] = {
        {"chosen path", "C:\\out\\tax.xml", "save C:\\new\\b.xml", "C:\\out\\", "tax.xml", "C:\\new\\b.xml"},
        {"cancelled", "C:\\out\\tax.xml", "save cancel", "C:\\out\\", "tax.xml", "C:\\out\\tax.xml"},
        {"no backslash: split at the colon", "D:x.xml", "", "D:", "x.xml", "D:x.xml"},
        {"neither", "x.xml", "", "", "x.xml", "x.xml"},
        {"double-byte folder", U8(u8"C:\\表\\申告.xml"), U8(u8"save C:\\表\\別.xml"), U8(u8"C:\\表\\"),
         U8(u8"申告.xml"), U8(u8"C:\\表\\別.xml")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Run("set 1008 " + c.typed + "\nclick 1009\n" + c.answer + "\n");
        const auto dialogs = Events("savefile");
        ASSERT_EQ(dialogs.size(), 1u);
        auto request = dialogs[0];
        EXPECT_EQ(request["initialFolder"], c.folder);
        EXPECT_EQ(request["fileName"], c.fileName);
        EXPECT_EQ(request["title"], U8(u8"保存ファイルを指定"));
        EXPECT_EQ(request["defaultExtension"], "XML");
        EXPECT_EQ(request["filter"], "Xml Files (*.xml)|*.xml||");
        EXPECT_EQ(request["flags"], std::to_string(platform::OFN_HIDEREADONLY | platform::OFN_NOCHANGEDIR |
                                                   platform::OFN_PATHMUSTEXIST | platform::OFN_FILEMUSTEXIST));
        EXPECT_EQ(request["owner"], "130");
        // Snapshot 2 follows the click. The focus lands on the run button whether a file was
        // chosen or not.
        const Snapshot& after = m_snapshots.at(2);
        EXPECT_EQ(after.focus, IDC_RUN);
        EXPECT_EQ(cp932::ToUtf8(after.texts.at(IDC_OUTPUT_PATH)).value(), c.result);
    }
}

// Each case puts its path in 1008 and presses F12, then gives the replies to any yes/no question.
// Result 1005 means the run went ahead, and 1006 that the dialog stayed until the answers ran out.
// A folder name of 100 kanji makes the creation fail, and C:\new must not be left behind.
TEST_F(ConditionDialogTest, OutputPathValidation)
{
    fs::create_directories(HostC("out/dir"));
    fs::create_directories(HostC(U8(u8"表")));
    testsupport::WriteFile(HostC("out/exists.xml"), "old");
    std::string longKanji;
    for (int i = 0; i < 100; ++i) {
        longKanji += U8(u8"漢");
    }
    struct Case {
        const char* name;
        std::string path;       // UTF-8
        std::string answers;    // replies to the questions
        std::vector<std::string> messages;
        int result;
        const char* created;    // host folder below C: that must exist afterwards, or null
        const char* absent;     // host folder below C: that must not exist, or null
    };
    const Case cases[] = {
        {"empty", "", "", {kEmptyPath}, 1006, nullptr, nullptr},
        {"default with *.xml", "C:\\out\\*.xml", "", {kInvalidCharacter}, 1006, nullptr, nullptr},
        {"asterisk after the colon", "C:*.xml", "", {kInvalidCharacter}, 1006, nullptr, nullptr},
        {"doubled backslash", "C:\\out\\\\x.xml", "", {kInvalidCharacter}, 1006, nullptr, nullptr},
        {"no drive letter", "1:\\x.xml", "", {kInvalidDrive}, 1006, nullptr, nullptr},
        {"optical drive", "D:\\x.xml", "", {kInvalidDrive}, 1006, nullptr, nullptr},
        {"RAM disk", "R:\\x.xml", "", {kInvalidDrive}, 1006, nullptr, nullptr},
        {"share ending after its name", "\\\\nas\\tax", "", {kInvalidDrive}, 1006, nullptr, nullptr},
        {"unreachable share", "\\\\nas\\gone\\x.xml", "", {kInvalidDrive}, 1006, nullptr, nullptr},
        {"readable share", "\\\\nas\\tax\\x.xml", "", {}, 1005, nullptr, nullptr},
        {"empty file name", "C:\\out\\", "", {kNoFileName}, 1006, nullptr, nullptr},
        {"missing folder created", "C:\\new\\sub\\x.xml", "answer yes", {kCreateFolder}, 1005, "new/sub", nullptr},
        {"missing folder declined", "C:\\new\\x.xml", "answer no", {kCreateFolder}, 1006, nullptr, "new"},
        {"failed creation rolls back", "C:\\new\\" + longKanji + "\\x.xml", "answer yes",
         {kCreateFolder, kCreateFailed}, 1006, nullptr, "new"},
        {"drive without root", "Q:\\x.xml", "answer yes", {kCreateFolder, kCreateFailed}, 1006, nullptr, nullptr},
        {"existing directory", "C:\\out\\dir", "", {kNoFileName}, 1006, nullptr, nullptr},
        {"existing file overwritten", "C:\\out\\exists.xml", "answer yes", {kOverwrite}, 1005, nullptr, nullptr},
        {"existing file kept", "C:\\out\\exists.xml", "answer no", {kOverwrite}, 1006, nullptr, nullptr},
        {"folder name with 0x5C as second byte", U8(u8"C:\\表\\x.xml"), "", {}, 1005, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts each case without C:\new, so the created and absent checks see only this case's
        // folders.
        fs::remove_all(HostC("new"));
        const int result = Run("set 1008 " + c.path + "\nkey F12\n" + c.answers + "\n");
        auto messages = MessageTexts();
        // Here the trailing cancel box comes from the used-up answers and is removed before the
        // messages are compared.
        if (c.result == 1006) {
            // The cancel message at the end comes from the used-up answers.
            ASSERT_FALSE(messages.empty());
            EXPECT_EQ(messages.back(), kCancelMessage);
            messages.pop_back();
            // Focus and selection on the output path after the failed run action.
            EXPECT_EQ(m_snapshots.at(2).focus, IDC_OUTPUT_PATH);
            EXPECT_TRUE(m_snapshots.at(2).focusAllSelected);
        }
        EXPECT_EQ(messages, c.messages);
        EXPECT_EQ(result, c.result);
        for (auto& box : Events("messagebox")) {
            EXPECT_EQ(box["caption"], U8(u8"消費税"));
            EXPECT_EQ(box["owner"], "130");
        }
        if (c.created != nullptr) {
            EXPECT_TRUE(fs::is_directory(HostC(c.created)));
        }
        if (c.absent != nullptr) {
            EXPECT_FALSE(fs::exists(HostC(c.absent)));
        }
    }
    EXPECT_EQ(testsupport::ReadFile(HostC("out/exists.xml")), "old");  // validation never writes
}

TEST_F(ConditionDialogTest, PathsThatCannotBeWrittenAsNamedAreRefused)
{
    // A path chosen in the save-file dialog longer than a Windows path area.
    EXPECT_EQ(Run("click 1009\nsave C:\\" + std::string(300, 'a') + ".xml\nkey F12\n"), ConditionDialog::kCancel);
    // Both cases give the check's box followed by the cancel box from the used-up answers, hence
    // two messages.
    auto messages = MessageTexts();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0], U8(u8"データの出力先が長すぎます。\n\n出力先を再入力してください。"));

    // A stored path whose bytes are no code page 932 text.
    WriteSettingsLine("USR01/3/12:0/4/3/C:\\bad\x81.xml\n");
    EXPECT_EQ(Run("key F12\n"), ConditionDialog::kCancel);
    messages = MessageTexts();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0], kInvalidCharacter);
}

TEST_F(ConditionDialogTest, SettingsThroughTheEngineFolder)
{
    // The settings file holds another user's line before the fixture's line. Only the USR01/3/12
    // line supplies months 5 and 7.
    WriteSettingsLine("OTHER/1/1:0/4/3/C:\\o.xml\nUSR01/3/12:0/5/7/C:\\out\\stored.xml\n");
    EXPECT_EQ(Run("set 1008 C:\\out\\chosen.xml\nkey F12\n"), ConditionDialog::kRun);
    const RunConditions conditions = m_dialog.GetRunConditions();
    EXPECT_EQ(conditions.nStartMonth, 5);
    EXPECT_EQ(conditions.nEndMonth, 7);

    // A launched run keeps the stored path.
    EXPECT_EQ(m_dialog.WriteSettings(conditions.nStartMonth, conditions.nEndMonth, nullptr, conditions.nMode), 1);
    EXPECT_EQ(testsupport::ReadFile(HostC("settings/TaxBridgePlus.env")),
              "OTHER/1/1:0/4/3/C:\\o.xml\nUSR01/3/12:0/5/7/C:\\out\\stored.xml\n");
    // Given a path, only the matching line is rewritten, to mode 0, months 4 and 3 and the new
    // path. The OTHER line stays first and unchanged.
    EXPECT_EQ(m_dialog.WriteSettings(4, 3, conditions.strOutputPath.c_str(), 0), 1);
    EXPECT_EQ(testsupport::ReadFile(HostC("settings/TaxBridgePlus.env")),
              "OTHER/1/1:0/4/3/C:\\o.xml\nUSR01/3/12:0/4/3/C:\\out\\chosen.xml\n");

    // A missing settings folder is created.
    m_ledger.SetSetting("settings_folder", "C:\\deep\\settings\\");
    // With the settings folder pointed at a missing C:\deep\settings\, WriteSettings creates the
    // folder and starts a file holding just this user's line.
    EXPECT_EQ(m_dialog.WriteSettings(4, 3, "C:\\x.xml", 0), 1);
    EXPECT_EQ(testsupport::ReadFile(HostC("deep/settings/TaxBridgePlus.env")), "USR01/3/12:0/4/3/C:\\x.xml\n");
}

}  // namespace
