// `mizunara ledger import-journal DB DATA_ID FILE.csv`: journal lines from
// a CSV file into a data of a ledger, all or none; on success a summary to
// check against the books, else every bad line with its line number.
// argv[0] is "import-journal". Returns the process exit code.
#pragma once

int RunImportJournalCommand(int argc, char** argv);
