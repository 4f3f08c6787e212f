// The memory window system: the answers file, the standard dialog handling,
// message boxes, save-file dialogs, progress bars and the transcript.
#include <iterator>
#include <map>

#include <gtest/gtest.h>

#include "platform/memory/MemoryWindowSystem.h"
#include "tests/dialog/DialogTestEnvironment.h"

namespace {

using dialogtest::U8;
using platform::AnswersFile;
using platform::AnswersFileError;
using platform::ControlKind;
using platform::MemoryDialogWindow;
using platform::MemoryWindowSystem;

// Control table of the test dialog. The tests expect Edit 11 to take digits only, up to 2 bytes,
// and Edit 12 to take up to 5 bytes, so the last field acts as the edit limit. The group flags
// start a radio group 13–14 and a button group 15–16. The tab stops are 11, 12, 13, 15 and 16, so
// Tab from 16 wraps to 11.
constexpr platform::ControlTemplate kControls[] = {
    {10, ControlKind::Static, "label", 0, 0, 10, 10, 0, 0},
    {11, ControlKind::Edit, "", 0, 0, 10, 10, platform::kStyleTabStop | platform::kStyleNumber, 2},
    {12, ControlKind::Edit, "", 0, 0, 10, 10, platform::kStyleTabStop, 5},
    {13, ControlKind::RadioButton, "a", 0, 0, 10, 10, platform::kStyleGroup | platform::kStyleTabStop, 0},
    {14, ControlKind::RadioButton, "b", 0, 0, 10, 10, 0, 0},
    {15, ControlKind::PushButton, "off", 0, 0, 10, 10, platform::kStyleGroup | platform::kStyleTabStop, 0},
    {16, ControlKind::PushButton, "end", 0, 0, 10, 10, platform::kStyleTabStop, 0},
};
// Dialog id 900 is what the message box transcript reports as "owner" when this dialog owns the
// box.
constexpr platform::DialogTemplate kDialog = {
    900, "test", 100, 100, "font", 9, platform::kDialogModalFrame, kControls, std::size(kControls)};

// A single smooth progress bar, id 20, which the progress test addresses by that id.
constexpr platform::ControlTemplate kBars[] = {
    {20, ControlKind::ProgressBar, "", 0, 0, 10, 10, platform::kStyleSmooth, 0},
};
// Window 901 has style 0 rather than the modal frame; the progress test creates it modeless and
// expects it to start hidden.
constexpr platform::DialogTemplate kBarWindow = {901, "bars", 100, 100, "font", 9, 0, kBars, std::size(kBars)};

// Focus on the digits edit, radio 13 checked, button 15 disabled. Button 16
// ends with 16, the standard commands with 1 (OK) and 2 (Cancel).
class RecordingHandler : public platform::DialogHandler {
public:
    // Every case starts from this state. Button 15 is disabled, so Tab skips it and "key Enter on
    // 15" is not performed. Radio 13 is checked, so Tab enters the group at 13. Focus starts on
    // edit 11.
    void OnInitDialog(platform::DialogWindow& window) override
    {
        window.EnableControl(15, false);
        window.SetCheck(13, true);
        window.SetFocus(11);
    }
    // Returning false for every key leaves Tab, Enter, Escape and the others to the window system,
    // which is the behaviour the standard-handling cases check.
    bool OnKeyDown(platform::DialogWindow&, const platform::KeyEvent&) override { return false; }
    // Commands are recorded in order, so a test can compare the exact sequence, e.g. {14, 2} for a
    // radio click followed by the Cancel sent when the answers run out.
    void OnCommand(platform::DialogWindow& window, int id) override
    {
        commands.push_back(id);
        // Cancel ends the dialog only while endOnCancel is set; clearing it tests that used-up
        // answers still close the dialog.
        if (id == 16 || id == platform::kCommandOk || (id == platform::kCommandCancel && endOnCancel)) {
            window.EndDialog(id);
        }
    }

