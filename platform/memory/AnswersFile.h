// The answers file of the memory window system: one user action per line,
// consumed in order (TAXBRIDGE_ANSWERS names it; UTF-8).
//
//   set ID TEXT        type TEXT into an edit (replaces its text; TEXT is the
//                      rest of the line after the blank that follows ID)
//   click ID           click a push button or radio button (or into an edit)
//   key NAME           a key on the focused control: Enter, F12, Escape, Tab,
//                      Space, Left, Right, Up, Down, or a letter or digit
//                      (Alt+S chooses the control of the mnemonic S),
//                      optionally with Shift+, Ctrl+ or Alt+ in front
//   key NAME on ID     focus the control, then the key
//   answer yes|no|ok|cancel     reply to the next message box
//   save WINDOWS-PATH | save cancel   reply to the next save-file dialog
//
// A line whose first non-blank character is '#' is a comment, and so is the
// part from " #" on in click, key and answer lines; blank lines are ignored.
// A line that cannot be understood, or a text with a character that has no
// Shift_JIS form, raises AnswersFileError naming the file and the line; so
// does a line longer than kMaxLineBytes, or a file longer than kMaxFileBytes
// (a device or pipe that never ends is read no further than that).
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/WindowSystem.h"

namespace platform {

// Stops the run: the answers file cannot be read or understood, or the run
// performed more actions than any real session would. The application shell
// reports the message on stderr and the run ends.
class AnswersFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct AnswerAction {
    enum class Kind { Set, Click, Key, Answer, Save };

    Kind kind = Kind::Click;
    int line = 0;            // line number in the answers file, from 1
    std::string source;      // the line as written (UTF-8), for transcript notes
    int id = 0;              // Set, Click, and Key with a target
    bool hasTarget = false;  // Key: "on ID" given
    KeyEvent key;            // Key
    std::string text;        // Set: the text; Save: the path (code page 932)
    int reply = 0;           // Answer: IDOK, IDCANCEL, IDYES or IDNO
    bool cancel = false;     // Save: "save cancel"
};

class AnswersFile {
public:
    // Far beyond any path or text the dialogs take, and beyond the actions
    // one run may perform; bounds on what an answers file may hold.
    static constexpr std::size_t kMaxLineBytes = 64 * 1024;
    static constexpr std::size_t kMaxFileBytes = 4 * 1024 * 1024;

    // No answers: every dialog gets Escape, message boxes take defaults.
    AnswersFile() = default;
    // Reads and parses the file at a host path; throws AnswersFileError.
    static AnswersFile Load(const std::string& hostPath);
    // Parses content; name is used in error messages. Throws AnswersFileError.
    static AnswersFile Parse(std::string_view content, const std::string& name);

    // The next action without consuming it, or null when the file is used up.
    const AnswerAction* Peek() const;
    // Consumes and returns the next action, or null when used up.
    const AnswerAction* Next();
    const std::string& Name() const { return m_name; }
    std::size_t Remaining() const { return m_actions.size() - m_next; }

private:
    std::vector<AnswerAction> m_actions;
    std::size_t m_next = 0;
    std::string m_name;
};

}  // namespace platform
