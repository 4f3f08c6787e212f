// The browse action on real widgets: Qt's own save-file dialog opened with
// the request's title, filter, default extension, folder and file name, and
// the chosen file turned back into its Windows form.
#include <filesystem>
#include <memory>

#include <QApplication>
#include <QFile>
#include <QFontInfo>
#include <QLibraryInfo>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QUrl>
#include <QPushButton>
#include <QtTest>

#include "platform/qt/QtApplication.h"
#include "platform/qt/QtDialog.h"
#include "platform/qt/QtSaveFileDialog.h"
#include "resources/ControlIds.h"
#include "tests/qt/QtTestSupport.h"

using platform::qt::QtDialogWindow;
using platform::qt::QtSaveFileDialog;

namespace {

// What the save-file dialog showed when InspectAndAnswer reached it. If no QtSaveFileDialog was
// active, every field keeps its default and the comparisons fail.
struct SeenDialog {
    QString title;
    QStringList filters;
    QString suffix;
    QString folder;
    QString fileName;
    // Taken from DontUseNativeDialog; the test requires it, since its typing and clicks go through
    // Qt's own widgets.
    bool nonNative = false;
    bool saveMode = false;
};

// Once the file dialog is open: records it, then types the name (an empty
// one cancels) and presses the accept button.
void InspectAndAnswer(SeenDialog* seen, const QString& typed)
{
    // Queued before the browse click, so it runs inside the file dialog's modal loop once that
    // dialog is active.
    QTimer::singleShot(0, qApp, [seen, typed] {
        auto* dialog = dynamic_cast<QtSaveFileDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) {
            return;
        }
        seen->title = dialog->windowTitle();
        seen->filters = dialog->nameFilters();
        seen->suffix = dialog->defaultSuffix();
        seen->folder = dialog->directory().absolutePath();
        seen->fileName = dialog->FileNameEdit()->text();
        seen->nonNative = dialog->testOption(QFileDialog::DontUseNativeDialog);
        seen->saveMode = dialog->acceptMode() == QFileDialog::AcceptSave;
        if (typed.isEmpty()) {
            QTest::mouseClick(dialog->CancelButton(), Qt::LeftButton);
            return;
        }
        QLineEdit* name = dialog->FileNameEdit();
        // Dropping the completer keeps a completion popup from taking the typed keys.
        name->setCompleter(nullptr);
        // Ctrl+A selects the preset name, for example old.xml, so the typed keys replace it rather
        // than append to it.
        QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(name, typed);
        QTest::mouseClick(dialog->AcceptButton(), Qt::LeftButton);
    });
}

}  // namespace

// Each row gets a fresh world and condition dialog through init and cleanup, so no settings,
// transcript or window system carries over.
class SaveFileDialogQtTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<qttest::DialogWorld> m_world;
    std::unique_ptr<ConditionDialog> m_dialog;

