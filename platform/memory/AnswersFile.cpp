/*
 * Reads a script of answers, one action per line (set, click, key, answer, save), into a list of
 * AnswerAction that Peek and Next hand out in order. Load reads the host file with a size bound
 * and passes it to Parse. Parse drops a byte order mark, splits lines, enforces the line and file
 * limits, strips a carriage return and skips blank and # lines, and LineParser parses the rest.
 * Any bad line ends loading with an AnswersFileError naming the file and the line number, and for
 * parse errors the line's text.
 */
#include "platform/memory/AnswersFile.h"

#include <cctype>
#include <charconv>
#include <fstream>
#include <sstream>

#include "platform/Cp932.h"

namespace platform {

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

std::string_view TrimLeft(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front())) {
        text.remove_prefix(1);
    }
    return text;
}

std::string_view TrimRight(std::string_view text)
{
    while (!text.empty() && IsBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// Splits off the first blank-separated word; rest starts after the single
// blank that ends the word.
std::string_view NextWord(std::string_view& text)
{
    // Only one blank after the word is consumed, so a later NextWord trims again, but set and save
    // use the rest as it stands: in set 5  ab the text starts with a blank.
    text = TrimLeft(text);
    std::size_t end = 0;
    while (end < text.size() && !IsBlank(text[end])) {
        ++end;
    }
    const std::string_view word = text.substr(0, end);
    text.remove_prefix(end < text.size() ? end + 1 : end);
    return word;
}

std::string Lower(std::string_view text)
{
    std::string lower(text);
    for (char& c : lower) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return lower;
}

// Cuts a trailing comment (" #...") and blanks from a line without free text.
std::string_view WithoutComment(std::string_view text)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A # counts only at the start or after a blank, so 12 #note leaves 12 while a#b is kept
        // whole.
        if (text[i] == '#' && (i == 0 || IsBlank(text[i - 1]))) {
            text = text.substr(0, i);
            break;
        }
    }
    return TrimRight(text);
}

// Parses one non-blank line; it keeps a reference to the file name and a view of the line, so it
// must not outlive the AnswersFile or the content being parsed.
class LineParser {
public:
    LineParser(const std::string& name, int line, std::string_view source)
        : m_name(name), m_line(line), m_source(source)
    {
    }

    [[noreturn]] void Fail(const std::string& reason) const
    {
        std::ostringstream message;
        message << "answers file " << m_name << ", line " << m_line << ": " << reason << " (\"" << m_source
                << "\")";
        throw AnswersFileError(message.str());
    }

    int ParseId(std::string_view word) const
    {
        int id = 0;
        const auto result = std::from_chars(word.data(), word.data() + word.size(), id);
        // from_chars accepts a leading minus but no plus or blanks, and a value out of int range
        // sets ec, so -3 passes while +3, 3x and 99999999999 fail.
        if (word.empty() || result.ec != std::errc() || result.ptr != word.data() + word.size()) {
            Fail("a control id must be a number, not \"" + std::string(word) + "\"");
        }
        return id;
    }

    std::string ToCp932(std::string_view utf8) const
    {
        auto converted = cp932::FromUtf8(utf8);
        if (!converted) {
            Fail("the text has a character without a Shift_JIS form (or is not UTF-8)");
        }
        return *converted;
    }

    KeyEvent ParseKey(std::string_view word) const
    {
        KeyEvent key;
        std::string name = Lower(word);
        // Prefixes may come in any order and may repeat: Ctrl+Shift+a gives ctrl, shift and the
        // character A.
        for (;;) {
            if (name.rfind("shift+", 0) == 0) {
                key.shift = true;
                name.erase(0, 6);
            } else if (name.rfind("ctrl+", 0) == 0) {
                key.ctrl = true;
                name.erase(0, 5);
            } else if (name.rfind("alt+", 0) == 0) {
                key.alt = true;
                name.erase(0, 4);
            } else {
                break;
            }
        }
        if (name == "enter" || name == "return") {
            key.key = Key::Enter;
        } else if (name == "f12") {
            key.key = Key::F12;
        } else if (name == "escape" || name == "esc") {
            key.key = Key::Escape;
        } else if (name == "tab") {
            key.key = Key::Tab;
        } else if (name == "space") {
            key.key = Key::Space;
        } else if (name == "left") {
            key.key = Key::Left;
        } else if (name == "right") {
            key.key = Key::Right;
        } else if (name == "up") {
            key.key = Key::Up;
        } else if (name == "down") {
            key.key = Key::Down;
        } else if (name.size() == 1 && std::isalnum(static_cast<unsigned char>(name[0])) != 0) {
            key.key = Key::Character;
            key.character = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
        } else {
            Fail("unknown key \"" + std::string(word) +
                 "\" (Enter, F12, Escape, Tab, Space, Left, Right, Up, Down, a letter or a digit)");
        }
        return key;
    }

