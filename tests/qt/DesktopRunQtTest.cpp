// Whole runs on a real X server (Xvfb), as a person makes them: the
// accounting application launches the component, and real key events (the
// XTEST extension, through xdotool) answer the condition dialog, the
// save-file dialog and the message boxes. The test reads what the run left:
// the report, the settings line, the transcript and the posted result; and it
// watches the progress window on the screen during a long run.
//
// The suite starts its own Xvfb before Qt connects (its own main below), and
// openbox for the progress window when it is installed, for the caption.
// Without Xvfb or xdotool it is skipped, saying which is missing. With
// TAXBRIDGE_DESKTOP_PICTURES set to a folder, it keeps the pictures it takes
// there (the save-file dialog on a Windows path, the progress window).
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QtTest>

#include "tests/qt/QtTestSupport.h"
#include "tests/support/TestSupport.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Environment = std::vector<std::pair<std::string, std::string>>;

// A program running in the background, its output in a file; ended (by its
// own id) when the object goes before the program has.
class Child {
public:
    Child(const std::string& program, const std::vector<std::string>& args, const Environment& extra,
          const std::string& outputFile, int keepFd = -1)
    {
        std::vector<std::string> env;
        for (char** entry = environ; *entry != nullptr; ++entry) {
            const std::string text = *entry;
            bool replaced = false;
            for (const auto& [name, value] : extra) {
                replaced = replaced || text.rfind(name + "=", 0) == 0;
            }
            if (!replaced) {
                env.push_back(text);
            }
        }
        for (const auto& [name, value] : extra) {
            if (!value.empty()) {
                env.push_back(name + "=" + value);
            }
        }
        std::vector<char*> envp;
        for (std::string& entry : env) {
            envp.push_back(entry.data());
        }
        envp.push_back(nullptr);
        std::vector<std::string> argStrings{program};
        argStrings.insert(argStrings.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& arg : argStrings) {
            argv.push_back(arg.data());
        }
        argv.push_back(nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        if (keepFd >= 0) {
            posix_spawn_file_actions_adddup2(&actions, keepFd, 3);
        }
        if (posix_spawnp(&m_pid, program.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0) {
            m_pid = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
    }

    ~Child()
    {
        if (m_pid > 0 && !m_exitCode) {
            ::kill(m_pid, SIGTERM);
            int status = 0;
            ::waitpid(m_pid, &status, 0);
        }
    }

    bool Started() const { return m_pid > 0; }

    // The exit code once it has ended within the time; nullopt otherwise.
    std::optional<int> Wait(std::chrono::milliseconds timeout)
    {
        const auto end = std::chrono::steady_clock::now() + timeout;
        while (m_pid > 0 && !m_exitCode) {
            int status = 0;
            const pid_t done = ::waitpid(m_pid, &status, WNOHANG);
            if (done == m_pid) {
                m_exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
                break;
            }
            if (std::chrono::steady_clock::now() > end) {
                break;
            }
            QTest::qWait(50);
        }
        return m_exitCode;
    }

private:
    pid_t m_pid = -1;
    std::optional<int> m_exitCode;
};

// The X server of this suite: an Xvfb of its own, on the display it picks.
struct Desktop {
    std::unique_ptr<Child> server;
    std::string display;  // ":N"
    std::string missing;  // why there is none
    std::string xdotool;
    std::string sqlite3;
    std::string logFile;
};

Desktop& TheDesktop()
{
    static Desktop desktop;
    return desktop;
}

// The full path of a program on PATH, empty when there is none.
std::string Which(const char* program)
{
    std::string path = testsupport::RunProcess("/bin/sh", {"-c", std::string("command -v ") + program}).output;
    while (!path.empty() && (path.back() == '\n' || path.back() == ' ')) {
        path.pop_back();
    }
    return path;
}

void StartDesktop()
{
    Desktop& desktop = TheDesktop();
    for (const char* program : {"Xvfb", "xdotool", "sqlite3"}) {
        if (Which(program).empty()) {
            desktop.missing = std::string(program) + " is not installed (scripts/install-deps.sh installs it)";
            return;
        }
    }
    desktop.xdotool = Which("xdotool");
    desktop.sqlite3 = Which("sqlite3");
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
        desktop.missing = "no pipe for Xvfb";
        return;
    }
    desktop.logFile = (fs::temp_directory_path() / ("taxbridge-xvfb-" + std::to_string(::getpid()) + ".log")).string();
    desktop.server = std::make_unique<Child>(
        "Xvfb", std::vector<std::string>{"-displayfd", "3", "-screen", "0", "1024x768x24", "-nolisten", "tcp",
                                 "-terminate"},
        Environment{}, desktop.logFile, pipeFds[1]);
    ::close(pipeFds[1]);
    std::string number;
    pollfd wait{pipeFds[0], POLLIN, 0};
    char c = 0;
    while (::poll(&wait, 1, 10000) > 0 && ::read(pipeFds[0], &c, 1) == 1 && c != '\n') {
        number += c;
    }
    ::close(pipeFds[0]);
    if (number.empty()) {
        desktop.missing = "Xvfb did not start (see " + desktop.logFile + ")";
        desktop.server.reset();
        return;
    }
    desktop.display = ":" + number;
}

testsupport::ProcessResult Xdo(const std::vector<std::string>& args, int timeoutSeconds = 60)
{
    return testsupport::RunProcess(TheDesktop().xdotool, args, {{"DISPLAY", TheDesktop().display}}, "", timeoutSeconds);
}

// The id of a visible window whose title matches, other than the one
// given, waiting up to a minute for it; 0 when none came.
unsigned long WindowNamed(const std::string& titleRegex, unsigned long other = 0)
{
    for (int i = 0; i < 300; ++i) {
        const auto result = Xdo({"search", "--onlyvisible", "--name", titleRegex}, 10);
        std::istringstream ids(result.output);
        unsigned long id = 0;
        while (ids >> id) {
            if (id != other) {
                return id;
            }
        }
        QTest::qWait(200);
    }
    return 0;
}

// Gives a window the keyboard focus (there is no window manager to do it)
// and presses the keys, each a real key event.
void Keys(unsigned long window, const std::vector<std::string>& keys)
{
    Xdo({"windowfocus", "--sync", std::to_string(window)});
    for (const std::string& key : keys) {
        Xdo({"key", "--delay", "40", key});
        QTest::qWait(150);  // the component handles one key before the next
    }
}

void Type(unsigned long window, const std::string& text)
{
    Xdo({"windowfocus", "--sync", std::to_string(window)});
    Xdo({"type", "--delay", "30", text});
    QTest::qWait(150);
}

QImage Grab(unsigned long window)
{
    return QGuiApplication::primaryScreen()->grabWindow(static_cast<WId>(window)).toImage();
}

bool IsPlain(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != image.pixel(0, 0)) {
                return false;
            }
        }
    }
    return true;
}