    // Every command id received, in arrival order.
    std::vector<int> commands;
    // Whether Cancel ends the dialog; a test sets it false to make the dialog ignore Cancel.
    bool endOnCancel = true;
};

// What the dialog looked like after the first action of the answers.
struct Snapshot {
    // Control text by control id, taken from the window at snapshot time.
    std::map<int, std::string> texts;
    // Check state by control id; only radio buttons are checked by the tests.
    std::map<int, bool> checked;
    // Id of the focused control; 0 means no snapshot was taken.
    int focus = 0;
    // Whether the focused control's text is fully selected, as happens when Tab moves into an
    // edit.
    bool focusAllSelected = false;
};

// Each test installs a fresh answers file through UseAnswers and runs kDialog with the recording
// handler.
class MemoryWindowSystemTest : public dialogtest::WindowsWorld {
protected:
    // Runs the test dialog with the answers; returns its result.
    int RunDialog(const std::string& answers, std::size_t snapshotAfter = 1)
    {
        // Writes the answers file, points the answers variable at it and installs a memory window
        // system; the reference lets the observer be attached before the run.
        MemoryWindowSystem& windowSystem = UseAnswers(answers);
        // Counts only real actions; calls with a null action do not advance it.
        std::size_t actions = 0;
        // The observer is called after each answer action, and also with a null action, which is
        // ignored.
        windowSystem.SetActionObserver([&](const MemoryDialogWindow& window, const platform::AnswerAction* action) {
            // A snapshot is taken once, after the snapshotAfter-th action. For example, with
            // "click 14\nkey Tab\n" and snapshotAfter 2 it shows the state after the Tab.
            if (action == nullptr || ++actions != snapshotAfter) {
                return;
            }
            for (const auto& control : window.Controls()) {
                snapshot.texts[control.id] = control.text;
                snapshot.checked[control.id] = control.checked;
            }
            snapshot.focus = window.GetFocus();
            snapshot.focusAllSelected = window.IsAllSelected(window.GetFocus());
        });
        // Goes through CurrentWindowSystem, which is the system UseAnswers has just installed, so
        // the observer sees this run.
        return platform::CurrentWindowSystem().RunModal(kDialog, handler, 0);
    }

    // Texts of the transcript's "note" events, in order; these carry rejected actions and the
    // used-up notice.
    std::vector<std::string> Notes() const
    {
        std::vector<std::string> notes;
        for (auto& entry : Events("note")) {
            notes.push_back(entry["text"]);
        }
        return notes;
    }

    RecordingHandler handler;
    Snapshot snapshot;
};

TEST_F(MemoryWindowSystemTest, TypingFollowsTheEditRules)
{
    struct Case {
        const char* name;
        std::string answers;
        int id;
        std::string text;  // code page 932
        const char* note;  // part of the transcript note, or null for none
    };
    const Case cases[] = {
        {"digits only", "set 11 1a", 11, "1", "digits only"},
        {"limit of two", "set 11 123", 11, "12", "at most 2 bytes"},
        {"limit of five", "set 12 abcdefg", 12, "abcde", "at most 5 bytes"},
        {"double-byte character beyond the limit", U8(u8"set 12 abcd表"), 12, "abcd", "at most 5 bytes"},
        {"double-byte text", U8(u8"set 12 表x"), 12, "表x", nullptr},
        {"full-width digits are digits", U8(u8"set 11 １２"), 11, "12", nullptr},
        {"full-width digits elsewhere stay as typed", U8(u8"set 12 １x"), 12, "１x", nullptr},
        {"empty text", "set 12", 12, "", nullptr},
        {"disabled control", "set 15 x", 15, "off", "disabled"},
        {"unknown control", "set 99 x", 99, "", "no control 99"},
        {"no edit", "set 16 x", 16, "end", "no edit"},
    };
    // Each case removes the transcript and resets the snapshot, so its notes and texts come from
    // that run alone.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(m_dir / "transcript.jsonl");
        snapshot = Snapshot();
        // The answers hold a single line, so after it they run out and the dialog closes with
        // Cancel. A set line with no text ("set 12") leaves the edit empty.
        EXPECT_EQ(RunDialog(c.answers + "\n"), platform::kCommandCancel);
        EXPECT_EQ(snapshot.texts[c.id], c.text);
        // A rejected or trimmed typing must be named in the first note; a clean run has only the
        // used-up note.
        const auto notes = Notes();
        if (c.note != nullptr) {
            ASSERT_GE(notes.size(), 1u);
            EXPECT_NE(notes[0].find(c.note), std::string::npos) << notes[0];
        } else {
            // Only the note that the answers are used up.
            EXPECT_EQ(notes.size(), 1u);
        }
    }
}

