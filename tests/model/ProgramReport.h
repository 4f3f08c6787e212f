// The program's side of the comparison: the generated company written into
// a fresh ledger, the engine connected to it, the journal aggregation run
// step by step as the run driver runs it, and the journal-mode report
// written and read back, all within this process.
#pragma once

#include <string>

#include "tests/model/ModelCompany.h"
#include "tests/model/ReportModel.h"

namespace modeltest {

// The DATA section's values ("GROUP/ELEMENT" -> text) of the report the
// program writes for the company, in the folder (a host path). On failure
// the values are empty and *error says what went wrong.
ReportValues ProgramJournalData(const ModelCompany& company, const std::string& folder, std::string* error);

// The DATA section's value elements of a report: "GROUP/ELEMENT" -> text.
ReportValues ReadDataValues(const std::string& report);

}  // namespace modeltest
