/*
 * Writes the SYSTEM section as a chain of named value lines: a fixed prefix and version, the
 * function id, the component's version string, and the product name and version. The product
 * values come from the product information file, falling back to the display name or a default
 * version. Those two outside values pass through FitValueLine, which trims them so that their
 * escaped form still fits the 255-byte line. Because the writes are joined with &&, the chain
 * stops at the first line that fails.
 */
#include "report/SystemSection.h"

#include <cstring>

#include "platform/Cp932.h"
#include "report/ElementLines.h"
#include "report/ElementNames.h"
#include "resources/StringResources.h"
#include "xml/ReportWriter.h"
#include "xml/SupportInfoReader.h"

namespace report {

namespace {

// The section sits at one TAB and its values at two. FitValueLine also counts kValueLevel as TAB
// bytes in the line budget.
constexpr int kSectionLevel = 1;
constexpr int kValueLevel = 2;
// A value line holds at most 255 bytes: TABs, both tags, the value, CR LF.
constexpr std::size_t kMaxLineBytes = 255;

// The six value names index the element name table from kSystemNames on, in the order they are
// written.
enum SystemName : int {
    kGyoumuPrefix = kSystemNames,
    kVersion,
    kFunctionId,
    kConnectedProgramVer,
    kProgramName,
    kProgramVer,
};

// A value from outside (the product information file) kept within the line
// limit of its element.
std::string FitValueLine(int nameIndex, std::string_view value)
{
    // The fixed cost of a line is the TABs, the name twice (start and end tag), 5 bytes for "<",
    // ">", "<", "/", ">", and 2 bytes for CR LF. For a 10-byte name this is 2 + 20 + 5 + 2 = 29,
    // which leaves 226 escaped bytes for the value.
    const std::size_t overhead = kValueLevel + 2 * std::strlen(ElementName(nameIndex)) + 5 + 2;
    return FitEscapedText(value, kMaxLineBytes - overhead);
}

}  // namespace

std::string FitEscapedText(std::string_view text, std::size_t maxEscapedBytes)
{
    std::size_t escaped = 0;
    std::size_t pos = 0;
    // Advances one CP932 character at a time, so a double-byte character is never split. The loop
    // stops before the first character whose escaped length would push the total past the limit.
    // Empty text, or a first character that does not fit, gives an empty prefix.
    while (pos < text.size()) {
        const std::size_t length = cp932::CharLengthAt(text, pos);
        const std::size_t escapedLength = ReportWriter::Escape(text.substr(pos, length)).size();
        if (escaped + escapedLength > maxEscapedBytes)
            break;
        escaped += escapedLength;
        pos += length;
    }
    return std::string(text.substr(0, pos));
}

int WriteSystemSection(ReportWriter& writer, const ReportContext& context)
{
    // One reader for the section; it goes when the section ends.
    SupportInfoReader supportInfo(context.pszApplicationName != nullptr ? context.pszApplicationName : "");
    std::string programName = supportInfo.ProductName();
    // An empty product name falls back to the display name, or to empty text when that is null.
    if (programName.empty())
        programName = context.pszDisplayName != nullptr ? context.pszDisplayName : "";
    std::string programVersion = supportInfo.ProductVersion();
    if (programVersion.empty())
        programVersion = kDefaultProgramVersion;
    const char* connectedVersion = LoadResourceString(IDS_VERSION);

    // The lines go out in chain order. The first write that returns 0 ends the chain with 0, and
    // the SYSTEM element stays open.
    return writer.StartElement("SYSTEM", kSectionLevel) &&
           WriteNamedValue(writer, kGyoumuPrefix, "SY26", kValueLevel) &&
           WriteNamedValue(writer, kVersion, "1", kValueLevel) &&
           WriteNamedValue(writer, kFunctionId, std::to_string(context.nFunctionId), kValueLevel) &&
           WriteNamedValue(writer, kConnectedProgramVer, connectedVersion != nullptr ? connectedVersion : "",
                           kValueLevel) &&
           WriteNamedValue(writer, kProgramName, FitValueLine(kProgramName, programName), kValueLevel) &&
           WriteNamedValue(writer, kProgramVer, FitValueLine(kProgramVer, programVersion), kValueLevel) &&
           writer.EndElement("SYSTEM", kSectionLevel);
}

}  // namespace report