// The result 2 in most cases is the Cancel sent when the answers run out; snapshotAfter picks
// which action's state is checked.
TEST_F(MemoryWindowSystemTest, StandardDialogHandling)
{
    struct Case {
        const char* name;
        const char* answers;
        std::size_t snapshotAfter;
        int focus;
        bool allSelected;
        int result;
        std::vector<int> commands;
    };
    // Trace of "Tab skips a disabled button": click 14 checks 14 and focuses it. Tab leaves the
    // radio group for the next tab stop, 15, which is disabled, so focus lands on 16.
    const Case cases[] = {
        {"Tab moves to the next tab stop and selects an edit", "key Tab\n", 1, 12, true, 2, {2}},
        {"Tab enters a radio group at its checked button", "key Tab\nkey Tab\n", 2, 13, false, 2, {2}},
        {"Tab skips a disabled button", "click 14\nkey Tab\n", 2, 16, false, 2, {14, 2}},
        {"Shift+Tab leaves the radio group backwards", "click 14\nkey Shift+Tab\n", 2, 12, true, 2, {14, 2}},
        {"Tab wraps to the first tab stop", "key Tab on 16\n", 1, 11, true, 2, {2}},
        {"Enter on a push button clicks it", "key Enter on 16\n", 1, 16, false, 16, {16}},
        {"Enter elsewhere is the OK command", "key Enter on 12\n", 1, 12, false, 1, {1}},
        {"Escape is the cancel command", "key Escape\n", 1, 11, false, 2, {2}},
        {"a key on a disabled control is not performed", "key Enter on 15\n", 1, 11, false, 2, {2}},
        {"an answer while the dialog waits is skipped", "answer no\nkey Enter on 16\n", 2, 16, false, 16, {16}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh handler clears the commands of the previous case and restores endOnCancel.
        handler = RecordingHandler();
        snapshot = Snapshot();
        EXPECT_EQ(RunDialog(c.answers, c.snapshotAfter), c.result);
        EXPECT_EQ(snapshot.focus, c.focus);
        EXPECT_EQ(snapshot.focusAllSelected, c.allSelected);
        EXPECT_EQ(handler.commands, c.commands);
    }
}

TEST_F(MemoryWindowSystemTest, RadioClickChecksOneButtonOfTheGroup)
{
    // Clicking 14 unchecks 13 because they share a group; the command list ends with the Cancel of
    // the used-up answers.
    EXPECT_EQ(RunDialog("click 14\n"), platform::kCommandCancel);
    EXPECT_FALSE(snapshot.checked[13]);
    EXPECT_TRUE(snapshot.checked[14]);
    EXPECT_EQ(snapshot.focus, 14);
    EXPECT_EQ(handler.commands, (std::vector<int>{14, platform::kCommandCancel}));
}

TEST_F(MemoryWindowSystemTest, UsedUpAnswersNeverLeaveADialogOpen)
{
    // With Cancel ignored, the dialog must still close, and RunModal still returns Cancel.
    handler.endOnCancel = false;
    EXPECT_EQ(RunDialog(""), platform::kCommandCancel);
    EXPECT_EQ(handler.commands, (std::vector<int>{platform::kCommandCancel}));
    const auto notes = Notes();
    // The first note reports the used-up answers; the second says the dialog was closed with
    // Cancel.
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_NE(notes[1].find("closed with Cancel"), std::string::npos);

    // A program that shows its dialog again and again is stopped.
    MemoryWindowSystem windowSystem{AnswersFile()};
    // With empty answers, kMaxActions + 1 runs must throw before the loop finishes, so a program
    // that keeps reopening its dialog cannot run forever.
    EXPECT_THROW(
        for (int i = 0; i <= MemoryWindowSystem::kMaxActions; ++i) { windowSystem.RunModal(kDialog, handler, 0); },
        AnswersFileError);
}

// Without a queued answer, a box replies with its default button: the first button, unless the
// style selects the second. A queued answer for a button the box lacks is noted and the default is
// used. A queued action of another kind is left in place.
TEST_F(MemoryWindowSystemTest, MessageBoxesTakeTheQueuedAnswerOrTheirDefault)
{
    struct Case {
        const char* name;
        const char* answers;
        win32::UINT style;
        int reply;
        bool noted;
        std::size_t remaining;
    };
    const Case cases[] = {
        {"OK box by default", "", win32::MB_OK | win32::MB_ICONWARNING, win32::IDOK, false, 0},
        {"Yes/No box by default", "", win32::MB_YESNO | win32::MB_ICONQUESTION, win32::IDYES, false, 0},
        {"queued no", "answer no\n", win32::MB_YESNO | win32::MB_ICONQUESTION, win32::IDNO, false, 0},
        {"second button as default", "", win32::MB_YESNO | 0x100, win32::IDNO, false, 0},
        {"a button the box lacks", "answer no\n", win32::MB_OK, win32::IDOK, true, 0},
        {"another action is not consumed", "click 5\nanswer no\n", win32::MB_YESNO, win32::IDYES, false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(m_dir / "transcript.jsonl");
        // Constructed directly from parsed answers, without installing it, so MessageBox is called
        // on this instance alone.
        MemoryWindowSystem windowSystem{AnswersFile::Parse(c.answers, "answers")};
        const int reply = windowSystem.MessageBox(nullptr, "text", "caption", c.style);
        EXPECT_EQ(reply, c.reply);
        EXPECT_EQ(Notes().size(), c.noted ? 1u : 0u);
    }

    // The second part checks the transcript fields of one box shown with an owner dialog.
    std::filesystem::remove(m_dir / "transcript.jsonl");
    MemoryWindowSystem windowSystem{AnswersFile::Parse("answer no\n", "answers")};
    platform::MemoryDialogWindow owner(kDialog, true);
    windowSystem.MessageBox(&owner, "同名のファイルが存在します。", "消費税", win32::MB_YESNO | win32::MB_ICONQUESTION);
    const auto boxes = Events("messagebox");
    ASSERT_EQ(boxes.size(), 1u);
    auto box = boxes[0];
    // Caption and text are recorded in UTF-8.
    EXPECT_EQ(box["caption"], U8(u8"消費税"));
    EXPECT_EQ(box["text"], U8(u8"同名のファイルが存在します。"));
    EXPECT_EQ(box["icon"], "question");
    EXPECT_EQ(box["buttons"], "yesno");
    EXPECT_EQ(box["answer"], "no");
    // The owner is recorded by the dialog id of kDialog.
    EXPECT_EQ(box["owner"], "900");
}

// Only a "save" answer gives a path; cancel, an empty queue or a different action first all give
// nullopt. Exactly one "savefile" event is logged in every case.
TEST_F(MemoryWindowSystemTest, SaveFileDialogs)
{
    struct Case {
        const char* name;
        std::string answers;
        std::optional<std::string> chosen;  // code page 932
    };
    const Case cases[] = {
        {"path", U8(u8"save C:\\出力\\tax.xml\n"), std::string("C:\\出力\\tax.xml")},
        {"cancel", "save cancel\n", std::nullopt},
        {"nothing queued", "", std::nullopt},
        {"another action queued", "click 1\nsave C:\\x.xml\n", std::nullopt},
    };
    platform::SaveFileRequest request;
    request.defaultExtension = "XML";
    request.fileName = "tax.xml";
    request.filter = "Xml Files (*.xml)|*.xml||";
    request.initialFolder = "C:\\out\\";
    request.title = "保存ファイルを指定";
    // The flags are not interpreted here; the transcript must echo them as a decimal string.
    request.flags = 0x1C0C;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(m_dir / "transcript.jsonl");
        MemoryWindowSystem windowSystem{AnswersFile::Parse(c.answers, "answers")};
        EXPECT_EQ(windowSystem.GetSaveFileName(nullptr, request), c.chosen);
        auto events = Events("savefile");
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0]["title"], U8(u8"保存ファイルを指定"));
        EXPECT_EQ(events[0]["fileName"], "tax.xml");
        EXPECT_EQ(events[0]["initialFolder"], "C:\\out\\");
        EXPECT_EQ(events[0]["flags"], std::to_string(0x1C0C));
        // The recorded answer is the chosen path converted to UTF-8, or "cancel" when nothing was
        // chosen.
        EXPECT_EQ(events[0]["answer"], c.chosen ? *cp932::ToUtf8(*c.chosen) : "cancel");
    }
}

