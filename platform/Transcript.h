// The transcript: one JSON object per line (UTF-8) for each thing shown to
// the user, appended to the file named by TAXBRIDGE_TRANSCRIPT.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

class TranscriptEvent {
public:
    explicit TranscriptEvent(std::string_view event);
    // Adds a text given in code page 932.
    TranscriptEvent& Text(std::string_view key, std::string_view sjis);
    // Adds a text given in UTF-8.
    TranscriptEvent& Utf8(std::string_view key, std::string_view utf8);
    TranscriptEvent& Number(std::string_view key, std::int64_t value);
    // One line of JSON without the line end.
    std::string ToJson() const;

private:
    std::vector<std::pair<std::string, std::string>> m_fields;  // key, encoded JSON value
};

// Appends the event when TAXBRIDGE_TRANSCRIPT is set; does nothing otherwise.
void AppendTranscript(const TranscriptEvent& event);

}  // namespace platform
