/*
 * Builds transcript events as single JSON lines and appends them to the file named by
 * TAXBRIDGE_TRANSCRIPT. A TranscriptEvent keeps its fields in the order added, starting with
 * "event", and each value is stored already encoded as JSON text. Strings go through JsonString,
 * CP932 text is converted to UTF-8 first, and numbers are stored in decimal. ToJson escapes each
 * key and joins the fields. AppendTranscript opens the file, writes the line once and closes it
 * again for every event.
 */
#include "platform/Transcript.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/Cp932.h"

namespace platform {

namespace {

// A JSON string literal of UTF-8 text; invalid UTF-8 bytes become U+FFFD so
// the line stays valid JSON.
std::string JsonString(std::string_view utf8)
{
    std::string out = "\"";
    for (std::size_t i = 0; i < utf8.size();) {
        const auto byte = static_cast<unsigned char>(utf8[i]);
        // ASCII bytes need JSON escapes only for the quote, the backslash and control characters;
        // every other ASCII byte is copied as is.
        if (byte < 0x80) {
            switch (byte) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            default:
                if (byte < 0x20) {
                    char escape[8];
                    std::snprintf(escape, sizeof escape, "\\u%04x", byte);
                    out += escape;
                } else {
                    out += static_cast<char>(byte);
                }
            }
            ++i;
            continue;
        }
        // One multi-byte UTF-8 sequence, checked for its form.
        std::size_t length = 0;
        std::uint32_t code = 0;
        // Lead bytes 0xC0 and 0xC1 could only start overlong two-byte forms, and 0xF5 and above
        // would exceed U+10FFFF, so these leave length at 0. A stray continuation byte (0x80 to
        // 0xBF) also leaves length at 0 and is treated as invalid.
        if (byte >= 0xC2 && byte <= 0xDF) {
            length = 2;
            code = byte & 0x1F;
        } else if (byte >= 0xE0 && byte <= 0xEF) {
            length = 3;
            code = byte & 0x0F;
        } else if (byte >= 0xF0 && byte <= 0xF4) {
            length = 4;
            code = byte & 0x07;
        }
        // A sequence that is cut off by the end of the text is invalid.
        bool valid = length != 0 && i + length <= utf8.size();
        for (std::size_t k = 1; valid && k < length; ++k) {
            const auto next = static_cast<unsigned char>(utf8[i + k]);
            valid = (next & 0xC0) == 0x80;
            // Each continuation byte adds six bits: E3 81 82 gives 0x3, then 0xC1, then 0x3042.
            code = (code << 6) | (next & 0x3F);
        }
        // This rejects overlong three- and four-byte forms, UTF-16 surrogates and values beyond
        // U+10FFFF. Overlong two-byte forms were already excluded by the lead-byte range.
        valid = valid && !(length == 3 && (code < 0x800 || (code >= 0xD800 && code <= 0xDFFF))) &&
                !(length == 4 && (code < 0x10000 || code > 0x10FFFF));
        if (valid) {
            out.append(utf8.substr(i, length));
            i += length;
        } else {
            // Only the lead byte is replaced, and scanning resumes at the next byte, so each
            // leftover continuation byte gets its own U+FFFD.
            out += "\xEF\xBF\xBD";
            ++i;
        }
    }
    out += '"';
    return out;
}

}  // namespace

TranscriptEvent::TranscriptEvent(std::string_view event)
{
    // The event name is always the first field of the line.
    Utf8("event", event);
}

TranscriptEvent& TranscriptEvent::Text(std::string_view key, std::string_view sjis)
{
    return Utf8(key, cp932::ToUtf8Lossy(sjis));
}

TranscriptEvent& TranscriptEvent::Utf8(std::string_view key, std::string_view utf8)
{
    // A repeated key adds a second field instead of replacing the first one.
    m_fields.emplace_back(std::string(key), JsonString(utf8));
    return *this;
}

TranscriptEvent& TranscriptEvent::Number(std::string_view key, std::int64_t value)
{
    m_fields.emplace_back(std::string(key), std::to_string(value));
    return *this;
}

std::string TranscriptEvent::ToJson() const
{
    std::string json = "{";
    for (std::size_t i = 0; i < m_fields.size(); ++i) {
        if (i > 0) {
            json += ',';
        }
        // Keys are escaped only here; values were encoded when they were added.
        json += JsonString(m_fields[i].first);
        json += ':';
        json += m_fields[i].second;
    }
    json += '}';
    return json;
}

void AppendTranscript(const TranscriptEvent& event)
{
    const char* path = std::getenv("TAXBRIDGE_TRANSCRIPT");
    // An unset or empty variable turns the transcript off.
    if (path == nullptr || *path == '\0') {
        return;
    }
    // One write of the whole line to a file opened for appending, so lines
    // of concurrent writers never mix.
    const std::string line = event.ToJson() + "\n";
    // The file is created if it is missing, with mode 0666 reduced by the umask.
    const int fd = open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) {
        std::fprintf(stderr, "TAXBRIDGE_TRANSCRIPT: cannot open %s: %s\n", path, std::strerror(errno));
        return;
    }
    const ssize_t written = write(fd, line.data(), line.size());
    // A short write is reported but not retried.
    if (written != static_cast<ssize_t>(line.size())) {
        std::fprintf(stderr, "TAXBRIDGE_TRANSCRIPT: cannot write to %s\n", path);
    }
    close(fd);
}

}  // namespace platform