TEST_F(MemoryWindowSystemTest, ProgressBarStartsAgainPastItsMaximum)
{
    // An empty answers file is enough, since progress calls take no answers.
    MemoryWindowSystem windowSystem{AnswersFile()};
    auto window = windowSystem.CreateModeless(kBarWindow, nullptr);
    EXPECT_FALSE(window->IsVisible());
    // Range 0 to 10 with step 1: ten steps reach 10.
    window->ProgressSetRange(20, 0, 10);
    window->ProgressSetStep(20, 1);
    window->ProgressSetPos(20, 0);
    for (int i = 1; i <= 10; ++i) {
        window->ProgressStepIt(20);
        EXPECT_EQ(window->ProgressGetPos(20), i);
    }
    // An eleventh step passes the maximum, so the position wraps back to 0 instead of staying at
    // 10.
    window->ProgressStepIt(20);
    EXPECT_EQ(window->ProgressGetPos(20), 0);
    // A set position above the range is clamped to the maximum: 50 becomes 10.
    window->ProgressSetPos(20, 50);
    EXPECT_EQ(window->ProgressGetPos(20), 10);
}

TEST(AnswersFileTest, LinesThatCannotBeUnderstoodNameFileAndLine)
{
    struct Case {
        const char* name;
        std::string line;
        const char* reason;
    };
    const Case cases[] = {
        {"unknown action", "press 1005", "unknown action"},
        {"id that is no number", "click run", "must be a number"},
        {"unknown key", "key PageDown", "unknown key"},
        {"two characters are no key", "key Alt+SS", "unknown key"},
        {"key target without id", "key Enter on", "must be a number"},
        {"unknown answer", "answer maybe", "yes, no, ok or cancel"},
        {"save without path", "save", "Windows path"},
        {"words after a click", "click 1005 now", "unexpected"},
        {"character without a Shift_JIS form", U8(u8"set 1008 C:\\😀.xml"), "Shift_JIS"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            AnswersFile::Parse("# first line\n\n" + c.line + "\n", "answers.txt");
            ADD_FAILURE() << "no error";
        } catch (const AnswersFileError& error) {
            const std::string message = error.what();
            EXPECT_NE(message.find("answers.txt"), std::string::npos) << message;
            EXPECT_NE(message.find("line 3"), std::string::npos) << message;
            EXPECT_NE(message.find(c.reason), std::string::npos) << message;
        }
    }
    // A missing answers file raises the same error type as a bad line.
    EXPECT_THROW(AnswersFile::Load("/nonexistent/answers.txt"), AnswersFileError);
}

