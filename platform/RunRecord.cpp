/*
 * Writes a run's start, data and exit lines to the transcript as TranscriptEvent objects built
 * with chained field calls. RunEndEvent builds the exit line separately from RecordRunEnd, so the
 * same line can be prepared ahead of time and written later.
 */
#include "platform/RunRecord.h"

#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "platform/Console.h"
#include "platform/Cp932.h"
#include "platform/Transcript.h"
#include "platform/WindowSystem.h"

namespace platform {

namespace {

std::string EnvironmentValue(const char* name)
{
    const char* value = std::getenv(name);
    // An unset variable gives an empty string, so "ledger" is always written, if necessary empty.
    return value != nullptr ? value : "";
}

// The local time with its offset from UTC, e.g. 2025-05-31T09:30:00+0900.
std::string LocalTime()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[40] = {};
    // The formatted time takes 24 characters, well within the 40-byte buffer.
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S%z", &local);
    return text;
}

}  // namespace

void RecordRunStart(std::string_view program, std::string_view launchString)
{
    TranscriptEvent event("start");
    event.Utf8("program", program)
        .Utf8("time", LocalTime())
        .Number("pid", getpid())
        .Utf8("ledger", EnvironmentValue("LEDGER_DB"));
    // Unlike ledger, the user field is left out when LEDGER_USER is unset or empty.
    if (const std::string user = EnvironmentValue("LEDGER_USER"); !user.empty()) {
        event.Utf8("user", user);
    }
    // Text, not Utf8, because the launch string is code page 932.
    event.Text("launch", launchString);
    AppendTranscript(event);
}

void RecordRunData(std::string_view dataId, std::string_view companyName)
{
    AppendTranscript(TranscriptEvent("data").Text("dataId", dataId).Text("company", companyName));
}

TranscriptEvent RunEndEvent(int result)
{
    return TranscriptEvent("exit").Number("result", result).Utf8("meaning", RunResultMeaning(result));
}

void RecordRunEnd(int result)
{
    AppendTranscript(RunEndEvent(result));
    // The transcript line is always appended; the terminal line only when ConsoleSpeaks.
    if (ConsoleSpeaks()) {
        SayOnConsole(ConsoleLines("the run ended with result " + std::to_string(result) + ": " +
                                  RunResultMeaning(result)));
    }
}

}  // namespace platform
