/*
 * Builds the scratch world that the Qt dialog tests run in, plus helpers that act inside a
 * dialog's modal loop. DialogWorld's constructor sets environment variables for the drive map,
 * transcript, answers and ledger to point at a scratch folder. It then creates a ledger there and
 * connects it, and its destructor puts back the window system that was current before its first
 * Install and disconnects. The Use methods install a window system and hand back a reference to
 * it. RunScripted then hooks that window system's action observer so a test script runs once the
 * dialog waits, while a watchdog closes modals that the script leaves waiting.
 */
#include "tests/qt/QtTestSupport.h"

#include <sqlite3.h>

#include <filesystem>
#include <stdexcept>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QTimer>
#include <QtTest>

#include "engine/ClAccConnect.h"
#include "ledger/LedgerSchema.h"
#include "platform/Cp932.h"
#include "platform/memory/MemoryWindowSystem.h"
#include "platform/qt/QtDialog.h"

namespace qttest {

namespace {

// Period of the watchdog in RunScripted. Its timer repeats, so every 10000 ms it closes whatever
// modals are still waiting.
constexpr int kScriptTimeoutMs = 10000;

// For a root of "/tmp/w" this yields "C=/tmp/w/c:fixed", the TAXBRIDGE_DRIVES value that puts C:
// on the c subfolder the constructor fills.
std::string DriveSpec(const std::string& root)
{
    return "C=" + root + "/c:fixed";
}

// Opens a fresh connection for each call, and the text may hold several statements; any failure
// throws with the SQL attached.
void Exec(const std::string& dbPath, const std::string& sql)
{
    sqlite3* db = nullptr;
    // sqlite3_open can hand back a handle even when it fails, so the handle is closed before
    // throwing.
    if (sqlite3_open(dbPath.c_str(), &db) != SQLITE_OK) {
        sqlite3_close(db);
        throw std::runtime_error("cannot open " + dbPath);
    }
    char* message = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message);
    // The message lives in SQLite's memory, so it is copied before sqlite3_free; a null message
    // becomes an empty text.
    const std::string error = message != nullptr ? message : "";
    sqlite3_free(message);
    sqlite3_close(db);
    if (rc != SQLITE_OK) {
        throw std::runtime_error("SQL failed: " + error + "\n" + sql);
    }
}

void CreateLedger(const std::string& dbPath)
{
    sqlite3* db = nullptr;
    // The && short-circuits, so the schema is only created on an open handle;
    // sqlite3_close(nullptr) is a no-op, so the close below also covers a failed open.
    const bool made = sqlite3_open(dbPath.c_str(), &db) == SQLITE_OK && ledger::CreateSchema(db) == SQLITE_OK;
    sqlite3_close(db);
    if (!made) {
        throw std::runtime_error("cannot create the test ledger");
    }
    Exec(dbPath, "INSERT OR REPLACE INTO engine_setting(key, value) VALUES('output_folder', 'C:\\out\\');"
                 "INSERT OR REPLACE INTO engine_setting(key, value) VALUES('settings_folder', 'C:\\settings\\');");
}

}  // namespace

std::string Sjis(const std::string& utf8)
{
    // value() throws when the text has no CP932 form, so a bad fixture fails loudly instead of
    // turning into empty text.
    return cp932::FromUtf8(utf8).value();
}

std::string Utf8(const std::string& sjis)
{
    return cp932::ToUtf8(sjis).value();
}

// m_dir is declared before these members in the header, so the scratch folder exists before its
// path is used here; m_answers unsets TAXBRIDGE_ANSWERS.
DialogWorld::DialogWorld()
    : m_drives("TAXBRIDGE_DRIVES", DriveSpec(m_dir.Path())),
      m_transcript("TAXBRIDGE_TRANSCRIPT", m_dir / "transcript.jsonl"),
      m_answers("TAXBRIDGE_ANSWERS", nullptr),
      m_ledger("LEDGER_DB", m_dir / "ledger.db")
{
    std::filesystem::create_directories(m_dir / "c/out");
    std::filesystem::create_directories(m_dir / "c/settings");
    CreateLedger(m_dir / "ledger.db");
    // This runs only after LEDGER_DB is set and the file exists; a nonzero return means the
    // connection failed.
    if (ClAccConnect::Inst()->Initiate() != 0) {
        throw std::runtime_error("cannot connect the test ledger");
    }
}

DialogWorld::~DialogWorld()
{
    // Only a world that installed something puts the earlier window system back; the ScopedEnv
    // members restore the environment after this body.
    if (m_installed) {
        platform::InstallWindowSystem(std::move(m_previous));
    }
    ClAccConnect::Inst()->Terminate();
    ClAccConnect::Inst()->Release();
}

void DialogWorld::WriteSettingsLine(const std::string& line) const
{
    // Writes the file that ConditionDialog reads as m_strSettingsFileName, which SetUpTestCompany
    // sets to TaxBridgePlus.env.
    testsupport::WriteFile(HostC("settings/TaxBridgePlus.env"), line);
}

void DialogWorld::Install(std::unique_ptr<platform::WindowSystem> windowSystem)
{
    auto previous = platform::InstallWindowSystem(std::move(windowSystem));
    // Only the window system that was current before the first install is kept. Later installs
    // discard the one they replace, so the destructor always restores the original.
    if (!m_installed) {
        m_previous = std::move(previous);
        m_installed = true;
    }
}

platform::qt::QtWindowSystem& DialogWorld::UseQt()
{
    // No answers file is parsed here, so the test must drive every step itself.
    auto windowSystem = std::make_unique<platform::qt::QtWindowSystem>(platform::qt::QtAnswers(std::nullopt));
    // The reference is taken before the move, which leaves windowSystem empty.
    platform::qt::QtWindowSystem& installed = *windowSystem;
    Install(std::move(windowSystem));
    return installed;
}