TEST(AnswersFileTest, KeyNamesOfAKeyboardUser)
{
    struct Case {
        const char* line;
        platform::Key key;
        char character;
        bool shift, alt;
    };
    // A letter after Alt is stored upper case whatever its spelling; a digit is a character key;
    // named keys carry character 0.
    const Case cases[] = {
        {"key Alt+S", platform::Key::Character, 'S', false, true},
        {"key alt+e", platform::Key::Character, 'E', false, true},
        {"key 7", platform::Key::Character, '7', false, false},
        {"key Shift+Tab", platform::Key::Tab, 0, true, false},
        {"key Space", platform::Key::Space, 0, false, false},
        {"key Left", platform::Key::Left, 0, false, false},
        {"key Right", platform::Key::Right, 0, false, false},
        {"key Up", platform::Key::Up, 0, false, false},
        {"key Down", platform::Key::Down, 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        AnswersFile file = AnswersFile::Parse(std::string(c.line) + "\n", "answers");
        const platform::AnswerAction* action = file.Next();
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->key.key, c.key);
        EXPECT_EQ(action->key.character, c.character);
        EXPECT_EQ(action->key.shift, c.shift);
        EXPECT_EQ(action->key.alt, c.alt);
    }
}

TEST(AnswersFileTest, CommentsBlankLinesAndFreeText)
{
    // The BOM, CRLF endings, leading spaces and the trailing "# radio" are all stripped, but a set
    // line keeps the rest of the line, "#1" included. "answer NO" matches regardless of case.
    AnswersFile file = AnswersFile::Parse(
        "\xEF\xBB\xBF# comment\r\n\r\n  click 1031   # radio\r\nset 1008 C:\\a #1\\b.xml\r\nkey shift+f12 on 1016\n"
        "answer NO\nsave cancel\n",
        "answers");
    // Only the five action lines count; comments and blank lines do not.
    ASSERT_EQ(file.Remaining(), 5u);
    const platform::AnswerAction* click = file.Next();
    EXPECT_EQ(click->id, 1031);
    EXPECT_EQ(click->line, 3);
    const platform::AnswerAction* set = file.Next();
    EXPECT_EQ(set->text, "C:\\a #1\\b.xml");  // the text is the rest of the line
    const platform::AnswerAction* key = file.Next();
    EXPECT_EQ(key->key.key, platform::Key::F12);
    EXPECT_TRUE(key->key.shift);
    EXPECT_TRUE(key->hasTarget);
    EXPECT_EQ(key->id, 1016);
    EXPECT_EQ(file.Next()->reply, win32::IDNO);
    EXPECT_TRUE(file.Next()->cancel);
    EXPECT_EQ(file.Next(), nullptr);
}

