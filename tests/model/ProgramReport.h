// The program's side of the comparison: the generated company written into
// a fresh ledger, the engine connected to it, the journal aggregation run
// step by step as the run driver runs it, and the journal-mode report
// written and read back, all within this process.
#pragma once

#include <string>

#include "tests/model/ModelCompany.h"
#include "tests/model/ReportModel.h"

namespace modeltest {

// The DATA sections' values ("GROUP/ELEMENT" -> text) of the reports the
// program writes for the company in the folder (a host path): journal mode,
// and saved-return mode when the company has a saved return. On failure
// error says what went wrong.
struct ProgramReports {
    ReportValues journal;
    ReportValues savedReturn;
    std::string error;
};
ProgramReports ProgramData(const ModelCompany& company, const std::string& folder);

// The DATA section's value elements of a report: "GROUP/ELEMENT" -> text.
ReportValues ReadDataValues(const std::string& report);

}  // namespace modeltest
