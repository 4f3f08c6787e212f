// `mizunara ledger load-saved-return DB DATA_ID FILE.csv`: puts the saved
// consumption-tax return of a readable file into a ledger, replacing the
// data's earlier one; a file with a line that cannot be understood is
// refused as a whole, with the line numbers. argv[0] is
// "load-saved-return". Returns the process exit code.
#pragma once

int RunLoadSavedReturnCommand(int argc, char** argv);