// Without a usable display, the system falls back to the memory window system. A note goes to
// stderr whenever Qt was asked for, or a display was set without the UI variable; there is none
// when memory was chosen or neither variable was set.
TEST(WindowSystemChoiceTest, WithoutQtOrAReachableDisplayTheMemoryWindowSystemIsUsed)
{
    // Display :87 has no server here. Whether or not Qt is built in, a run
    // that cannot show real windows gets the memory window system and one
    // note, never a process that ends without posting its result.
    struct Case {
        const char* ui;
        const char* display;
        bool note;
    };
    const Case cases[] = {
        {"memory", ":87", false},
        {"qt", nullptr, true},
        {"qt", ":87", true},
        {nullptr, ":87", true},
        {nullptr, nullptr, false},
    };
    // Clears the variables that could steer the choice, so only TAXBRIDGE_UI and DISPLAY vary
    // between cases.
    testsupport::ScopedEnv answers("TAXBRIDGE_ANSWERS", nullptr);
    testsupport::ScopedEnv wayland("WAYLAND_DISPLAY", nullptr);
    testsupport::ScopedEnv qpa("QT_QPA_PLATFORM", nullptr);
    // Uninstalls the current system, keeping it so it can be restored at the end.
    auto previous = platform::InstallWindowSystem(nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.ui ? c.ui : "unset") + " / " + (c.display ? c.display : "no display"));
        testsupport::ScopedEnv ui("TAXBRIDGE_UI", c.ui);
        testsupport::ScopedEnv display("DISPLAY", c.display);
        // Clears the system again for each case, so the next CurrentWindowSystem call chooses
        // afresh under this case's environment.
        platform::InstallWindowSystem(nullptr);
        testing::internal::CaptureStderr();
        platform::WindowSystem& chosen = platform::CurrentWindowSystem();
        // The second call also falls within the capture, so any output from it is part of the
        // stderr check below.
        platform::CurrentWindowSystem();
        const std::string stderrText = testing::internal::GetCapturedStderr();
        EXPECT_NE(dynamic_cast<MemoryWindowSystem*>(&chosen), nullptr);
        EXPECT_EQ(stderrText.empty(), !c.note) << stderrText;
    }
    // Reinstalls the system that was active before the test, so later tests are not left with this
    // test's choice.
    platform::InstallWindowSystem(std::move(previous));
}

}  // namespace
