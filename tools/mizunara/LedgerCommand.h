// `mizunara ledger create DB [--sample NAME]`: makes a new ledger file, empty
// or filled with a bundled sample company; `mizunara ledger samples` lists
// the samples; `mizunara ledger import-journal DB DATA_ID FILE.csv` adds
// journal lines from CSV (all or none); `mizunara ledger generate DB --lines
// N` makes a ledger of a generated company for benchmarks. argv[0] is
// "ledger". Returns the process exit code.
#pragma once

int RunLedgerCommand(int argc, char** argv);
