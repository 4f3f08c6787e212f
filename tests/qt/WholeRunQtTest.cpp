// Whole journal-mode runs of the edition executable with real windows
// (offscreen), answered through an answers file, against the same runs with
// the memory window system: the same transcript, result and report.
#include <filesystem>

#include <QtTest>

#include "tests/support/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ProcessResult;
using testsupport::TranscriptEntry;

struct RunOutcome {
    ProcessResult process;
    std::vector<TranscriptEntry> transcript;
    std::string report;  // empty when none was written
};

// A scratch installation: the executable with its installer files and a
// ledger of the sample corporation; runs happen one after another in it.
class Installation {
public:
    Installation() : m_bin(m_dir / "bin")
    {
        fs::create_directories(m_bin);
        fs::create_directories(m_dir / "run");
        for (const char* file : {"TaxBridgePlus", "KestrelDef.ini", "SUPPORT.INF"}) {
            if (testsupport::FileExists(testsupport::BinDir() + "/" + file)) {
                testsupport::CopyFile(testsupport::BinDir() + "/" + file, m_bin + "/" + file);
            }
        }
        fs::permissions(m_bin + "/TaxBridgePlus", fs::perms::owner_all);
        const ProcessResult made = testsupport::RunProcess(testsupport::BinDir() + "/mizunara",
                                                           {"ledger", "create", Ledger(), "--sample", "corporation"});
        m_ok = made.exitCode == 0;
        m_setup = made.output;
    }

    bool Ok() const { return m_ok; }
    const std::string& SetupOutput() const { return m_setup; }
    std::string Ledger() const { return m_dir / "ledger.db"; }
    std::string Windows(const std::string& name) const { return testsupport::WindowsPath(m_dir / name); }

    // One run from a clean state (no settings, report or transcript left).
    // ui: "memory", "qt" (offscreen), "xvfb" (an X server of its own, the
    // window system chosen by the display) or "xvfb-refused" (the same
    // server refusing the component).
    RunOutcome Run(const std::string& ui, const std::string& answers)
    {
        fs::remove_all(m_dir / "settings");
        fs::create_directories(m_dir / "settings");
        fs::remove(m_dir / "report.xml");
        fs::remove(m_dir / "transcript.jsonl");
        testsupport::WriteFile(m_dir / "answers.txt", answers);
        const std::string settings = Windows("settings") + "\\";
        testsupport::RunProcess("/usr/bin/sqlite3",
                                {Ledger(), "DELETE FROM engine_setting WHERE key IN ('settings_folder','output_folder');"
                                           "INSERT INTO engine_setting(key, value) VALUES('settings_folder', '" +
                                               settings + "'), ('output_folder', '');"});
        const bool refused = ui == "xvfb-refused";
        const bool xvfb = ui == "xvfb" || refused;
        const std::string program = xvfb ? "/usr/bin/xvfb-run" : m_bin + "/TaxBridgePlus";
        std::vector<std::string> args;
        if (refused) {
            // The server wants its authorization cookie; the component is
            // given an authority file without it.
            testsupport::WriteFile(m_dir / "no-cookie", "");
            args = {"-a", "/usr/bin/env", "XAUTHORITY=" + std::string(m_dir / "no-cookie"), m_bin + "/TaxBridgePlus"};
        } else if (xvfb) {
            args = {"-a", m_bin + "/TaxBridgePlus"};
        }
        RunOutcome outcome;
        // A freshly started X server may refuse a client on a loaded machine
        // (the component then falls back to the memory window system, or Qt
        // could not connect); such a run is started again (with a clean
        // transcript), up to three times.
        for (int attempt = 0; attempt < 3; ++attempt) {
            fs::remove(m_dir / "transcript.jsonl");
            outcome.process = testsupport::RunProcess(program, args,
                                                      {{"LEDGER_DB", Ledger()},
                                                       {"TAXBRIDGE_UI", xvfb ? "" : ui},
                                                       {"TAXBRIDGE_ANSWERS", m_dir / "answers.txt"},
                                                       {"TAXBRIDGE_TRANSCRIPT", m_dir / "transcript.jsonl"},
                                                       {"TAXBRIDGE_RUNTIME_DIR", m_dir / "run"},
                                                       {"QT_QPA_PLATFORM", xvfb ? "xcb" : "offscreen"}},
                                                      m_dir.Path(), 120);
            const std::string& output = outcome.process.output;
            if (!xvfb || refused ||
                (output.find("could not connect to display") == std::string::npos &&
                 output.find("the display cannot be reached") == std::string::npos)) {
                break;
            }
        }
        if (testsupport::FileExists(m_dir / "transcript.jsonl")) {
            outcome.transcript = testsupport::ReadTranscript(m_dir / "transcript.jsonl");
        }
        if (testsupport::FileExists(m_dir / "report.xml")) {
            outcome.report = testsupport::ReadFile(m_dir / "report.xml");
        }
        return outcome;
    }

private:
    testsupport::ScratchDir m_dir;
    std::string m_bin;
    bool m_ok = false;
    std::string m_setup;
};

