// The same answers file played by the memory window system and by the Qt
// window system on real widgets gives the same run: the same transcript,
// the same result and the same controls after every action that leaves the
// dialog open.
#include <map>
#include <memory>

#include <QtTest>

#include "platform/memory/MemoryWindowSystem.h"
#include "resources/ControlIds.h"
#include "tests/qt/QtTestSupport.h"

namespace {

// The dialog's controls at one moment.
struct Snapshot {
    // Keyed by control id, so two snapshots compare equal only when they hold the same ids with
    // the same values; Take fills each map from a fixed list of ids.
    std::map<int, std::string> texts;
    std::map<int, bool> enabled;
    std::map<int, bool> checked;
    int focus = 0;
    bool focusAllSelected = false;
    // The defaulted comparison checks every member in turn, maps included, so one comparison gives
    // the verdict for a whole action.
    bool operator==(const Snapshot& other) const = default;
};

// Reads the state only through the DialogWindow interface, so the same function serves the memory
// window and the Qt window. allSelected comes from the caller, who asks the concrete window
// whether the focused control's text is wholly selected.
Snapshot Take(const platform::DialogWindow& window, bool allSelected)
{
    Snapshot snapshot;
    for (int id : {IDC_START_MONTH, IDC_END_MONTH, IDC_OUTPUT_PATH, IDC_OUTPUT_GROUP}) {
        snapshot.texts[id] = window.GetText(id);
    }
    // Enabled state is kept for the edits and browse button that can be locked, and for both radio
    // buttons, so a difference in which controls are usable shows up even when the texts agree.
    for (int id : {IDC_START_MONTH, IDC_END_MONTH, IDC_OUTPUT_PATH, IDC_BROWSE, IDC_MODE_JOURNAL,
                   IDC_MODE_SAVED_RETURN}) {
        snapshot.enabled[id] = window.IsControlEnabled(id);
    }
    for (int id : {IDC_MODE_JOURNAL, IDC_MODE_SAVED_RETURN}) {
        snapshot.checked[id] = window.GetCheck(id);
    }
    // A control id compared as a number, so focus landing on a different control breaks parity
    // even when nothing else changed.
    snapshot.focus = window.GetFocus();
    snapshot.focusAllSelected = allSelected;
    return snapshot;
}

// Everything one run of the dialog leaves behind: the value DoModal returned, the conditions read
// back afterwards, one snapshot per action that left the dialog open, and the transcript entries
// written during the run.
struct Outcome {
    int result = 0;
    RunConditions conditions;
    std::vector<Snapshot> snapshots;
    std::vector<testsupport::TranscriptEntry> transcript;
};

// Flattens an entry into "key=value " pairs in the entry's own iteration order, so QCOMPARE can
// print both sides as text when two entries differ.
QString Describe(const testsupport::TranscriptEntry& entry)
{
    QString text;
    for (const auto& [key, value] : entry) {
        text += QString::fromStdString(key + "=" + value + " ");
    }
    return text;
}

}  // namespace

class AnswersParityQtTest : public QObject {
    Q_OBJECT

private:
    // Made fresh in init and dropped in cleanup, so each data row starts from a new world.
    std::unique_ptr<qttest::DialogWorld> m_world;

    // Plays the answers on the in-memory window system, which is installed only for the modal run
    // and then swapped back for whatever was installed before.
    Outcome RunMemory(const std::string& answers)
    {
        Outcome outcome;
        // Cleared first, so the transcript read at the end holds only this run's entries.
        m_world->ClearTranscript();
        auto windowSystem =
            std::make_unique<platform::MemoryWindowSystem>(platform::AnswersFile::Parse(answers, "answers.txt"));
        // The observer captures outcome by reference and is called during DoModal, while outcome
        // is alive. It pushes a snapshot only while the window has not ended, so the action that
        // closes the dialog adds none.
        windowSystem->SetActionObserver([&](const platform::MemoryDialogWindow& window, const platform::AnswerAction*) {
            if (!window.Ended()) {
                outcome.snapshots.push_back(Take(window, window.IsAllSelected(window.GetFocus())));
            }
        });
        // InstallWindowSystem hands back the system it replaces; that system is kept so it can be
        // reinstalled once the dialog returns.
        auto previous = platform::InstallWindowSystem(std::move(windowSystem));
        ConditionDialog dialog;
        // Both runs set up the dialog with the same test company, so they start from the same
        // data.
        qttest::SetUpTestCompany(dialog);
        outcome.result = dialog.DoModal();
        outcome.conditions = dialog.GetRunConditions();
        platform::InstallWindowSystem(std::move(previous));
        // Read after the dialog has returned and the previous system is back, so the transcript is
        // complete.
        outcome.transcript = m_world->Transcript();
        return outcome;
    }

    // The Qt counterpart of RunMemory. The window system comes from m_world, which holds it, so
    // nothing is installed or restored here.
    Outcome RunQt(const std::string& answers)
    {
        Outcome outcome;
        m_world->ClearTranscript();
        platform::qt::QtWindowSystem& windowSystem = m_world->UseQtAnswers(answers);
        // Same filter as the memory observer, so both sides take one snapshot for each action that
        // leaves the dialog open, and their counts can be compared.
        windowSystem.SetActionObserver([&](platform::qt::QtDialogWindow& window, const platform::AnswerAction*) {
            if (!window.Ended()) {
                outcome.snapshots.push_back(Take(window, window.IsAllSelected(window.GetFocus())));
            }
        });
        ConditionDialog dialog;
        qttest::SetUpTestCompany(dialog);
        outcome.result = dialog.DoModal();
        outcome.conditions = dialog.GetRunConditions();
        outcome.transcript = m_world->Transcript();
        return outcome;
    }

private slots:
    void init() { m_world = std::make_unique<qttest::DialogWorld>(); }
    void cleanup() { m_world.reset(); }

