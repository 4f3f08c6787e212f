/*
 * Builds the closing summary of `mizunara launch` from the JSON lines its run appended to the
 * transcript. SummarizeLaunch scans the lines once and keeps the last dialog state, message box
 * text and data record it meets. It then writes the result code with its meaning. For result 0 it
 * reads the output path from the dialog state and maps it to a file on this host.
 */
#include "tools/mizunara/LaunchSummary.h"

#include <sys/stat.h>

#include <nlohmann/json.hpp>

#include <optional>
#include <sstream>
#include <vector>

#include "platform/Console.h"
#include "platform/Cp932.h"
#include "platform/DialogSummary.h"
#include "platform/DriveMap.h"

namespace {

// Gives a u8 literal as std::string. char8_t text does not convert to char implicitly in C++20, so
// the same bytes are reinterpreted.
std::string U(const char8_t* text)
{
    return reinterpret_cast<const char*>(text);
}

std::string Field(const nlohmann::json& event, const char* key)
{
    const auto found = event.find(key);
    if (found == event.end()) {
        return "";
    }
    // A string member comes back unquoted and any other JSON value as its serialized text, so a
    // number 3 gives "3". A missing key gives an empty string.
    return found->is_string() ? found->get<std::string>() : found->dump();
}

// The value of the state line that begins with the label, or empty.
std::string StateValue(const std::string& state, const std::string& label)
{
    std::istringstream in(state);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(label + ": ", 0) == 0) {
            return line.substr(label.size() + 2);
        }
    }
    return "";
}

std::string Indented(const std::string& text)
{
    std::string out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        // A blank line stays empty instead of becoming four spaces.
        out += line.empty() ? "\n" : "    " + line + "\n";
    }
    return out;
}

}  // namespace

std::string SummarizeLaunch(const std::string& transcriptLines, int result)
{
    std::string conditions;
    std::string lastMessage;
    std::string dataId;
    std::string company;
    std::istringstream in(transcriptLines);
    for (std::string line; std::getline(in, line);) {
        // With exceptions off, a line that is not JSON parses to a discarded value, which fails
        // is_object. Stray lines in the transcript are therefore skipped.
        const nlohmann::json event = nlohmann::json::parse(line, nullptr, false);
        if (!event.is_object()) {
            continue;
        }
        const std::string kind = Field(event, "event");
        // A later event of the same kind replaces the earlier one, so the summary keeps the last
        // dialog state, message and data of the run.
        if (kind == "dialog-close" && event.contains("state")) {
            conditions = Field(event, "state");
        } else if (kind == "messagebox") {
            lastMessage = Field(event, "text");
        } else if (kind == "data") {
            dataId = Field(event, "dataId");
            company = Field(event, "company");
        }
    }

    std::string out = "summary: result " + std::to_string(result) + " (" + platform::RunResultMeaning(result) + ")\n";
    if (!dataId.empty()) {
        out += "  data: " + dataId + " " + company + "\n";
    }
    if (!conditions.empty()) {
        out += "  conditions:\n" + Indented(conditions);
    }
    if (result == 0) {
        // The path itself, without the mark of a prescribed (disabled) edit.
        std::string output = StateValue(conditions, U(u8"出力先"));
        if (output.ends_with(platform::kDisabledMark)) {
            output.resize(output.size() - platform::kDisabledMark.size());
        }
        const std::optional<std::string> sjis = cp932::FromUtf8(output);
        // A path that cannot be put into CP932 or mapped to a host path ends in the not-found line
        // when it is not empty. With no output path at all, a completed run prints no report line.
        const std::optional<std::string> host = sjis ? platform::HostPathOf(*sjis) : std::nullopt;
        struct stat st {};
        if (host && stat(host->c_str(), &st) == 0) {
            out += "  report: " + *host + " (" + std::to_string(st.st_size) + " bytes)\n";
            out += "  read it with: mizunara report show " + *host + "\n";
        } else if (!output.empty()) {
            out += "  report: " + output + " (not found on this host)\n";
        }
    } else if (!lastMessage.empty()) {
        out += "  the last message shown:\n" + Indented(lastMessage);
    } else {
        out += "  no message was shown\n";
    }
    return out;
}
