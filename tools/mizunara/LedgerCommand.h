// `mizunara ledger create DB [--sample NAME]`: makes a new ledger file, empty
// or filled with a bundled sample company; `mizunara ledger samples` lists
// the samples. argv[0] is "ledger". Returns the process exit code.
#pragma once

int RunLedgerCommand(int argc, char** argv);
