// The transcript: JSON lines, escaped, appended whole by concurrent writers.
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/Transcript.h"
#include "tests/support/TestSupport.h"

using platform::TranscriptEvent;
using testsupport::ScopedEnv;
using testsupport::U8;

namespace {

// Text takes code page 932 bytes and emits UTF-8, Utf8 takes UTF-8 as it is, and Number emits a
// bare integer; "event" always comes first, and ToJson must match the expected line byte for byte.
TEST(Transcript, JsonEscaping)
{
    // The control-character case passes an explicit length of 3 so that its NUL byte is kept; the
    // undecodable case ends on a lead byte that has no second byte, which becomes U+FFFD just as
    // the cut UTF-8 sequence does.
    const struct {
        const char* name;
        TranscriptEvent event;
        std::string json;
    } cases[] = {
        {"code page 932 text becomes UTF-8",
         TranscriptEvent("message").Text("caption", "消費税").Number("icon", 48),
         U8(u8R"({"event":"message","caption":"消費税","icon":48})")},
        {"quotes, backslashes and line ends",
         TranscriptEvent("message").Text("text", "a\"b\\c\r\nd\te"),
         R"({"event":"message","text":"a\"b\\c\r\nd\te"})"},
        {"other control characters", TranscriptEvent("x").Utf8("t", std::string("\x01\x1f\0", 3)),
         R"({"event":"x","t":"\u0001\u001f\u0000"})"},
        {"a 5C second byte is no backslash", TranscriptEvent("x").Text("path", "C:\\表"),
         U8(u8R"({"event":"x","path":"C:\\表"})")},
        {"undecodable bytes", TranscriptEvent("x").Text("t", "A\x82"), U8(u8"{\"event\":\"x\",\"t\":\"A\uFFFD\"}")},
        {"broken UTF-8", TranscriptEvent("x").Utf8("t", "A\xC3"), U8(u8"{\"event\":\"x\",\"t\":\"A\uFFFD\"}")},
        {"negative number", TranscriptEvent("notify").Number("wparam", -1), R"({"event":"notify","wparam":-1})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.event.ToJson(), c.json);
    }
}

TEST(Transcript, ConcurrentWritersNeverMixLines)
{
    testsupport::ScratchDir dir;
    ScopedEnv transcript("TAXBRIDGE_TRANSCRIPT", dir / "t.jsonl");
    constexpr int kThreads = 4;
    constexpr int kEvents = 100;
    std::vector<std::thread> writers;
    for (int t = 0; t < kThreads; ++t) {
        writers.emplace_back([t] {
            // Each thread repeats its own letter 5000 times, so a single line that mixed writers
            // would contain two different letters.
            const std::string text(5000, static_cast<char>('a' + t));
            for (int i = 0; i < kEvents; ++i) {
                platform::AppendTranscript(TranscriptEvent("message").Text("text", text).Number("n", i));
            }
        });
    }
    for (std::thread& writer : writers) {
        writer.join();
    }
    const auto entries = testsupport::ReadTranscript(dir / "t.jsonl");
    // Exactly 4 × 100 = 400 parsed lines: no event was lost, split across lines or merged with
    // another.
    ASSERT_EQ(entries.size(), static_cast<std::size_t>(kThreads * kEvents));
    for (const auto& entry : entries) {
        ASSERT_EQ(entry.at("event"), "message");
        const std::string& text = entry.at("text");
        ASSERT_EQ(text.size(), 5000u);
        // Every character equals the first one, so no line contains text from another thread.
        EXPECT_EQ(text.find_first_not_of(text[0]), std::string::npos);
    }
}

}  // namespace
