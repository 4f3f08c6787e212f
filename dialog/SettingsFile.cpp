#include "dialog/SettingsFile.h"

#include <cctype>
#include <climits>
#include <utility>

#include "dialog/PathOperations.h"
#include "platform/DecimalValue.h"
#include "platform/File.h"
#include "platform/Win32.h"

namespace {

// The longest output path a settings line may hand to the dialog.
constexpr std::size_t kMaxStoredPath = kPathBufferSize - 1;

bool BeginsWith(std::string_view text, std::size_t pos, std::string_view prefix)
{
    return text.size() - pos >= prefix.size() && text.compare(pos, prefix.size(), prefix) == 0;
}

// Position of the first line that begins with the key, or npos.
std::size_t FindLine(std::string_view content, std::string_view key)
{
    std::size_t pos = 0;
    while (pos < content.size()) {
        if (BeginsWith(content, pos, key)) {
            return pos;
        }
        pos = content.find('\n', pos);
        if (pos == std::string_view::npos) {
            break;
        }
        ++pos;
    }
    return std::string_view::npos;
}

// The content without the lines that begin with the key; the other lines
// stay byte for byte.
std::string WithoutKeyLines(std::string_view content, std::string_view key)
{
    std::string kept;
    kept.reserve(content.size());
    std::size_t pos = 0;
    while (pos < content.size()) {
        std::size_t end = content.find('\n', pos);
        end = end == std::string_view::npos ? content.size() : end + 1;
        if (!BeginsWith(content, pos, key)) {
            kept.append(content.substr(pos, end - pos));
        }
        pos = end;
    }
    return kept;
}

constexpr const char* kColonInUserId =
    "ユーザーIDに「:」が含まれているため、今回の集計条件は保存されません。\n\n"
    "次回は、集計期間などの集計条件を指定しなおしてください。";
constexpr const char* kLinkedSettingsFile =
    "設定ファイルがシンボリックリンクのため、今回の集計条件は保存されません。\n\n"
    "設定ファイルを通常のファイルにしてください。";

// A line end inside a key or value would split its line in two.
bool HoldsLineEnd(std::string_view text)
{
    return text.find_first_of("\r\n") != std::string_view::npos;
}

}  // namespace

SettingsFile::SettingsFile(std::string folder, std::string fileName, std::string userId, std::int32_t selectedNo1,
                           std::int32_t selectedNo2)
    : m_strFolder(std::move(folder)),
      m_strFileName(std::move(fileName)),
      m_strUserId(std::move(userId)),
      m_nSelectedNo1(selectedNo1),
      m_nSelectedNo2(selectedNo2)
{
    if (!m_strFolder.empty() && !EnsureTrailingBackslash(m_strFolder, m_strFolder.size() + 2)) {
        m_strFolder.clear();  // cut inside a character: no folder to use
    }
}

std::string SettingsFile::Key() const
{
    return m_strUserId + "/" + std::to_string(m_nSelectedNo1) + "/" + std::to_string(m_nSelectedNo2) + ":";
}

std::string SettingsFile::FilePath() const
{
    return m_strFolder + m_strFileName;
}

// A colon in a user id could make this key the beginning of another user's
// key ("A/1/1:" of "A/1/1:x/2/3:"), so that writing one would drop the other.
bool SettingsFile::KeyStorable() const
{
    return !HoldsLineEnd(m_strUserId) && m_strUserId.find(':') == std::string::npos;
}

int SettingsFile::Read(std::int16_t* startMonth, std::int16_t* endMonth, std::string* outputPath,
                       std::int32_t* mode) const
{
    if (m_strFolder.empty() || !KeyStorable()) {
        return 0;
    }
    const std::string path = FilePath();
    std::string content;
    if (!win32::PathFileExistsA(path.c_str()) || !platform::ReadWholeFile(path.c_str(), content, false)) {
        return 0;
    }
    const std::string key = Key();
    const std::size_t line = FindLine(content, key);
    if (line == std::string::npos) {
        return 0;
    }
    const std::size_t valueStart = line + key.size();
    const std::size_t lineEnd = content.find('\n', valueStart);
    std::string_view value(content.data() + valueStart,
                           (lineEnd == std::string::npos ? content.size() : lineEnd) - valueStart);
    if (!value.empty() && value.back() == '\r') {
        value.remove_suffix(1);  // a line end an editor may have added
    }
    const std::size_t slash1 = value.find('/');
    const std::size_t slash2 = slash1 == std::string_view::npos ? slash1 : value.find('/', slash1 + 1);
    const std::size_t slash3 = slash2 == std::string_view::npos ? slash2 : value.find('/', slash2 + 1);
    if (slash3 == std::string_view::npos) {
        return 0;
    }
    const std::string_view storedPath = value.substr(slash3 + 1);
    if (storedPath.size() > kMaxStoredPath) {
        return 0;
    }
    *mode = static_cast<std::int32_t>(platform::DecimalValue(value.substr(0, slash1)));
    *startMonth = static_cast<std::int16_t>(platform::DecimalValue(value.substr(slash1 + 1, slash2 - slash1 - 1)));
    *endMonth = static_cast<std::int16_t>(platform::DecimalValue(value.substr(slash2 + 1, slash3 - slash2 - 1)));
    *outputPath = std::string(storedPath);
    return 1;
}

int SettingsFile::Write(std::int16_t startMonth, std::int16_t endMonth, const std::string& outputPath,
                        std::int32_t mode, std::string* refusal) const
{
    const std::string key = Key();
    const std::string line = key + std::to_string(mode) + "/" + std::to_string(startMonth) + "/" +
                             std::to_string(endMonth) + "/" + outputPath + "\n";
    const auto refuse = [refusal](const char* message) {
        if (refusal != nullptr) {
            *refusal = message;
        }
        return 0;
    };

    if (m_strFolder.empty() || HoldsLineEnd(m_strUserId) || HoldsLineEnd(outputPath)) {
        return 0;
    }
    if (!KeyStorable()) {
        return refuse(kColonInUserId);
    }
    if (!FolderExists(m_strFolder) && !CreateFolderChain(m_strFolder)) {
        return 0;
    }
    const std::string path = FilePath();

    // Other runs write the same file: read, change and replace it under the lock.
    platform::FileLock lock(path.c_str());
    if (!lock.Locked()) {
        return 0;
    }
    // A link could lead the shared file's content anywhere, and replacing
    // it would cut what the link was set up for.
    if (platform::KindOfPath(path.c_str()) == platform::PathKind::SymbolicLink) {
        return refuse(kLinkedSettingsFile);
    }
    std::string content;
    if (win32::PathFileExistsA(path.c_str()) && !platform::ReadWholeFile(path.c_str(), content, false)) {
        return 0;  // unreadable: leave it as it is rather than lose its lines
    }
    std::string rewritten = WithoutKeyLines(content, key);
    if (!rewritten.empty() && rewritten.back() != '\n') {
        rewritten += '\n';  // the last line had no line end; keep it a line of its own
    }
    rewritten += line;
    return platform::ReplaceFileContent(path.c_str(), rewritten) ? 1 : 0;
}
