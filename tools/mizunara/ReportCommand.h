// `mizunara report show FILE [--html OUT.html]`: a report file as a person
// reads it, on the terminal or as one HTML page; `mizunara report --check
// FILE...`: each file checked against the report format, every deviation
// with its line. argv[0] is "report". Returns the process exit code: 0 when
// every file follows the format, 1 when one does not or cannot be read.
#pragma once

int RunReportCommand(int argc, char** argv);
