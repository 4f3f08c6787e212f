// Message boxes of the Qt window system: caption, icon, buttons in Windows'
// order with their Japanese texts, the default button, Escape, and the
// transcript, whether a person or the answers file replies.
#include <algorithm>
#include <memory>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>

#include "platform/Win32.h"
#include "tests/qt/QtTestSupport.h"

namespace {

struct SeenBox {
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;  // left to right
    QString defaultButton;
    bool escapeIgnored = false;
};

// Inspects the box once it is open, then clicks the button with the text.
void InspectAndClick(SeenBox* seen, const QString& click)
{
    QTimer::singleShot(0, qApp, [seen, click] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) {
            return;
        }
        seen->title = box->windowTitle();
        seen->text = box->text();
        seen->icon = box->icon();
        QList<QAbstractButton*> buttons = box->buttons();
        std::sort(buttons.begin(), buttons.end(),
                  [](QAbstractButton* a, QAbstractButton* b) { return a->mapToGlobal(QPoint()).x() < b->mapToGlobal(QPoint()).x(); });
        for (QAbstractButton* button : buttons) {
            seen->buttons.push_back(button->text());
        }
        if (box->defaultButton() != nullptr) {
            seen->defaultButton = box->defaultButton()->text();
        }
        if (box->escapeButton() == nullptr) {
            QTest::keyClick(box, Qt::Key_Escape);
            seen->escapeIgnored = box->isVisible();
        }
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
        const QString yes = QStringLiteral("はい"), no = QStringLiteral("いいえ"), ok = QStringLiteral("OK");
        QTest::newRow("completion: information, OK")
            << uint(win32::MB_OK | win32::MB_ICONINFORMATION) << int(QMessageBox::Information) << QStringList{ok} << ok
            << ok << win32::IDOK << "information";
        QTest::newRow("month error: warning, OK")
            << uint(win32::MB_OK | win32::MB_ICONWARNING) << int(QMessageBox::Warning) << QStringList{ok} << ok << ok
            << win32::IDOK << "warning";
        QTest::newRow("section failed: warning, Yes default, No chosen")
            << uint(win32::MB_YESNO | win32::MB_ICONWARNING) << int(QMessageBox::Warning) << QStringList{yes, no}
            << yes << no << win32::IDNO << "warning";
        QTest::newRow("overwrite: question, Yes chosen")
            << uint(win32::MB_YESNO | win32::MB_ICONQUESTION) << int(QMessageBox::Question) << QStringList{yes, no}
            << yes << yes << win32::IDYES << "question";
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
        InspectAndClick(&seen, click);
        const int answer = windowSystem.MessageBox(nullptr, qttest::Sjis("集計を中止します。\n\n終わります。"),
                                                   qttest::Sjis("消費税"), style);
        QCOMPARE(answer, reply);
        QCOMPARE(seen.title, QStringLiteral("消費税"));
        QCOMPARE(seen.text, QStringLiteral("集計を中止します。\n\n終わります。"));
        QCOMPARE(int(seen.icon), icon);
        QCOMPARE(seen.buttons, buttons);
        QCOMPARE(seen.defaultButton, defaultButton);
        // A Yes/No box cannot be escaped; it waits for Yes or No.
        QCOMPARE(seen.escapeIgnored, buttons.size() == 2);
        const auto boxes = m_world->Events("messagebox");
        QCOMPARE(boxes.size(), std::size_t(1));
        QCOMPARE(QString::fromStdString(boxes[0].at("caption")), QStringLiteral("消費税"));
        QCOMPARE(QString::fromStdString(boxes[0].at("icon")), iconName);
        QCOMPARE(QString::fromStdString(boxes[0].at("buttons")), QString::fromLatin1(buttons.size() == 2 ? "yesno" : "ok"));
    }

    void answersClickTheRealButton_data()
    {
        QTest::addColumn<QString>("answers");
        QTest::addColumn<int>("reply");
        QTest::addColumn<bool>("noted");
        QTest::newRow("answer no") << "answer no\n" << win32::IDNO << false;
        QTest::newRow("no answer queued: the default, Yes") << "" << win32::IDYES << false;
        QTest::newRow("a button the box lacks: the default, noted") << "answer cancel\n" << win32::IDYES << true;
    }

    void answersClickTheRealButton()
    {
        QFETCH(QString, answers);
        QFETCH(int, reply);
        QFETCH(bool, noted);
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
        QCOMPARE(clicked, reply == win32::IDYES ? QStringLiteral("はい") : QStringLiteral("いいえ"));
        QCOMPARE(m_world->Events("note").size(), std::size_t(noted ? 1 : 0));
    }
};

QTEST_MAIN(MessageBoxQtTest)
#include "MessageBoxQtTest.moc"