private slots:
    void init()
    {
        m_world = std::make_unique<qttest::DialogWorld>();
        m_dialog = std::make_unique<ConditionDialog>();
        qttest::SetUpTestCompany(*m_dialog);
    }

    void cleanup()
    {
        // The dialog goes first, while the world's ledger connection and window system still
        // exist.
        m_dialog.reset();
        m_world.reset();
    }

    void browseOpensTheRequestedDialog_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("path");  // the output path afterwards
        QTest::newRow("a name without extension gets .XML") << "chosen" << "C:\\out\\chosen.XML";
        QTest::newRow("a name with its extension") << "tax.xml" << "C:\\out\\tax.xml";
        QTest::newRow("cancel keeps the path") << "" << "C:\\out\\old.xml";
        QTest::newRow("a Windows path typed whole") << "C:\\out\\sub\\typed.xml" << "C:\\out\\sub\\typed.xml";
        QTest::newRow("a drive letter in lower case") << "c:\\out\\lower.xml" << "C:\\out\\lower.xml";
        QTest::newRow("relative to the folder shown") << "sub\\rel.xml" << "C:\\out\\sub\\rel.xml";
        QTest::newRow("a Windows path without extension gets .XML") << "..\\up" << "C:\\up.XML";
    }

    void browseOpensTheRequestedDialog()
    {
        QFETCH(QString, typed);
        QFETCH(QString, path);
        // The line starts with the test company's user and selections, USR01/3/12, so the dialog
        // opens with C:\out\old.xml as its path; that path sets the folder and name checked below.
        m_world->WriteSettingsLine("USR01/3/12:0/4/3/C:\\out\\old.xml\n");
        // The sub rows need this folder, since a missing folder is refused, as
        // typedFoldersOpenAndUnknownDrivesAreRefused shows.
        std::filesystem::create_directories(m_world->HostC("out/sub"));
        SeenDialog seen;
        QString pathAfter;
        int focusAfter = 0;
        qttest::RunScripted(m_world->UseQt(), *m_dialog, [&](QtDialogWindow& window) {
            InspectAndAnswer(&seen, typed);
            // The click opens the file dialog modally and returns only after InspectAndAnswer
            // closes it, so the path and focus read next are the results.
            QTest::mouseClick(window.Widget(IDC_BROWSE), Qt::LeftButton);
            pathAfter = qobject_cast<QLineEdit*>(window.Widget(IDC_OUTPUT_PATH))->text();
            focusAfter = window.GetFocus();
        });
        QCOMPARE(seen.title, QStringLiteral("保存ファイルを指定"));
        QCOMPARE(seen.filters, QStringList{QStringLiteral("Xml Files (*.xml)")});
        QCOMPARE(seen.suffix, QStringLiteral("XML"));
        QCOMPARE(seen.folder, QString::fromStdString(m_world->HostC("out")));
        QCOMPARE(seen.fileName, QStringLiteral("old.xml"));
        QVERIFY(seen.nonNative);
        QVERIFY(seen.saveMode);
        QCOMPARE(pathAfter, path);
        QCOMPARE(focusAfter, int(IDC_RUN));
        const auto events = m_world->Events("savefile");
        QCOMPARE(events.size(), std::size_t(1));
        // Each browse writes exactly one savefile event, whose answer is "cancel" or the chosen
        // Windows path.
        QCOMPARE(QString::fromStdString(events[0].at("answer")), typed.isEmpty() ? QStringLiteral("cancel") : path);
    }

    void typedFoldersOpenAndUnknownDrivesAreRefused()
    {
        std::filesystem::create_directories(m_world->HostC("out/sub"));
        platform::SaveFileRequest request;
        request.initialFolder = "C:\\out\\";
        request.filter = "Xml Files (*.xml)|*.xml||";
        QtSaveFileDialog dialog(nullptr, request);
        dialog.SetQuiet(true);
        // The trailing backslash of the request's folder is not kept.
        QCOMPARE(dialog.WindowsFolder(), QStringLiteral("C:\\out"));

        // A folder typed in Windows form is opened; the dialog stays.
        dialog.FileNameEdit()->setText(QStringLiteral("C:\\out\\sub"));
        // Accepting with a folder in the name box navigates to it and clears the name, without
        // accepting the dialog.
        dialog.accept();
        QCOMPARE(dialog.WindowsFolder(), QStringLiteral("C:\\out\\sub"));
        QVERIFY(dialog.FileNameEdit()->text().isEmpty());
        QVERIFY(dialog.result() != QDialog::Accepted);

        // A drive the map does not have, and a missing folder, are told.
        for (const QString& typed : {QStringLiteral("Q:\\tax.xml"), QStringLiteral("C:\\none\\tax.xml")}) {
            dialog.FileNameEdit()->setText(typed);
            dialog.accept();
            QVERIFY2(dialog.Refusal().contains(typed), qPrintable(dialog.Refusal()));
            QVERIFY(dialog.result() != QDialog::Accepted);
        }
    }

    void placesAndTextsAreThoseOfWindows()
    {
        m_world->UseQt();  // what a run sets up before any window
        platform::SaveFileRequest request;
        request.initialFolder = "C:\\out\\";
        request.filter = "Xml Files (*.xml)|*.xml||";
        QWidget owner;
        // The owner's font is passed on to the dialog; the family comparison below depends on it.
        owner.setFont(platform::qt::DialogFont(nullptr, 9));
        QtSaveFileDialog dialog(&owner, request);
        // The places are the drive map's roots, with their drive names.
        QVERIFY(dialog.sidebarUrls().contains(QUrl::fromLocalFile(QString::fromStdString(m_world->m_dir / "c"))));
        const QStringList places = dialog.SidebarNames();
        QVERIFY2(places.contains(QStringLiteral("ローカル ディスク (C:)")), qPrintable(places.join(QLatin1Char('|'))));
        QVERIFY2(places.contains(QStringLiteral("ローカル ディスク (Z:)")), qPrintable(places.join(QLatin1Char('|'))));
        // The main dialog's font, so 5C looks the same in both.
        QCOMPARE(QFontInfo(dialog.font()).family(), QFontInfo(owner.font()).family());
        // The type label's mnemonic is shown, not a literal '&'.
        auto* typeLabel = dialog.findChild<QLabel*>(QStringLiteral("fileTypeLabel"));
        QVERIFY(typeLabel != nullptr && typeLabel->buddy() != nullptr);
        // Qt's own texts come in Japanese where Qt has them.
        if (!QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_ja.qm"))) {
            QSKIP("Qt's Japanese translations are not installed");
        }
        auto* newFolder = dialog.findChild<QToolButton*>(QStringLiteral("newFolderButton"));
        QVERIFY(newFolder != nullptr);
        // A tooltip that differs from Qt's English default shows that the translation was loaded.
        QVERIFY2(newFolder->toolTip() != QStringLiteral("Create New Folder"), qPrintable(newFolder->toolTip()));
    }

    void wildcardNameIsNotAFileName()
    {
        platform::SaveFileRequest request;
        request.fileName = "*.xml";
        request.initialFolder = "C:\\out\\";
        request.filter = "Xml Files (*.xml)|*.xml||";
        QtSaveFileDialog dialog(nullptr, request);
        // A wildcard file name in the request leaves the name box empty.
        QVERIFY(dialog.FileNameEdit()->text().isEmpty());
    }

    void filesWithoutAWindowsFormAreRefused()
    {
        // Only C: is mapped; a file elsewhere has no Windows path.
        testsupport::ScopedEnv drives("TAXBRIDGE_DRIVES", "C=" + m_world->m_dir.Path() + "/c:fixed;Z=");
        const std::string outside = m_world->m_dir / "elsewhere";
        std::filesystem::create_directories(outside);
        platform::SaveFileRequest request;
        request.filter = "Xml Files (*.xml)|*.xml||";
        QtSaveFileDialog dialog(nullptr, request);
        dialog.SetQuiet(true);
        dialog.setDirectory(QString::fromStdString(outside));
        dialog.selectFile(QString::fromStdString(outside + "/tax.xml"));
        // The selected file lies outside every mapped root, so it has no Windows path and is
        // refused.
        dialog.accept();
        QVERIFY(!dialog.Refusal().isEmpty());
        QVERIFY(dialog.result() != QDialog::Accepted);

        // The same dialog is reused. This time the drive is mapped but the folder is missing, and
        // the refusal names that case.
        dialog.selectFile(QString::fromStdString(m_world->HostC("missing/tax.xml")));
        dialog.accept();
        QVERIFY(dialog.Refusal().contains(QStringLiteral("フォルダが存在しません")));
    }

    void filtersBecomeQtNameFilters_data()
    {
        QTest::addColumn<QString>("windows");
        QTest::addColumn<QStringList>("qt");
        QTest::newRow("the component's filter") << "Xml Files (*.xml)|*.xml||" << QStringList{QStringLiteral("Xml Files (*.xml)")};
        // A Windows filter is pairs of description and patterns, ended by ||. Semicolons become
        // spaces, and a description without its patterns gets them appended: "Data|*.xml;*.txt"
        // becomes "Data (*.xml *.txt)", while "Xml Files (*.xml)" stays as it is.
        QTest::newRow("patterns added to a bare description")
            << "Data|*.xml;*.txt|All|*.*||" << QStringList{QStringLiteral("Data (*.xml *.txt)"), QStringLiteral("All (*.*)")};
    }

    void filtersBecomeQtNameFilters()
    {
        QFETCH(QString, windows);
        QFETCH(QStringList, qt);
        // NameFilters is static, so no dialog or window system is needed for it.
        QCOMPARE(QtSaveFileDialog::NameFilters(windows.toStdString()), qt);
    }
};

// QTEST_MAIN creates a QApplication, which the widget dialogs in these tests need.
QTEST_MAIN(SaveFileDialogQtTest)
#include "SaveFileDialogQtTest.moc"