    // Each row is one answers file, one action per line (set, key, click, save, answer). The rows
    // cover wrong input, stray lines and keyboard paths, and both systems must agree on every one.
    void sameRunAsTheMemoryWindowSystem_data()
    {
        QTest::addColumn<QString>("answers");
        QTest::newRow("wrong range, corrected, run")
            << "set 1014 3\nset 1016 4\nkey F12\nset 1014 4\nset 1016 3\nset 1008 C:\\out\\tax.xml\nkey F12\n";
        QTest::newRow("Enter walks the fields, Escape cancels")
            << "key Enter on 1014\nkey Enter\nkey Enter\nkey Escape\n";
        QTest::newRow("saved-return mode locks the months")
            << "click 1031\nset 1014 5\nclick 1029\nkey Tab\nkey Shift+Tab\nkey Escape\n";
        QTest::newRow("refused characters are noted") << "set 1014 a12b\nset 1016 123\nkey Escape\n";
        QTest::newRow("used-up answers end with Escape") << "set 1014 4\n";
        QTest::newRow("browse and save, then run") << "click 1009\nsave C:\\out\\chosen.xml\nkey F12\n";
        QTest::newRow("browse by Enter, cancelled") << "key Enter on 1009\nsave cancel\nkey Escape\n";
        QTest::newRow("existing file: overwrite refused, then accepted")
            << "set 1008 C:\\settings\\TaxBridgePlus.env\nkey F12\nanswer no\nkey F12\nanswer yes\n";
        QTest::newRow("an answer the box lacks takes the default")
            << "set 1014 0\nkey F12\nanswer yes\nkey Escape\n";
        // Lines that cannot apply are still expected to leave the same transcript and snapshots on
        // both systems.
        QTest::newRow("stray and impossible lines are noted")
            << "answer no\nsave C:\\x.xml\nclick 1032\nclick 9999\nkey Enter on 1000\nkey Escape\n";
        QTest::newRow("Enter on a radio button runs the checks") << "key Enter on 1029\nkey Escape\n";
        QTest::newRow("mnemonics focus the months, then typed over")
            << "key Alt+S\nkey Alt+E\nset 1016 2\nkey Alt+O\nkey Escape\n";
        QTest::newRow("a mode key and F12 at once") << "set 1008 C:\\out\\m.xml\nkey Alt+P\nkey F12\n";
        QTest::newRow("arrows and Space in the radio group")
            << "key Down\nkey Up\nkey Space on 1031\nkey Right on 1014\nkey Shift+Tab\nkey Escape\n";
        QTest::newRow("a plain letter on a button is its mnemonic") << "key Tab on 1008\nkey D\nsave cancel\nkey Escape\n";
    }

    void sameRunAsTheMemoryWindowSystem()
    {
        QFETCH(QString, answers);
        // Written before both runs, so the memory dialog and the Qt dialog load the same starting
        // months and path.
        m_world->WriteSettingsLine("USR01/3/12:0/4/3/C:\\out\\*.xml\n");
        const Outcome memory = RunMemory(answers.toStdString());
        const Outcome qt = RunQt(answers.toStdString());
        QCOMPARE(qt.result, memory.result);
        QCOMPARE(qt.conditions.nStartMonth, memory.conditions.nStartMonth);
        QCOMPARE(qt.conditions.nEndMonth, memory.conditions.nEndMonth);
        QCOMPARE(qt.conditions.strOutputPath, memory.conditions.strOutputPath);
        QCOMPARE(qt.conditions.nMode, memory.conditions.nMode);
        // Sizes are compared first. A failing QCOMPARE returns from the test, so the loop never
        // indexes past the shorter transcript.
        QCOMPARE(qt.transcript.size(), memory.transcript.size());
        for (std::size_t i = 0; i < qt.transcript.size(); ++i) {
            QCOMPARE(Describe(qt.transcript[i]), Describe(memory.transcript[i]));
        }
        // As with the transcript, the size check guards the indexing below.
        QCOMPARE(qt.snapshots.size(), memory.snapshots.size());
        for (std::size_t i = 0; i < qt.snapshots.size(); ++i) {
            // QVERIFY2 prints no Snapshot, so the message names the action index and the focus and
            // selection of both sides.
            const QByteArray where = QStringLiteral("after action %1: focus %2/%3, selected %4/%5")
                                         .arg(i)
                                         .arg(qt.snapshots[i].focus)
                                         .arg(memory.snapshots[i].focus)
                                         .arg(qt.snapshots[i].focusAllSelected)
                                         .arg(memory.snapshots[i].focusAllSelected)
                                         .toUtf8();
            QVERIFY2(qt.snapshots[i] == memory.snapshots[i], where.constData());
        }
    }
};

// QTEST_MAIN supplies main. The moc include is needed because the Q_OBJECT class is declared in
// this .cpp file.
QTEST_MAIN(AnswersParityQtTest)
#include "AnswersParityQtTest.moc"
