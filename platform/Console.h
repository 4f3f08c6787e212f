// The terminal of a run without windows: what the memory window system shows
// is also told, in a few plain lines each, on standard error, so a person
// who starts a run by hand sees at a glance what happened. Texts are UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// Writes the lines (each ending with a line end) to standard error at once.
void SayOnConsole(std::string_view lines);

// "TaxBridge: " + headline, then each line of the detail indented by four
// blanks (a detail in code page 932 is converted).
std::string ConsoleLines(std::string_view headline, std::string_view detailUtf8 = {});

// The words of a result code: "completed", "not performed", "failed".
const char* RunResultMeaning(int result);

}  // namespace platform
