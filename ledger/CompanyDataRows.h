// Company data records from the ledger's company_data table.
#pragma once

#include "engine/Records.h"

namespace ledger {

class Statement;

// The columns that FillCompanyData reads, in order, for a SELECT list.
extern const char* const kCompanyDataColumns;

// Fills a zeroed record from the current row of a statement that selected
// kCompanyDataColumns first; 0 or kBadValue.
int FillCompanyData(const Statement& stmt, StDATAINFO* record);

// The record of the current user's selected company data: the first in
// walk order (seq) whose data number is the user's second selection number.
// kNotFound (record all zero) when there is none.
int ReadSelectedCompanyData(StDATAINFO* record);

}  // namespace ledger
