// Message boxes of the Qt window system: caption, icon, buttons in Windows'
// order with their Japanese texts, the default button, Escape, and the
// transcript, whether a person or the answers file replies.
#include <algorithm>
#include <cstdlib>
#include <memory>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QtTest>

#include "platform/Win32.h"
#include "platform/qt/QtDialog.h"
#include "resources/DialogTemplates.h"
#include "tests/qt/QtTestSupport.h"

namespace {

// What the timer saw of the open box, filled in before the click so the test can compare it once
// MessageBox returns; if no QMessageBox was active, every field keeps its default.
struct SeenBox {
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;  // left to right
    QString defaultButton;
    // Set only when the box has no escape button: true if the box is still visible after an Escape
    // key press, otherwise it stays false.
    bool escapeIgnored = false;
    bool closeBox = false;
    // The frame's centre in global coordinates, compared against the centre of the screen or of
    // the shown dialog.
    QPoint centre;
};

// Inspects the box once it is open, then clicks the button with the text.
void InspectAndClick(SeenBox* seen, const QString& click)
{
    // A zero-delay single shot runs only when the event loop turns, which happens inside the modal
    // loop of MessageBox, so the box is by then the active modal widget; it must be armed before
    // MessageBox, which blocks until a button is clicked.
    QTimer::singleShot(0, qApp, [seen, click] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // Any other modal widget, or none, leaves seen at its defaults, so the comparisons fail
        // instead of crashing.
        if (box == nullptr) {
            return;
        }
        seen->title = box->windowTitle();
        seen->text = box->text();
        seen->icon = box->icon();
        seen->closeBox = box->windowFlags().testFlag(Qt::WindowCloseButtonHint);
        seen->centre = box->frameGeometry().center();
        // buttons() need not list the buttons in the order they are shown, so they are sorted by
        // the global x of their top-left corner to get the order on screen.
        QList<QAbstractButton*> buttons = box->buttons();
        std::sort(buttons.begin(), buttons.end(),
                  [](QAbstractButton* a, QAbstractButton* b) { return a->mapToGlobal(QPoint()).x() < b->mapToGlobal(QPoint()).x(); });
        for (QAbstractButton* button : buttons) {
            seen->buttons.push_back(button->text());
        }
        if (box->defaultButton() != nullptr) {
            seen->defaultButton = box->defaultButton()->text();
        }
        // Escape is tried only when there is no escape button, because with one Escape would close
        // the box before the click below.
        if (box->escapeButton() == nullptr) {
            QTest::keyClick(box, Qt::Key_Escape);
            // Read right after the key click is delivered: still visible means Escape did nothing.
            seen->escapeIgnored = box->isVisible();
        }
        // Clicking ends the modal loop; each button whose text matches is clicked, and if none
        // matches the box stays open.
        for (QAbstractButton* button : buttons) {
            if (button->text() == click) {
                QTest::mouseClick(button, Qt::LeftButton);
            }
        }
    });
}

}  // namespace

class MessageBoxQtTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<qttest::DialogWorld> m_world;

