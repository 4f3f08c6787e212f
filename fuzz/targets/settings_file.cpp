// Fuzz target: the settings file reader and writer, on a scratch folder
// under the default drive map.
// Input: FILE CONTENT \0 USER/NO1/NO2 \0 MODE/START/END/PATH
// Checks: Read finds the first line that begins with the key; Write keeps
// every other line byte for byte, leaves the key's line exactly once, as the
// last line, reads back as written, changes nothing when it fails, and fails
// only for a user id with a colon or a line end or a path with a line end.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dialog/SettingsFile.h"
#include "fuzz/support/FuzzSupport.h"
#include "platform/DecimalValue.h"
#include "platform/DriveMap.h"

namespace {

constexpr const char* kFileName = "TaxBridgePlus.env";

struct Fields {
    std::string user;
    std::int32_t no1 = 0;
    std::int32_t no2 = 0;
};

// "USER/NO1/NO2": the last two parts are the numbers, the rest the user id.
Fields KeyFields(std::string_view text)
{
    Fields fields;
    const std::size_t second = text.rfind('/');
    const std::size_t first = second == std::string_view::npos || second == 0 ? std::string_view::npos
                                                                              : text.rfind('/', second - 1);
    if (first == std::string_view::npos) {
        fields.user = std::string(text);
        return fields;
    }
    fields.user = std::string(text.substr(0, first));
    fields.no1 = platform::DecimalValue(text.substr(first + 1, second - first - 1));
    fields.no2 = platform::DecimalValue(text.substr(second + 1));
    return fields;
}

struct Value {
    std::int32_t mode = 0;
    std::int16_t start = 0;
    std::int16_t end = 0;
    std::string path;
};

// "MODE/START/END/PATH", the way a settings line holds it.
std::optional<Value> ParseValue(std::string_view text)
{
    const std::size_t s1 = text.find('/');
    const std::size_t s2 = s1 == std::string_view::npos ? s1 : text.find('/', s1 + 1);
    const std::size_t s3 = s2 == std::string_view::npos ? s2 : text.find('/', s2 + 1);
    if (s3 == std::string_view::npos) {
        return std::nullopt;
    }
    Value value;
    value.mode = platform::DecimalValue(text.substr(0, s1));
    value.start = static_cast<std::int16_t>(platform::DecimalValue(text.substr(s1 + 1, s2 - s1 - 1)));
    value.end = static_cast<std::int16_t>(platform::DecimalValue(text.substr(s2 + 1, s3 - s2 - 1)));
    value.path = std::string(text.substr(s3 + 1));
    return value;
}

std::vector<std::string_view> Lines(std::string_view content)
{
    std::vector<std::string_view> lines;
    while (!content.empty()) {
        const std::size_t end = content.find('\n');
        const std::size_t length = end == std::string_view::npos ? content.size() : end + 1;
        lines.push_back(content.substr(0, length));
        content.remove_prefix(length);
    }
    return lines;
}

// What Read should find: the first line that begins with the key.
std::optional<Value> ExpectedRead(std::string_view content, const std::string& key)
{
    for (std::string_view line : Lines(content)) {
        if (line.substr(0, key.size()) != key) {
            continue;
        }
        line.remove_prefix(key.size());
        if (!line.empty() && line.back() == '\n') {
            line.remove_suffix(1);
        }
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        std::optional<Value> value = ParseValue(line);
        if (value && value->path.size() > 260) {
            return std::nullopt;
        }
        return value;
    }
    return std::nullopt;
}

const std::string& SettingsHostFolder()
{
    static const std::string folder = fuzz::ScratchFolder() + "/settings";
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::SetEnvironment("TAXBRIDGE_DRIVES", nullptr);  // the default map: Z: is "/"
    std::filesystem::create_directories(SettingsHostFolder());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::vector<std::string_view> parts = fuzz::SplitInput(data, size, 3);
    const std::string_view content = parts[0];
    const Fields key = KeyFields(parts[1]);
    Value written;
    if (std::optional<Value> value = ParseValue(parts[2])) {
        written = *value;
    } else {
        written.path = std::string(parts[2]);
    }

    const std::string& hostFolder = SettingsHostFolder();
    fuzz::EmptyFolder(hostFolder);
    const std::string hostFile = hostFolder + "/" + kFileName;
    fuzz::WriteHostFile(hostFile, content);
    const std::optional<std::string> folder = platform::WindowsPathOf(hostFolder);
    FUZZ_CHECK(folder.has_value(), "the scratch folder has a Windows form");

    const SettingsFile file(*folder + "\\", kFileName, key.user, key.no1, key.no2);
    const std::string keyText = file.Key();

    // Reading.
    std::int16_t start = -7;
    std::int16_t end = -7;
    std::string path = "untouched";
    std::int32_t mode = -7;
    const int found = file.Read(&start, &end, &path, &mode);
    // A user id with a colon or a line end is never looked up or stored.
    const bool storable = key.user.find_first_of(":\r\n") == std::string::npos;
    const std::optional<Value> expected = storable ? ExpectedRead(content, keyText) : std::nullopt;
    FUZZ_CHECK(found == (expected ? 1 : 0), "Read finds the key's line: " + fuzz::Printable(keyText));
    if (found) {
        FUZZ_CHECK(start == expected->start && end == expected->end && mode == expected->mode &&
                       path == expected->path,
                   "Read gives the line's values");
    } else {
        FUZZ_CHECK(start == -7 && end == -7 && mode == -7 && path == "untouched", "outputs untouched");
    }

    // Writing.
    const int result = file.Write(written.start, written.end, written.path, written.mode);
    const std::string after = fuzz::ReadHostFile(hostFile);
    if (result == 0) {
        FUZZ_CHECK(after == content, "a failed Write changes nothing");
        FUZZ_CHECK(!storable || written.path.find_first_of("\r\n") != std::string::npos,
                   "Write fails only for what cannot be stored");
        return 0;
    }
    std::string kept;
    std::size_t keyLines = 0;
    for (std::string_view line : Lines(content)) {
        if (line.substr(0, keyText.size()) != keyText) {
            kept.append(line);
        }
    }
    if (!kept.empty() && kept.back() != '\n') {
        kept += '\n';
    }
    const std::string newLine = keyText + std::to_string(written.mode) + "/" + std::to_string(written.start) + "/" +
                                std::to_string(written.end) + "/" + written.path + "\n";
    FUZZ_CHECK(after == kept + newLine, "other lines survive byte for byte and the new line is last:\n" +
                                            fuzz::Printable(content) + "\n->\n" + fuzz::Printable(after));
    for (std::string_view line : Lines(after)) {
        keyLines += line.substr(0, keyText.size()) == keyText ? 1 : 0;
    }
    FUZZ_CHECK(keyLines == 1, "the key's line occurs exactly once after Write: " + fuzz::Printable(after));

    start = end = -7;
    mode = -7;
    path.clear();
    const int reread = file.Read(&start, &end, &path, &mode);
    if (written.path.size() <= 260) {
        FUZZ_CHECK(reread == 1 && start == written.start && end == written.end && mode == written.mode &&
                       path == written.path,
                   "the written line reads back: " + fuzz::Printable(newLine));
    }

    // Nothing but the file and its lock file is left in the folder.
    std::size_t entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(hostFolder)) {
        const std::string name = entry.path().filename().string();
        FUZZ_CHECK(name == kFileName || name == std::string(kFileName) + ".lock", "left behind: " + name);
        ++entries;
    }
    FUZZ_CHECK(entries <= 2, "no temporary files left");
    return 0;
}
