// The set-up commands of `mizunara ledger`: `company` (the company data,
// its tax settings and user, from named options), `accounts`,
// `departments` and `assets` (from CSV files) and `show` (what a ledger
// holds). Each change is one transaction: on an error the ledger stays as
// it was. argv[0] is the command's name. Return the process exit code.
#pragma once

int RunCompanyCommand(int argc, char** argv);
int RunSetupTableCommand(int argc, char** argv);
int RunShowCommand(int argc, char** argv);