private slots:
    // Qt Test calls init before and cleanup after each test function, once per data row, so every
    // row starts with a fresh DialogWorld.
    void init() { m_world = std::make_unique<qttest::DialogWorld>(); }
    void cleanup() { m_world.reset(); }

    void stylesShowAsWindowsDoes_data()
    {
        QTest::addColumn<uint>("style");
        QTest::addColumn<int>("icon");
        QTest::addColumn<QStringList>("buttons");
        QTest::addColumn<QString>("defaultButton");
        QTest::addColumn<QString>("click");
        QTest::addColumn<int>("reply");
        QTest::addColumn<QString>("iconName");
        // Yes and No carry their mnemonic markers (&Y, &N), so the expected texts include them; OK
        // has none.
        const QString yes = QStringLiteral("はい(&Y)"), no = QStringLiteral("いいえ(&N)"), ok = QStringLiteral("OK");
        QTest::newRow("completion: information, OK")
            << uint(win32::MB_OK | win32::MB_ICONINFORMATION) << int(QMessageBox::Information) << QStringList{ok} << ok
            << ok << win32::IDOK << "information";
        QTest::newRow("month error: warning, OK")
            << uint(win32::MB_OK | win32::MB_ICONWARNING) << int(QMessageBox::Warning) << QStringList{ok} << ok << ok
            << win32::IDOK << "warning";
        // Yes is the default here, yet No is clicked: the reply follows the click, not the
        // default.
        QTest::newRow("section failed: warning, Yes default, No chosen")
            << uint(win32::MB_YESNO | win32::MB_ICONWARNING) << int(QMessageBox::Warning) << QStringList{yes, no}
            << yes << no << win32::IDNO << "warning";
        QTest::newRow("overwrite: question, Yes chosen")
            << uint(win32::MB_YESNO | win32::MB_ICONQUESTION) << int(QMessageBox::Question) << QStringList{yes, no}
            << yes << yes << win32::IDYES << "question";
        // Adding 0x100 to the style makes No, the second button, the default, while Yes is still
        // the one clicked.
        QTest::newRow("second button as default")
            << uint(win32::MB_YESNO | win32::MB_ICONQUESTION | 0x100u) << int(QMessageBox::Question)
            << QStringList{yes, no} << no << yes << win32::IDYES << "question";
    }

    void stylesShowAsWindowsDoes()
    {
        QFETCH(uint, style);
        QFETCH(int, icon);
        QFETCH(QStringList, buttons);
        QFETCH(QString, defaultButton);
        QFETCH(QString, click);
        QFETCH(int, reply);
        QFETCH(QString, iconName);
        platform::WindowSystem& windowSystem = m_world->UseQt();
        SeenBox seen;
        // Armed before the call, since MessageBox does not return until a button is clicked.
        InspectAndClick(&seen, click);
        const int answer = windowSystem.MessageBox(nullptr, qttest::Sjis("集計を中止します。\n\n終わります。"),
                                                   qttest::Sjis("消費税"), style);
        QCOMPARE(answer, reply);
        QCOMPARE(seen.title, QStringLiteral("消費税"));
        QCOMPARE(seen.text, QStringLiteral("集計を中止します。\n\n終わります。"));
        QCOMPARE(int(seen.icon), icon);
        QCOMPARE(seen.buttons, buttons);
        QCOMPARE(seen.defaultButton, defaultButton);
        // A Yes/No box cannot be escaped or closed; it waits for Yes or No.
        QCOMPARE(seen.escapeIgnored, buttons.size() == 2);
        // OK boxes keep a close box; two-button boxes lose it.
        QCOMPARE(seen.closeBox, buttons.size() != 2);
        // One MessageBox call must leave exactly one messagebox event in the transcript, with its
        // caption, the icon name and the button set written as "yesno" or "ok".
        const auto boxes = m_world->Events("messagebox");
        QCOMPARE(boxes.size(), std::size_t(1));
        QCOMPARE(QString::fromStdString(boxes[0].at("caption")), QStringLiteral("消費税"));
        QCOMPARE(QString::fromStdString(boxes[0].at("icon")), iconName);
        QCOMPARE(QString::fromStdString(boxes[0].at("buttons")), QString::fromLatin1(buttons.size() == 2 ? "yesno" : "ok"));
    }

    void yesAndNoHaveTheirKeys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("reply");
        QTest::newRow("Y answers yes") << int(Qt::Key_Y) << int(Qt::NoModifier) << win32::IDYES;
        QTest::newRow("N answers no") << int(Qt::Key_N) << int(Qt::NoModifier) << win32::IDNO;
        QTest::newRow("Alt+N answers no") << int(Qt::Key_N) << int(Qt::AltModifier) << win32::IDNO;
    }

    void yesAndNoHaveTheirKeys()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, reply);
        platform::WindowSystem& windowSystem = m_world->UseQt();
        // Sends the key once the box is open; a plain QWidget is enough, since only the key
        // delivery matters.
        QTimer::singleShot(0, qApp, [key, modifiers] {
            if (QWidget* box = QApplication::activeModalWidget()) {
                QTest::keyClick(box, static_cast<Qt::Key>(key), Qt::KeyboardModifiers(modifiers));
            }
        });
        // Nothing else answers: a key that does not work leaves the box open.
        QTimer::singleShot(2000, qApp, [] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                // With 0x100 in the style the default is No, so if Y does nothing the answer
                // becomes IDNO and the row fails instead of waiting for ever.
                box->defaultButton()->click();
            }
        });
        const int answer = windowSystem.MessageBox(nullptr, qttest::Sjis("上書きしてもよろしいですか？"),
                                                   qttest::Sjis("消費税"),
                                                   win32::MB_YESNO | win32::MB_ICONQUESTION | 0x100u);
        QCOMPARE(answer, reply);
    }

    void boxesAreCentredOnWhatTheUserSees_data()
    {
        QTest::addColumn<bool>("dialogShown");
        QTest::newRow("owner hidden, nothing else shown: the screen") << false;
        QTest::newRow("owner hidden, the condition dialog shown: that dialog") << true;
    }

    void boxesAreCentredOnWhatTheUserSees()
    {
        QFETCH(bool, dialogShown);
        platform::WindowSystem& windowSystem = m_world->UseQt();
        // The progress window of a saved-return run: created, never shown.
        const std::unique_ptr<platform::DialogWindow> owner = windowSystem.CreateModeless(ProgressWindowTemplate(), nullptr);
        std::unique_ptr<platform::DialogWindow> shown;
        // With nothing visible, the box should sit in the middle of the primary screen's available
        // area.
        QRect expected = QApplication::primaryScreen()->availableGeometry();
        if (dialogShown) {
            shown = windowSystem.CreateModeless(ConditionDialogTemplate(), nullptr);
            auto* dialog = dynamic_cast<platform::qt::QtDialogWindow*>(shown.get())->Dialog();
            // Moved away from the screen centre, so the two rows expect different points.
            dialog->move(300, 150);
            shown->Show(true);
            // Read after the move and Show, from the frame the user actually sees.
            expected = dialog->frameGeometry();
        }
        SeenBox seen;
        InspectAndClick(&seen, QStringLiteral("OK"));
        windowSystem.MessageBox(owner.get(), qttest::Sjis("処理が終了しました。"), qttest::Sjis("消費税"),
                                win32::MB_OK | win32::MB_ICONINFORMATION);
        // A tolerance of 40 pixels per axis is allowed; for example, a centre of 642,371 against
        // an expected 640,360 gives an offset of 2,11 and passes.
        const QPoint off = seen.centre - expected.center();
        const QByteArray where = QStringLiteral("box centre %1,%2, expected %3,%4")
                                     .arg(seen.centre.x()).arg(seen.centre.y())
                                     .arg(expected.center().x()).arg(expected.center().y()).toUtf8();
        QVERIFY2(std::abs(off.x()) <= 40 && std::abs(off.y()) <= 40, where.constData());
    }

    void answersClickTheRealButton_data()
    {
        QTest::addColumn<QString>("answers");
        QTest::addColumn<int>("reply");
        QTest::addColumn<bool>("noted");
        QTest::newRow("answer no") << "answer no\n" << win32::IDNO << false;
        // With an empty answers file the box falls back to its default, Yes, which is the first
        // button when 0x100 is absent.
        QTest::newRow("no answer queued: the default, Yes") << "" << win32::IDYES << false;
        // Cancel is not on a Yes/No box, so the default is clicked instead and one note event
        // records the unmatched answer.
        QTest::newRow("a button the box lacks: the default, noted") << "answer cancel\n" << win32::IDYES << true;
    }

    void answersClickTheRealButton()
    {
        QFETCH(QString, answers);
        QFETCH(int, reply);
        QFETCH(bool, noted);
        // The answers text replies to the box in place of a person.
        platform::WindowSystem& windowSystem = m_world->UseQtAnswers(answers.toStdString());
        QString clicked;
        // Records which real button was clicked.
        QTimer::singleShot(0, qApp, [&clicked] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                QObject::connect(box, &QMessageBox::buttonClicked,
                                 [&clicked](QAbstractButton* button) { clicked = button->text(); });
            }
        });
        const int answer = windowSystem.MessageBox(nullptr, qttest::Sjis("上書きしてもよろしいですか？"),
                                                   qttest::Sjis("消費税"), win32::MB_YESNO | win32::MB_ICONQUESTION);
        QCOMPARE(answer, reply);
        // The reply must come from clicking the real button, so the recorded button text has to
        // match the answer.
        QCOMPARE(clicked, reply == win32::IDYES ? QStringLiteral("はい(&Y)") : QStringLiteral("いいえ(&N)"));
        // Counting note events separates the third row's fallback from a plain default with no
        // answer queued.
        QCOMPARE(m_world->Events("note").size(), std::size_t(noted ? 1 : 0));
    }
};

QTEST_MAIN(MessageBoxQtTest)
#include "MessageBoxQtTest.moc"
