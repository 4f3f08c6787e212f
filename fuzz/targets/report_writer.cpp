// Fuzz target: the report writer's escaping and line composition, writing
// to a file in a scratch folder.
// Input: LEVEL (1 byte, signed) FLAGS (1 byte)
//        NAME \0 VALUE \0 ATTR1 \0 VALUE1 \0 ATTR2 \0 VALUE2
// FLAGS bits 0-4 pass a null value, first attribute name, its value, second
// attribute name, its value; bit 5 a null element name.
// Checks: Escape leaves no markup character and reverses exactly; each
// element gives exactly one whole line of the documented form; after a line
// that cannot be composed nothing more is written.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/support/FuzzSupport.h"
#include "platform/DriveMap.h"
#include "platform/File.h"
#include "xml/ReportWriter.h"

namespace {

std::string Unescape(std::string_view text)
{
    // Scans left to right without re-scanning replaced text, so "&amp;lt;" becomes "&lt;", not
    // "<".
    static const std::pair<std::string_view, char> kEntities[] = {
        {"&amp;", '&'}, {"&gt;", '>'}, {"&lt;", '<'}, {"&quot;", '"'}, {"&apos;", '\''}};
    std::string plain;
    for (std::size_t i = 0; i < text.size();) {
        bool replaced = false;
        if (text[i] == '&') {
            for (const auto& [entity, c] : kEntities) {
                if (text.substr(i, entity.size()) == entity) {
                    plain += c;
                    i += entity.size();
                    replaced = true;
                    break;
                }
            }
            // Any '&' that begins none of the five entities fails the check.
            FUZZ_CHECK(replaced, "an ampersand starts an entity");
            continue;
        }
        plain += text[i++];
    }
    return plain;
}

void CheckEscape(std::string_view text)
{
    const std::string escaped = ReportWriter::Escape(text);
    // '&' may remain because every entity begins with it. The four other markup characters must
    // all be replaced.
    FUZZ_CHECK(escaped.find_first_of("<>\"'") == std::string::npos, "no markup left: " + fuzz::Printable(escaped));
    FUZZ_CHECK(Unescape(escaped) == text, "Escape reverses exactly: " + fuzz::Printable(text));
}

const char* Optional(const std::string& text, bool null)
{
    // The returned pointer is into text, so it stays valid only while texts is alive and
    // unchanged.
    return null ? nullptr : text.c_str();
}

// Builds the expected attribute text. The second pair appears only after a complete first pair,
// and only values are escaped. For example, attr1 "a" with value "x<y" and no second pair gives `
// a="x&lt;y"`.
std::string Attributes(const char* name1, const char* value1, const char* name2, const char* value2)
{
    std::string text;
    if (name1 == nullptr || value1 == nullptr) {
        return text;
    }
    text += std::string(" ") + name1 + "=\"" + ReportWriter::Escape(value1) + "\"";
    if (name2 != nullptr && value2 != nullptr) {
        text += std::string(" ") + name2 + "=\"" + ReportWriter::Escape(value2) + "\"";
    }
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::SetEnvironment("TAXBRIDGE_DRIVES", nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::ByteReader reader(std::string_view(reinterpret_cast<const char*>(data), size));
    // The level byte is read as signed, giving -128 to 127.
    const int level = static_cast<std::int8_t>(reader.Byte());
    const std::uint8_t flags = reader.Byte();
    const std::string_view rest = reader.Rest();
    const std::vector<std::string_view> parts =
        fuzz::SplitInput(reinterpret_cast<const std::uint8_t*>(rest.data()), rest.size(), 6);
    for (std::string_view part : parts) {
        CheckEscape(part);
    }
    // Escaping is checked on each part and on the whole rest, including its NULs and separators.
    CheckEscape(rest);

    // Texts end at a NUL, as the writer's C strings do.
    std::vector<std::string> texts;
    for (std::string_view part : parts) {
        texts.emplace_back(part.substr(0, part.find('\0')));
    }
    const char* name = Optional(texts[0], flags & 0x20);
    const char* value = Optional(texts[1], flags & 0x01);
    const char* attr1 = Optional(texts[2], flags & 0x02);
    const char* value1 = Optional(texts[3], flags & 0x04);
    const char* attr2 = Optional(texts[4], flags & 0x08);
    const char* value2 = Optional(texts[5], flags & 0x10);

    const std::string hostPath = fuzz::ScratchFolder() + "/report.xml";
    const std::optional<std::string> path = platform::WindowsPathOf(hostPath);
    FUZZ_CHECK(path.has_value(), "the scratch file has a Windows form");

    platform::File file;
    ReportWriter writer;
    FUZZ_CHECK(writer.Open(&file, path->c_str()) == 0, "the scratch file opens");
    // The three calls run in order: the element line sits one level deeper than its start and end
    // lines.
    const int started = writer.StartElement(name, level, attr1, value1, attr2, value2);
    const int element = writer.WriteElement(name, value, level + 1, attr1, value1, attr2, value2);
    const int ended = writer.EndElement(name, level);
    writer.Close();
    const std::string written = fuzz::ReadHostFile(hostPath);

    // With no name, every call returns 0 and the file stays empty.
    if (name == nullptr) {
        FUZZ_CHECK(started == 0 && element == 0 && ended == 0 && written.empty(),
                   "a line without a name is not written, nor anything after it");
        return 0;
    }
    FUZZ_CHECK(started != 0 && element != 0 && ended != 0, "every line is written");
    // Negative levels give no tabs. Level -1 gives none on all three lines, and level 0 gives one
    // tab only on the inner line.
    const std::string tabs(level > 0 ? static_cast<std::size_t>(level) : 0, '\t');
    const std::string innerTabs(level + 1 > 0 ? static_cast<std::size_t>(level + 1) : 0, '\t');
    const std::string attributes = Attributes(attr1, value1, attr2, value2);
    // Each line ends with CRLF, and a null value leaves the element empty. For name "n", level 1,
    // no attributes and value "a&b" the text is "\t<n>\r\n\t\t<n>a&amp;b</n>\r\n\t</n>\r\n".
    const std::string expected = tabs + "<" + name + attributes + ">\r\n" + innerTabs + "<" + name + attributes + ">" +
                                 (value != nullptr ? ReportWriter::Escape(value) : std::string()) + "</" + name +
                                 ">\r\n" + tabs + "</" + name + ">\r\n";
    FUZZ_CHECK(written == expected, "the lines: " + fuzz::Printable(written) + "\nexpected " + fuzz::Printable(expected));
    return 0;
}
