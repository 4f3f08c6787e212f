// The condition dialog on real Qt widgets: the test types, clicks and
// presses keys on the widgets while the dialog's modal loop runs, and reads
// what the widgets show.
#include <memory>

#include <QFontDatabase>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include "platform/qt/Cp932Validator.h"
#include "platform/qt/DialogUnits.h"
#include "platform/qt/QtDialog.h"
#include "resources/ControlIds.h"
#include "resources/DialogTemplates.h"
#include "tests/qt/QtTestSupport.h"

using platform::qt::QtDialogWindow;
using qttest::Sjis;

namespace {

// The box shown when the month range is refused; it is compared whole, line breaks included.
const QString kMonthMessage = QStringLiteral("集計期間に誤りがあります。\n\n集計期間を設定しなおしてください。");
// The box that each way of cancelling in cancelWays must raise.
const QString kCancelMessage = QStringLiteral("｢消費税｣の集計を中止します。");

// qobject_cast yields null when the control is not a QLineEdit, so callers use this only for the
// month and path edits.
QLineEdit* Edit(QtDialogWindow& window, int id)
{
    return qobject_cast<QLineEdit*>(window.Widget(id));
}

// What a user does to replace the text of an edit: click, select, type.
void TypeInto(QtDialogWindow& window, int id, const QString& text)
{
    QLineEdit* edit = Edit(window, id);
    QTest::mouseClick(edit, Qt::LeftButton);
    // Ctrl+A selects the whole text, so the typed characters replace it instead of being inserted
    // where the click placed the cursor.
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    // Typed one key at a time, so the edit's validator sees each character as it would a user's
    // key.
    QTest::keyClicks(edit, text);
}

// Sends the key to the control that has the focus, or to the dialog itself when GetFocus returns
// 0.
void PressOnFocus(QtDialogWindow& window, Qt::Key key)
{
    const int focus = window.GetFocus();
    QTest::keyClick(focus != 0 ? window.Widget(focus) : static_cast<QWidget*>(window.Dialog()), key);
}

}  // namespace

class ConditionDialogQtTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<qttest::DialogWorld> m_world;
    // Built in each init after the world, and destroyed before it in cleanup.
    std::unique_ptr<ConditionDialog> m_dialog;

    // RunScripted runs the dialog modally on the world's Qt window system and plays the script
    // inside the modal loop; the returned value is the dialog's result.
    int Run(const std::function<void(QtDialogWindow&)>& script)
    {
        return qttest::RunScripted(m_world->UseQt(), *m_dialog, script);
    }

