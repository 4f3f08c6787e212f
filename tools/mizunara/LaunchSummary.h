// The summary `mizunara launch` ends with, from the lines the run appended
// to its transcript: the result code and its meaning, the conditions the
// condition dialog ended with (mode, months, output), the report file and
// its size; for a run that did not complete, the last message shown.
#pragma once

#include <string>

// transcriptLines: the JSON lines of this run; result: the code the run
// posted (or exited with). Returns lines that end with a line end.
std::string SummarizeLaunch(const std::string& transcriptLines, int result);