// The window with what the window manager draws around it (its title), or
// the window alone when it has no frame.
unsigned long FrameOf(unsigned long window)
{
    const std::string xwininfo = Which("xwininfo");
    if (xwininfo.empty()) {
        return window;
    }
    const auto tree = testsupport::RunProcess(xwininfo, {"-tree", "-id", std::to_string(window)},
                                              {{"DISPLAY", TheDesktop().display}});
    const std::string marker = "Parent window id: ";
    const std::size_t at = tree.output.find(marker);
    if (at == std::string::npos || tree.output.find("(the root window)", at) < tree.output.find('\n', at)) {
        return window;
    }
    return std::stoul(tree.output.substr(at + marker.size()), nullptr, 16);
}

void KeepPicture(const QImage& picture, const char* name)
{
    if (const char* folder = std::getenv("TAXBRIDGE_DESKTOP_PICTURES"); folder != nullptr && *folder != '\0') {
        picture.save(QString::fromStdString(std::string(folder) + "/" + name));
    }
}

// A scratch Windows world for a launched run: C: is a scratch folder, the
// ledger's output and settings folders are C:\out\ and C:\settings\.
class RunWorld {
public:
    RunWorld()
    {
        fs::create_directories(m_dir / "c/out");
        fs::create_directories(m_dir / "c/settings");
        fs::create_directories(m_dir / "run");
        fs::permissions(m_dir / "run", fs::perms::owner_all, fs::perm_options::replace);
    }