    AnswerAction Parse(std::string_view text) const
    {
        AnswerAction action;
        action.line = m_line;
        action.source = std::string(m_source);
        const std::string verb = Lower(NextWord(text));
        if (verb == "set") {
            action.kind = AnswerAction::Kind::Set;
            action.id = ParseId(NextWord(text));
            // The text keeps everything after the id, trailing blanks and any # included, since
            // set takes free text.
            action.text = ToCp932(text);
        } else if (verb == "click") {
            action.kind = AnswerAction::Kind::Click;
            text = WithoutComment(text);
            action.id = ParseId(NextWord(text));
            ExpectEnd(text);
        } else if (verb == "key") {
            action.kind = AnswerAction::Kind::Key;
            text = WithoutComment(text);
            const std::string_view name = NextWord(text);
            if (name.empty()) {
                Fail("a key name is missing");
            }
            action.key = ParseKey(name);
            // An optional on ID names the control that takes the key; without it hasTarget stays
            // false.
            const std::string on = Lower(NextWord(text));
            if (!on.empty()) {
                if (on != "on") {
                    Fail("expected \"on ID\" after the key");
                }
                action.hasTarget = true;
                action.id = ParseId(NextWord(text));
                ExpectEnd(text);
            }
        } else if (verb == "answer") {
            action.kind = AnswerAction::Kind::Answer;
            text = WithoutComment(text);
            const std::string reply = Lower(NextWord(text));
            if (reply == "yes") {
                action.reply = win32::IDYES;
            } else if (reply == "no") {
                action.reply = win32::IDNO;
            } else if (reply == "ok") {
                action.reply = win32::IDOK;
            } else if (reply == "cancel") {
                action.reply = win32::IDCANCEL;
            } else {
                Fail("an answer is yes, no, ok or cancel");
            }
            ExpectEnd(text);
        } else if (verb == "save") {
            action.kind = AnswerAction::Kind::Save;
            // Only the word cancel, in any case, cancels; any other non-empty text is the path,
            // converted without trimming or comment removal.
            if (Lower(TrimRight(text)) == "cancel") {
                action.cancel = true;
            } else if (TrimRight(text).empty()) {
                Fail("save needs a Windows path or \"cancel\"");
            } else {
                action.text = ToCp932(text);
            }
        } else {
            Fail("unknown action \"" + verb + "\" (set, click, key, answer or save)");
        }
        return action;
    }

private:
    void ExpectEnd(std::string_view rest) const
    {
        if (!TrimLeft(rest).empty()) {
            Fail("unexpected \"" + std::string(TrimLeft(rest)) + "\" at the end");
        }
    }

    const std::string& m_name;
    int m_line;
    std::string_view m_source;
};

// Stops at a line longer than kMaxLineBytes or ending beyond kMaxFileBytes;
// the line itself is not quoted, it may be that long.
void CheckLimits(const std::string& name, int lineNumber, std::size_t lineLength, std::size_t lineEnd)
{
    std::string reason;
    if (lineLength > AnswersFile::kMaxLineBytes) {
        reason = "the line is longer than " + std::to_string(AnswersFile::kMaxLineBytes) + " bytes";
    } else if (lineEnd > AnswersFile::kMaxFileBytes) {
        reason = "the file is longer than " + std::to_string(AnswersFile::kMaxFileBytes) + " bytes";
    } else {
        return;
    }
    throw AnswersFileError("answers file " + name + ", line " + std::to_string(lineNumber) + ": " + reason +
                           "; the run is stopped");
}

}  // namespace

AnswersFile AnswersFile::Load(const std::string& hostPath)
{
    std::ifstream in(hostPath, std::ios::binary);
    if (!in) {
        throw AnswersFileError("answers file " + hostPath + " cannot be read");
    }
    // Read no more than one chunk past the limit: enough for Parse to name
    // the line where the limit is passed.
    std::string content;
    char buffer[64 * 1024];
    // The loop stops once the content passes the limit, so at most one 64 KiB chunk beyond it is
    // read and Parse can still report the line that crosses the limit.
    while (content.size() <= kMaxFileBytes) {
        in.read(buffer, sizeof buffer);
        content.append(buffer, static_cast<std::size_t>(in.gcount()));
        // A short read at end of file sets failbit as well as eofbit, which ends the loop; only
        // bad() below marks a real read error.
        if (!in) {
            break;
        }
    }
    if (in.bad()) {
        throw AnswersFileError("answers file " + hostPath + " cannot be read");
    }
    return Parse(content, hostPath);
}

AnswersFile AnswersFile::Parse(std::string_view content, const std::string& name)
{
    AnswersFile file;
    file.m_name = name;
    // The mark's three bytes are left out of the file-size count.
    if (content.substr(0, 3) == "\xEF\xBB\xBF") {
        content.remove_prefix(3);  // a byte order mark some editors write
    }
    int lineNumber = 0;
    std::size_t lineEnd = 0;  // bytes read up to the end of the line, its newline included
    while (!content.empty()) {
        const std::size_t end = content.find('\n');
        std::string_view line = content.substr(0, end);
        content.remove_prefix(end == std::string_view::npos ? content.size() : end + 1);
        ++lineNumber;
        // lineEnd counts the newline but not the removed byte order mark, so the limit check sees
        // the byte offset where this line ends.
        lineEnd += line.size() + (end == std::string_view::npos ? 0 : 1);
        // The check runs on the raw line, before its carriage return is stripped.
        CheckLimits(name, lineNumber, line.size(), lineEnd);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        const std::string_view trimmed = TrimLeft(line);
        // Only lines whose first non-blank character is # are comments; the parser gets the
        // left-trimmed text, while the untrimmed line is kept as the source quoted in errors.
        if (TrimRight(trimmed).empty() || trimmed.front() == '#') {
            continue;
        }
        file.m_actions.push_back(LineParser(file.m_name, lineNumber, line).Parse(trimmed));
    }
    return file;
}

const AnswerAction* AnswersFile::Peek() const
{
    // Peek leaves the position alone and Next advances it; both give null once every action is
    // used, and the pointer refers into the file's own list.
    return m_next < m_actions.size() ? &m_actions[m_next] : nullptr;
}

const AnswerAction* AnswersFile::Next()
{
    return m_next < m_actions.size() ? &m_actions[m_next++] : nullptr;
}

}  // namespace platform