// An entry without what differs from one process to the next (the start
// line's time and process id).
QString Describe(const TranscriptEntry& entry)
{
    QString text;
    for (const auto& [key, value] : entry) {
        if (entry.at("event") == "start" && (key == "time" || key == "pid")) {
            continue;
        }
        text += QString::fromStdString(key + "=" + value + " ");
    }
    return text;
}

}  // namespace

class WholeRunQtTest : public QObject {
    Q_OBJECT

private slots:
    void journalRunMatchesTheMemoryWindowSystem_data()
    {
        QTest::addColumn<QString>("display");
        QTest::addColumn<QString>("answers");  // %1: the report's Windows path
        QTest::addColumn<int>("result");
        const QString typed = QStringLiteral("set 1014 4\nset 1016 3\nset 1008 %1\nkey F12\n");
        const QString browsed =
            QStringLiteral("set 1014 3\nset 1016 4\nkey F12\nset 1014 4\nset 1016 3\nclick 1009\nsave %1\nkey F12\n");
        QTest::newRow("months and path typed, F12: the report is written") << "qt" << typed << 0;
        QTest::newRow("wrong months, corrected, path chosen in the save dialog") << "qt" << browsed << 0;
        QTest::newRow("cancelled in the dialog") << "qt" << "key Escape\n" << 1;
        QTest::newRow("answers used up: Escape") << "qt" << "set 1014 4\n" << 1;
        QTest::newRow("X server: months and path typed") << "xvfb" << typed << 0;
        QTest::newRow("X server: path chosen in the save dialog") << "xvfb" << browsed << 0;
        // Qt would end the process, leaving the launcher disabled; the
        // memory window system takes over with a note.
        QTest::newRow("X server refusing the component") << "xvfb-refused" << typed << 0;
    }

    void journalRunMatchesTheMemoryWindowSystem()
    {
        QFETCH(QString, display);
        QFETCH(QString, answers);
        QFETCH(int, result);
        if (display.startsWith(QStringLiteral("xvfb")) && !testsupport::FileExists("/usr/bin/xvfb-run")) {
            QSKIP("xvfb-run is not installed");
        }
        Installation installation;
        QVERIFY2(installation.Ok(), installation.SetupOutput().c_str());
        const std::string lines =
            answers.replace(QStringLiteral("%1"), QString::fromStdString(installation.Windows("report.xml"))).toStdString();

        const RunOutcome memory = installation.Run("memory", lines);
        const RunOutcome qt = installation.Run(display.toStdString(), lines);
        QVERIFY2(memory.process.exitCode == result, memory.process.output.c_str());
        QVERIFY2(qt.process.exitCode == result, qt.process.output.c_str());
        const bool fellBack = qt.process.output.find("the display cannot be reached") != std::string::npos;
        QVERIFY2(fellBack == (display == QStringLiteral("xvfb-refused")), qt.process.output.c_str());
        QCOMPARE(qt.transcript.size(), memory.transcript.size());
        for (std::size_t i = 0; i < qt.transcript.size(); ++i) {
            QCOMPARE(Describe(qt.transcript[i]), Describe(memory.transcript[i]));
        }
        QCOMPARE(qt.report.empty(), memory.report.empty());
        QCOMPARE(qt.report, memory.report);
        // The progress window was shown in the runs that aggregated.
        bool progress = false;
        for (const TranscriptEntry& entry : qt.transcript) {
            progress = progress || (entry.at("event") == "dialog-open" && entry.at("id") == "131");
        }
        QCOMPARE(progress, result == 0);
        if (qEnvironmentVariableIsSet("TAXBRIDGE_SHOW_TRANSCRIPT")) {
            for (const TranscriptEntry& entry : qt.transcript) {
                qInfo("%s", qPrintable(Describe(entry)));
            }
        }
    }
};

QTEST_GUILESS_MAIN(WholeRunQtTest)
#include "WholeRunQtTest.moc"