    bool CreateLedger(const std::vector<std::string>& args)
    {
        const auto created = testsupport::RunProcess(Bin("mizunara"), args, {}, "", 1200);
        if (created.exitCode != 0) {
            qWarning("%s", created.output.c_str());
            return false;
        }
        const auto set = testsupport::RunProcess(
            TheDesktop().sqlite3, {Ledger(), "UPDATE engine_setting SET value = 'C:\\out\\' WHERE key = 'output_folder';"
                                  "UPDATE engine_setting SET value = 'C:\\settings\\' WHERE key = 'settings_folder';"});
        if (set.exitCode != 0) {
            qWarning("%s", set.output.c_str());
        }
        return set.exitCode == 0;
    }

    std::unique_ptr<Child> Launch(const std::string& answersFile = "")
    {
        const Environment environment = {{"DISPLAY", TheDesktop().display},
                                         {"QT_QPA_PLATFORM", "xcb"},
                                         {"TAXBRIDGE_UI", "qt"},
                                         {"TAXBRIDGE_ANSWERS", answersFile},
                                         {"TAXBRIDGE_TRANSCRIPT", m_dir / "transcript.jsonl"},
                                         {"TAXBRIDGE_RUNTIME_DIR", m_dir / "run"},
                                         {"TAXBRIDGE_DRIVES", "C=" + (m_dir / "c") + ":fixed"},
                                         {"LEDGER_DB", Ledger()}};
        return std::make_unique<Child>(Bin("mizunara"), std::vector<std::string>{"launch", "TaxBridgePlus"},
                                       environment, m_dir / "launch.txt");
    }

    std::string Ledger() const { return m_dir / "ledger.db"; }
    std::string Host(const std::string& relative) const { return m_dir / relative; }
    std::string LaunchOutput() const { return testsupport::ReadFile(m_dir / "launch.txt"); }
    std::vector<std::string> MessageTexts() const
    {
        std::vector<std::string> texts;
        for (auto& entry : testsupport::ReadTranscript(m_dir / "transcript.jsonl")) {
            if (entry["event"] == "messagebox") {
                texts.push_back(entry["text"]);
            }
        }
        return texts;
    }

private:
    static std::string Bin(const char* name) { return std::string(TAXBRIDGE_BIN_DIR) + "/" + name; }

    testsupport::ScratchDir m_dir;
};

}  // namespace

class DesktopRunQtTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        if (!TheDesktop().missing.empty()) {
            QSKIP(TheDesktop().missing.c_str());
        }
    }

    void keyboardRunThroughDialogSaveFileDialogAndBoxes()
    {
        RunWorld world;
        QVERIFY(world.CreateLedger({"ledger", "create", world.Ledger(), "--sample", "corporation"}));
        // A report of that name exists: the run asks before overwriting it.
        testsupport::WriteFile(world.Host("c/out/report.xml"), "old");
        auto run = world.Launch();
        QVERIFY(run->Started());

        const unsigned long dialog = WindowNamed("集計条件");
        QVERIFY2(dialog != 0, world.LaunchOutput().c_str());
        // The month labels lead to their own fields: what is typed after
        // Alt+S is the start month, after Alt+E the end month.
        Keys(dialog, {"alt+s"});
        Type(dialog, "5");
        Keys(dialog, {"alt+e"});
        Type(dialog, "2");
        // Browse by its mnemonic; the save-file dialog takes a Windows path.
        Keys(dialog, {"alt+d"});
        const unsigned long files = WindowNamed("保存ファイルを指定");
        QVERIFY(files != 0);
        Keys(files, {"ctrl+a"});
        Type(files, "C:\\out\\report.xml");
        KeepPicture(Grab(files), "save-file-dialog.png");
        Keys(files, {"Return"});
        // Back in the dialog the run button has the focus; F12 runs.
        Keys(dialog, {"F12"});
        const unsigned long question = WindowNamed("^消費税$");
        QVERIFY(question != 0);
        Keys(question, {"y"});  // はい(Y)
        const unsigned long done = WindowNamed("^消費税$", question);
        QVERIFY(done != 0);
        Keys(done, {"Return"});

        const std::optional<int> exitCode = run->Wait(std::chrono::seconds(60));
        const std::string output = world.LaunchOutput();
        QVERIFY2(exitCode == 0, output.c_str());
        QVERIFY2(output.find("lParam=0") != std::string::npos, output.c_str());
        QVERIFY2(output.find("result: 0") != std::string::npos, output.c_str());

        const std::string report = testsupport::ReadFile(world.Host("c/out/report.xml"));
        QVERIFY(report.rfind("<?xml", 0) == 0);
        const std::string settings = testsupport::ReadFile(world.Host("c/settings/TaxBridgePlus.env"));
        // Months 5 to 2 in journal mode; a launched run keeps the stored path (none).
        QVERIFY2(settings.find("USR01/1/1:0/5/2/\n") != std::string::npos, settings.c_str());
        const std::vector<std::string> texts = world.MessageTexts();
        QCOMPARE(texts.size(), std::size_t(2));
        QCOMPARE(QString::fromStdString(texts[0]),
                 QStringLiteral("同名のファイルが存在します。\n\n上書きしてもよろしいですか？"));
        QCOMPARE(QString::fromStdString(texts[1]),
                 QStringLiteral("消費税情報の出力が終了しました。\n\nアプリケーションを終了します。"));
    }

    void progressWindowAdvancesOnTheScreen()
    {
        RunWorld world;
        QVERIFY(world.CreateLedger({"ledger", "generate", world.Ledger(), "--lines", "300000"}));
        // A window manager, when there is one, draws the caption that shows
        // the percentage (the keys of the other run need none).
        std::unique_ptr<Child> windowManager;
        if (const std::string openbox = Which("openbox"); !openbox.empty()) {
            windowManager = std::make_unique<Child>(openbox, std::vector<std::string>{},
                                                    Environment{{"DISPLAY", TheDesktop().display}},
                                                    world.Host("openbox.log"));
            QTest::qWait(500);
        }
        testsupport::WriteFile(world.Host("answers.txt"), "set 1008 C:\\out\\big.xml\nkey F12\n");
        auto run = world.Launch(world.Host("answers.txt"));
        QVERIFY(run->Started());

        const unsigned long progress = WindowNamed("^集計中");
        QVERIFY2(progress != 0, world.LaunchOutput().c_str());
        // The first picture once the window has painted something (a window
        // just mapped may still be one plain colour).
        QImage first;
        for (int i = 0; i < 100 && (first.isNull() || IsPlain(first)); ++i) {
            QTest::qWait(20);
            first = Grab(progress);
        }
        QImage later;
        for (int i = 0; i < 40 && (later.isNull() || later == first); ++i) {
            QTest::qWait(250);
            later = Grab(progress);
        }
        QVERIFY(!first.isNull());
        QVERIFY2(later != first, "the progress window showed the same pixels for ten seconds");
        KeepPicture(Grab(FrameOf(progress)), "progress-window-running.png");

        const std::optional<int> exitCode = run->Wait(std::chrono::minutes(15));
        const std::string output = world.LaunchOutput();
        QVERIFY2(exitCode == 0, output.c_str());
        QVERIFY(testsupport::FileExists(world.Host("c/out/big.xml")));
    }
};

int main(int argc, char** argv)
{
    // The X server comes first, so that Qt connects to it. It ends with its
    // last client, this suite, however the suite ends.
    StartDesktop();
    if (qEnvironmentVariableIsEmpty("QTEST_FUNCTION_TIMEOUT")) {
        qputenv("QTEST_FUNCTION_TIMEOUT", "900000");  // a generated ledger and a whole run on a slow machine
    }
    if (TheDesktop().missing.empty()) {
        setenv("DISPLAY", TheDesktop().display.c_str(), 1);
        setenv("QT_QPA_PLATFORM", "xcb", 1);
    }
    int result = 0;
    {
        QApplication application(argc, argv);
        DesktopRunQtTest test;
        result = QTest::qExec(&test, argc, argv);
    }
    TheDesktop().server.reset();
    return result;
}

#include "DesktopRunQtTest.moc"