private slots:
    void init()
    {
        m_world = std::make_unique<qttest::DialogWorld>();
        m_dialog = std::make_unique<ConditionDialog>();
        qttest::SetUpTestCompany(*m_dialog);
    }

    void cleanup()
    {
        m_dialog.reset();
        m_world.reset();
    }

    // Each row gives the two months to type and the field expected to take the focus after the
    // refusal.
    void wrongRangeKeepsTheDialogOpen_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<int>("field");
        QTest::newRow("3 to 4 crosses the period's end: the end month") << "3" << "4" << int(IDC_END_MONTH);
        QTest::newRow("10 to 5 ends before it starts: the end month") << "10" << "5" << int(IDC_END_MONTH);
        QTest::newRow("start month 0: the start month") << "0" << "3" << int(IDC_START_MONTH);
        QTest::newRow("end month 13: the end month") << "4" << "13" << int(IDC_END_MONTH);
    }

    void wrongRangeKeepsTheDialogOpen()
    {
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(int, field);
        QStringList messages;
        bool open = false;
        int focus = 0;
        bool selected = false;
        // The open dialog is read inside the script, because once the script returns the dialog is
        // ended.
        const int result = Run([&](QtDialogWindow& window) {
            TypeInto(window, IDC_START_MONTH, start);
            TypeInto(window, IDC_END_MONTH, end);
            // Armed before F12, because the box that F12 raises is modal and would otherwise wait
            // for a click; its text is collected in messages.
            qttest::AnswerNextMessageBox(QStringLiteral("OK"), &messages);
            QTest::keyClick(window.Widget(IDC_END_MONTH), Qt::Key_F12);
            open = !window.Ended();
            focus = window.GetFocus();
            selected = window.IsAllSelected(focus);
        });
        QCOMPARE(messages, QStringList{kMonthMessage});
        QVERIFY(open);
        // After the refusal the offending field holds the focus with its whole text selected,
        // ready to be typed over.
        QCOMPARE(focus, field);
        QVERIFY(selected);
        QCOMPARE(result, int(ConditionDialog::kCancel));  // closed by the test afterwards
    }

    // Five to two is accepted: no box appears, the result is kRun and GetRunConditions returns
    // exactly what was typed. The box answer is armed anyway, so an unexpected box is answered and
    // recorded instead of blocking, and the empty list shows that none came.
    void acceptedRangeEndsWithRun()
    {
        QStringList messages;
        const int result = Run([&](QtDialogWindow& window) {
            TypeInto(window, IDC_START_MONTH, QStringLiteral("5"));
            TypeInto(window, IDC_END_MONTH, QStringLiteral("2"));
            TypeInto(window, IDC_OUTPUT_PATH, QStringLiteral("C:\\out\\tax.xml"));
            qttest::AnswerNextMessageBox(QStringLiteral("OK"), &messages);
            QTest::keyClick(window.Widget(IDC_OUTPUT_PATH), Qt::Key_F12);
        });
        QCOMPARE(result, int(ConditionDialog::kRun));
        QVERIFY(messages.isEmpty());
        const RunConditions conditions = m_dialog->GetRunConditions();
        QCOMPARE(conditions.nStartMonth, 5);
        QCOMPARE(conditions.nEndMonth, 2);
        QCOMPARE(QString::fromStdString(conditions.strOutputPath), QStringLiteral("C:\\out\\tax.xml"));
    }

    // Each list holds the focus after each successive Enter; the free path and the prescribed path
    // follow different chains.
    void enterFollowsTheKeyTable_data()
    {
        QTest::addColumn<bool>("prescribed");
        QTest::addColumn<QList<int>>("focusAfterEachEnter");
        QTest::newRow("free path: start, end, path, browse")
            << false << QList<int>{IDC_END_MONTH, IDC_OUTPUT_PATH, IDC_BROWSE};
        QTest::newRow("prescribed path: from the end month to run")
            << true << QList<int>{IDC_END_MONTH, IDC_RUN};
    }

    void enterFollowsTheKeyTable()
    {
        QFETCH(bool, prescribed);
        QFETCH(QList<int>, focusAfterEachEnter);
        // A launch output path set before the run makes the path prescribed. The path edit and
        // browse button are then disabled, so Enter from the end month goes to the run button.
        if (prescribed) {
            m_dialog->m_strLaunchOutputPath = "C:\\out\\given.xml";
        }
        QList<int> focus;
        QList<bool> selected;
        Run([&](QtDialogWindow& window) {
            window.Widget(IDC_START_MONTH)->setFocus();
            // Enter is pressed exactly as many times as the row lists focus ids, each time on
            // whatever holds the focus at that moment.
            for (int i = 0; i < focusAfterEachEnter.size(); ++i) {
                PressOnFocus(window, Qt::Key_Return);
                focus.push_back(window.GetFocus());
                selected.push_back(window.IsAllSelected(window.GetFocus()));
            }
        });
        QCOMPARE(focus, focusAfterEachEnter);
        // The month and path edits come with their whole text selected.
        for (int i = 0; i < focus.size(); ++i) {
            const bool edit = focus[i] == IDC_END_MONTH || focus[i] == IDC_OUTPUT_PATH;
            QCOMPARE(selected[i], edit);
        }
    }

    // Each row pairs a letter pressed with Alt with the field its label leads to.
    void mnemonicsFocusTheirField_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("field");
        QTest::newRow("Alt+S: the start month") << int(Qt::Key_S) << int(IDC_START_MONTH);
        QTest::newRow("Alt+E: the end month") << int(Qt::Key_E) << int(IDC_END_MONTH);
        QTest::newRow("Alt+O: the output path") << int(Qt::Key_O) << int(IDC_OUTPUT_PATH);
    }

    void mnemonicsFocusTheirField()
    {
        QFETCH(int, key);
        QFETCH(int, field);
        int focus = 0;
        QString typedPath;
        Run([&](QtDialogWindow& window) {
            // The Alt key goes to the control that has the focus when the dialog opens, so the
            // mnemonic must work from there.
            QTest::keyClick(window.Widget(window.GetFocus()), static_cast<Qt::Key>(key), Qt::AltModifier);
            focus = window.GetFocus();
            // What the user types next replaces the field's whole text.
            QTest::keyClicks(window.Widget(focus), QStringLiteral("3"));
            // The path is read in every row: only the Alt+O row may change it, and the others must
            // leave the loaded path untouched.
            typedPath = Edit(window, IDC_OUTPUT_PATH)->text();
        });
        QCOMPARE(focus, field);
        QCOMPARE(typedPath, field == IDC_OUTPUT_PATH ? QStringLiteral("3") : QStringLiteral("C:\\out\\*.xml"));
    }

    void modeKeyActsBeforeTheNextKey()
    {
        // Alt+P and F12 at once: the report is made in saved-return mode.
        QStringList messages;
        // F12 goes to whatever has the focus after Alt+P, so the mode switch must already have
        // taken effect when the run starts; nMode 1 is what the run then records.
        const int result = Run([&](QtDialogWindow& window) {
            TypeInto(window, IDC_OUTPUT_PATH, QStringLiteral("C:\\out\\tax.xml"));
            QTest::keyClick(window.Widget(IDC_OUTPUT_PATH), Qt::Key_P, Qt::AltModifier);
            qttest::AnswerNextMessageBox(QStringLiteral("OK"), &messages);
            QTest::keyClick(window.Widget(window.GetFocus()), Qt::Key_F12);
        });
        QCOMPARE(result, int(ConditionDialog::kRun));
        QVERIFY(messages.isEmpty());
        QCOMPARE(m_dialog->GetRunConditions().nMode, 1);
    }

    // Clicks saved-return, then presses Alt+N and Alt+S and types 5. The 5 must survive in the
    // start month, and the mode must end at 0.
    void monthsTypedRightAfterAModeKeyStay()
    {
        QString start;
        Run([&](QtDialogWindow& window) {
            // The click lands at (6, 6) near the button's top-left corner, not at its centre.
            QTest::mouseClick(window.Widget(IDC_MODE_SAVED_RETURN), Qt::LeftButton, {}, QPoint(6, 6));
            QTest::keyClick(window.Widget(window.GetFocus()), Qt::Key_N, Qt::AltModifier);
            QTest::keyClick(window.Widget(window.GetFocus()), Qt::Key_S, Qt::AltModifier);
            QTest::keyClicks(window.Widget(window.GetFocus()), QStringLiteral("5"));
            QTest::qWait(300);  // longer than any animated click
            // Read only after the wait, so a late refill of the months by the mode switch would
            // already have overwritten the 5 and failed the check.
            start = Edit(window, IDC_START_MONTH)->text();
        });
        QCOMPARE(start, QStringLiteral("5"));
        QCOMPARE(m_dialog->m_nMode, 0);
    }

    // A company name with an ampersand must be shown as it is and must create no mnemonic: Alt+B
    // pressed with the focus on the start month leaves the focus there.
    void dataLabelsShowTheirAmpersand()
    {
        m_dialog->m_strCompanyName = "A&B";
        QString shown;
        bool buddy = true;
        int focus = 0;
        Run([&](QtDialogWindow& window) {
            auto* label = qobject_cast<QLabel*>(window.Widget(IDC_COMPANY_NAME));
            shown = label->text();
            buddy = label->buddy() != nullptr;
            window.SetFocus(IDC_START_MONTH);
            QTest::keyClick(window.Widget(IDC_START_MONTH), Qt::Key_B, Qt::AltModifier);
            focus = window.GetFocus();
        });
        QCOMPARE(shown, QStringLiteral("A&B"));
        QVERIFY(!buddy);  // without a buddy a label draws '&' as it is
        QCOMPARE(focus, int(IDC_START_MONTH));
    }

    // Types 6 in journal mode, switches to saved-return and then back, and records the months,
    // their enabled state and the saved-return check after each click.
    void radioButtonsSwapTheMonths()
    {
        struct State {
            QString start, end;
            bool monthsEnabled;
            bool savedReturnChecked;
        };
        QList<State> states;
        Run([&](QtDialogWindow& window) {
            auto record = [&] {
                states.push_back({Edit(window, IDC_START_MONTH)->text(), Edit(window, IDC_END_MONTH)->text(),
                                  window.Widget(IDC_START_MONTH)->isEnabled() &&
                                      window.Widget(IDC_END_MONTH)->isEnabled(),
                                  qobject_cast<QRadioButton*>(window.Widget(IDC_MODE_SAVED_RETURN))->isChecked()});
            };
            TypeInto(window, IDC_START_MONTH, QStringLiteral("6"));
            QTest::mouseClick(window.Widget(IDC_MODE_SAVED_RETURN), Qt::LeftButton, {}, QPoint(6, 6));
            record();
            QTest::mouseClick(window.Widget(IDC_MODE_JOURNAL), Qt::LeftButton, {}, QPoint(6, 6));
            record();
        });
        QCOMPARE(states.size(), 2);
        // Saved-return mode shows the saved return's months, locked.
        QCOMPARE(states[0].start, QStringLiteral("7"));
        QCOMPARE(states[0].end, QStringLiteral("9"));
        QVERIFY(!states[0].monthsEnabled);
        QVERIFY(states[0].savedReturnChecked);
        // Back in journal mode the loaded months return; the typed 6 is gone.
        QCOMPARE(states[1].start, QStringLiteral("4"));
        QCOMPARE(states[1].end, QStringLiteral("3"));
        QVERIFY(states[1].monthsEnabled);
        QVERIFY(!states[1].savedReturnChecked);
        QCOMPARE(m_dialog->m_nMode, 0);
    }

    // With a launch output path, the output group title and the path are shown, but the path edit
    // and the browse button are disabled.
    void prescribedPathLocksTheOutputControls()
    {
        m_dialog->m_strLaunchOutputPath = "C:\\out\\given.xml";
        QString group, path;
        bool editEnabled = true, browseEnabled = true;
        Run([&](QtDialogWindow& window) {
            group = qobject_cast<QGroupBox*>(window.Widget(IDC_OUTPUT_GROUP))->title();
            path = Edit(window, IDC_OUTPUT_PATH)->text();
            editEnabled = window.Widget(IDC_OUTPUT_PATH)->isEnabled();
            browseEnabled = window.Widget(IDC_BROWSE)->isEnabled();
        });
        QCOMPARE(group, QStringLiteral("出力先"));
        QCOMPARE(path, QStringLiteral("C:\\out\\given.xml"));
        QVERIFY(!editEnabled);
        QVERIFY(!browseEnabled);
    }

    // Three ways of cancelling, each of which must end the same way.
    void cancelWays_data()
    {
        QTest::addColumn<QString>("way");
        QTest::newRow("Escape on the focused control") << "escape";
        QTest::newRow("the close box") << "close";
        QTest::newRow("the cancel button") << "button";
    }

    void cancelWays()
    {
        QFETCH(QString, way);
        QStringList messages;
        const int result = Run([&](QtDialogWindow& window) {
            // Armed before every way, since all three raise the same confirmation box.
            qttest::AnswerNextMessageBox(QStringLiteral("OK"), &messages);
            if (way == QStringLiteral("escape")) {
                PressOnFocus(window, Qt::Key_Escape);
            } else if (way == QStringLiteral("close")) {
                window.Dialog()->close();
            } else {
                QTest::mouseClick(window.Widget(IDC_CANCEL), Qt::LeftButton);
            }
        });
        QCOMPARE(result, int(ConditionDialog::kCancel));
        QCOMPARE(messages, QStringList{kCancelMessage});
        // Exactly one dialog-close event must be logged whatever way was used, and its result
        // field must read 1006 in each case.
        const auto closes = m_world->Events("dialog-close");
        QCOMPARE(closes.size(), std::size_t(1));
        QCOMPARE(QString::fromStdString(closes[0].at("result")), QStringLiteral("1006"));
    }

    // Compares the built widgets with the dialog template: the size and each addressed control's
    // geometry through DialogUnits, the title, the close box, the texts, validators, buttons and
    // the hint.
    void layoutFollowsTheTemplate()
    {
        const platform::DialogTemplate& dialogTemplate = ConditionDialogTemplate();
        bool checked = false;
        Run([&](QtDialogWindow& window) {
            QWidget* dialog = window.Dialog();
            const platform::qt::DialogUnits units(dialog->font());
            // 9 points at 96 dots per inch give 12-pixel characters.
            QVERIFY(units.BaseY() >= 11 && units.BaseY() <= 16);
            QVERIFY(QFontDatabase::writingSystems(QFontInfo(dialog->font()).family())
                        .contains(QFontDatabase::Japanese));
            // The dialog's size is the template's width and height in dialog units, converted with
            // the base units of the dialog's own font.
            QCOMPARE(dialog->size(), units.ToPixels(dialogTemplate.cx, dialogTemplate.cy));
            QCOMPARE(dialog->windowTitle(), QStringLiteral("消費税 - 集計条件"));
            QVERIFY(dialog->windowFlags().testFlag(Qt::WindowCloseButtonHint));
            for (std::size_t i = 0; i < dialogTemplate.controlCount; ++i) {
                const platform::ControlTemplate& control = dialogTemplate.controls[i];
                // Statics share IDC_STATIC and cannot be looked up by id, so their geometry is
                // skipped; only their texts are counted below.
                if (control.id == IDC_STATIC) {
                    continue;
                }
                QCOMPARE(window.Widget(control.id)->geometry(),
                         units.ToPixels(control.x, control.y, control.cx, control.cy));
            }
            // Statics nobody addresses share one id; each shows its own text.
            int separators = 0;
            for (QLabel* label : dialog->findChildren<QLabel*>()) {
                separators += label->text() == QStringLiteral("：") ? 1 : 0;
            }
            // Five labels show nothing but the full-width colon.
            QCOMPARE(separators, 5);
            // Long template texts reach their widgets whole.
            QCOMPARE(qobject_cast<QAbstractButton*>(window.Widget(IDC_MODE_SAVED_RETURN))->text(),
                     QStringLiteral("連動元製品の[消費税申告書作成]で入力した値を使用する(&P)"));
            for (int id : {IDC_START_MONTH, IDC_END_MONTH}) {
                QVERIFY(Edit(window, id)->alignment().testFlag(Qt::AlignRight));
                // Month edits take digits only, at most two. The path limit of 255 is counted in
                // code-page-932 bytes, as editsRefuseWhatTheyDoNotTake shows.
                QVERIFY(window.Validator(id)->DigitsOnly());
                QCOMPARE(window.Validator(id)->Limit(), 2);
            }
            QCOMPARE(window.Validator(IDC_OUTPUT_PATH)->Limit(), 255);
            for (int id : {IDC_BROWSE, IDC_RUN, IDC_CANCEL}) {
                auto* button = qobject_cast<QPushButton*>(window.Widget(id));
                // No push button is default or auto-default, so in Qt's dialog handling Enter
                // presses none of them and the dialog's own Enter chain decides where focus goes.
                QVERIFY(!button->isDefault() && !button->autoDefault());
            }
            // The tooltip of general taxation, on a picture that shows it is there.
            auto* hint = qobject_cast<QLabel*>(window.Widget(IDC_SAVED_RETURN_HINT));
            QVERIFY(hint->toolTip().startsWith(QStringLiteral("連動元製品にて入力・保存した消費税申告書の情報")));
            QVERIFY(!hint->pixmap().isNull());
            // Set only when the script reaches its end. A script that never ran, or that left the
            // lambda at a failed check, also fails the outer QVERIFY.
            checked = true;
        });
        QVERIFY(checked);
    }

    void noToolTipOutsideGeneralTaxation()
    {
        // Tax class 1 is the case under test; the hint label must then carry neither a tooltip nor
        // a picture.
        m_dialog->m_nTaxClass = 1;
        QString toolTip = QStringLiteral("unset");
        bool picture = true;
        Run([&](QtDialogWindow& window) {
            auto* hint = qobject_cast<QLabel*>(window.Widget(IDC_SAVED_RETURN_HINT));
            toolTip = hint->toolTip();
            picture = !hint->pixmap().isNull();
        });
        QVERIFY(toolTip.isEmpty());
        QVERIFY(!picture);
    }

    void editsRefuseWhatTheyDoNotTake()
    {
        QString month, path, fullWidth;
        int pathBytes = 0;
        Run([&](QtDialogWindow& window) {
            // a1b23 becomes 12: the letters are refused, and the 3 would be a third digit past the
            // limit of two.
            TypeInto(window, IDC_START_MONTH, QStringLiteral("a1b23"));
            month = Edit(window, IDC_START_MONTH)->text();
            // Digits typed full width are digits.
            QLineEdit* end = Edit(window, IDC_END_MONTH);
            QTest::mouseClick(end, Qt::LeftButton);
            QTest::keyClick(end, Qt::Key_A, Qt::ControlModifier);
            for (const QString& digit : {QStringLiteral("１"), QStringLiteral("１")}) {
                // Each full-width one is sent as text with no key code; both land as the ASCII
                // digit 1, giving 11.
                QTest::sendKeyEvent(QTest::Click, end, Qt::Key_unknown, digit, Qt::NoModifier);
            }
            fullWidth = end->text();
            QLineEdit* edit = Edit(window, IDC_OUTPUT_PATH);
            QTest::mouseClick(edit, Qt::LeftButton);
            QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
            // Delete clears the loaded path, so the count starts from an empty edit.
            QTest::keyClick(edit, Qt::Key_Delete);
            // 130 characters of two bytes each would make 260 bytes. The 255-byte limit stops at
            // 127 characters, or 254 bytes, because a 128th would make 256.
            for (int i = 0; i < 130; ++i) {
                // Two bytes each in code page 932.
                QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QStringLiteral("税"), Qt::NoModifier);
            }
            path = edit->text();
            // Sjis converts to code page 932, so pathBytes counts the bytes that the limit is
            // checked against.
            pathBytes = static_cast<int>(qttest::Sjis(path.toStdString()).size());
        });
        QCOMPARE(month, QStringLiteral("12"));
        QCOMPARE(fullWidth, QStringLiteral("11"));
        QCOMPARE(path.size(), 127);
        QCOMPARE(pathBytes, 254);
    }
};

// QTEST_MAIN supplies main. The moc include is needed because the Q_OBJECT class is declared in
// this .cpp file.
QTEST_MAIN(ConditionDialogQtTest)
#include "ConditionDialogQtTest.moc"
