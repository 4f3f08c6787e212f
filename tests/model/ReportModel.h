// The report figures of a generated company as the rules give them, written
// out here on their own: the month of each journal line, the lines the range
// selects, the return figures by tax class, rate and business type, the
// refund statements, and the rounding of amounts. Nothing of the program's
// aggregation or of the ledger is called.
#pragma once

#include <map>
#include <string>

#include "tests/model/ModelCompany.h"

namespace modeltest {

// "GROUP/ELEMENT" -> value text, for every element of the journal-mode DATA
// section (KANPUH and KANPUK included).
using ReportValues = std::map<std::string, std::string>;

ReportValues ModelJournalData(const ModelCompany& company);

// The same for the saved-return report of the company's saved return.
ReportValues ModelSavedReturnData(const ModelCompany& company);

// The amount in 1/10000 yen rounded to whole yen by the mode (0 the
// four-digit cascade, 1 truncation, 2 up for any fraction; a negative
// amount rounds toward zero under 0 and 1 and away from it under 2).
std::int64_t ModelRound(std::int64_t amount, int mode);

}  // namespace modeltest