platform::qt::QtWindowSystem& DialogWorld::UseQtAnswers(const std::string& answers)
{
    auto windowSystem = std::make_unique<platform::qt::QtWindowSystem>(
        platform::qt::QtAnswers(platform::AnswersFile::Parse(answers, "answers.txt")));
    platform::qt::QtWindowSystem& installed = *windowSystem;
    Install(std::move(windowSystem));
    return installed;
}

platform::WindowSystem& DialogWorld::UseMemory(const std::string& answers)
{
    auto windowSystem =
        std::make_unique<platform::MemoryWindowSystem>(platform::AnswersFile::Parse(answers, "answers.txt"));
    platform::WindowSystem& installed = *windowSystem;
    Install(std::move(windowSystem));
    return installed;
}

std::vector<TranscriptEntry> DialogWorld::Transcript() const
{
    const std::string path = m_dir / "transcript.jsonl";
    // A missing file, for example right after ClearTranscript, gives an empty list instead of an
    // error.
    return testsupport::FileExists(path) ? testsupport::ReadTranscript(path) : std::vector<TranscriptEntry>();
}

std::vector<TranscriptEntry> DialogWorld::Events(const std::string& event) const
{
    std::vector<TranscriptEntry> found;
    for (auto& entry : Transcript()) {
        // Iterates a temporary copy, so the entries pushed here are copies.
        if (entry["event"] == event) {
            found.push_back(entry);
        }
    }
    return found;
}

void DialogWorld::ClearTranscript() const
{
    std::filesystem::remove(m_dir / "transcript.jsonl");
}

void SetUpTestCompany(ConditionDialog& dialog)
{
    dialog.m_nTaxClass = 2;
    // The dialog holds CP932 texts, so each Japanese literal is converted; the leading spaces are
    // part of the expected field text.
    dialog.m_strCompanyName = Sjis(" 株式会社テスト");
    dialog.m_strPeriod = Sjis(" 2023/04/01～2024/03/31");
    dialog.m_strFilingClass = Sjis(" 原則課税");
    dialog.m_strDeductionCaption = Sjis("課税仕入控除");
    dialog.m_strDeductionValue = Sjis(" 個別対応方式");
    dialog.m_nSavedStartMonth = 7;
    dialog.m_nSavedEndMonth = 9;
    dialog.m_strUserId = "USR01";
    dialog.m_nSelectedNo1 = 3;
    dialog.m_nSelectedNo2 = 12;
    dialog.m_nPeriodFrom = 20230401;
    dialog.m_nPeriodTo = 20240331;
    dialog.m_bSavedReturnUsable = 1;
    dialog.m_strSettingsFileName = "TaxBridgePlus.env";
}

int RunScripted(platform::qt::QtWindowSystem& windowSystem, ConditionDialog& dialog,
                const std::function<void(platform::qt::QtDialogWindow&)>& script)
{
    // Calls that report an answered action, or come from an ended window, are ignored; any other
    // call queues the script.
    windowSystem.SetActionObserver([script](platform::qt::QtDialogWindow& window, const platform::AnswerAction* action) {
        if (action != nullptr || window.Ended()) {
            return;
        }
        // A zero-delay timer whose context is the dialog runs the script in the dialog's own modal
        // loop, and it is dropped if the dialog is destroyed first.
        QTimer::singleShot(0, window.Dialog(), [&window, script] {
            script(window);
            if (!window.Ended()) {
                // Without this, a script that leaves the dialog open would keep DoModal blocked
                // until the watchdog fires.
                window.EndDialog(platform::kCommandCancel);
            }
        });
    });
    // A script that leaves a box or the dialog waiting for input it never
    // gives fails the test instead of hanging it.
    bool waited = false;
    QTimer watchdog;
    watchdog.setSingleShot(false);
    QObject::connect(&watchdog, &QTimer::timeout, [&waited] {
        waited = true;
        // Walks down the modal stack. Any dialog that is not a QtDialog, such as a message box, is
        // closed with 0, and events are processed so the next active modal shows. A QtDialog gets
        // kCommandCancel and ends the walk.
        while (auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            if (auto* window = dynamic_cast<platform::qt::QtDialog*>(modal)) {
                window->done(platform::kCommandCancel);
                break;
            }
            modal->done(0);
            QCoreApplication::processEvents();
        }
    });
    watchdog.start(kScriptTimeoutMs);
    // Blocks in the dialog's event loop; the queued script and the watchdog both run inside it.
    const int result = dialog.DoModal();
    watchdog.stop();
    // The observer is cleared so later dialogs on the same window system do not run this script
    // again.
    windowSystem.SetActionObserver(nullptr);
    if (waited) {
        // qFail records the failure, but the dialog's result is still returned to the caller.
        QTest::qFail("the dialog or a message box waited for input the script never gave", __FILE__, __LINE__);
    }
    return result;
}

void AnswerNextMessageBox(const QString& buttonText, QStringList* texts)
{
    // Queued before the action that opens the box, so it fires inside the box's own modal loop;
    // texts must outlive that call.
    QTimer::singleShot(0, qApp, [buttonText, texts] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // If the active modal is not a QMessageBox, nothing is recorded.
        if (box == nullptr) {
            return;
        }
        texts->push_back(box->text());
        for (QAbstractButton* button : box->buttons()) {
            // The match is on exact button text. If no button matches, the text is still recorded
            // and the box stays open until the watchdog closes it.
            if (button->text() == buttonText) {
                QTest::mouseClick(button, Qt::LeftButton);
                return;
            }
        }
    });
}

}  // namespace qttest
