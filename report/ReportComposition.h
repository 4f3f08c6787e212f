// One report file: the declaration, the REPORT root and the sections SYSTEM,
// BASIC and DATA, with the user asked whether to go on after a section that
// failed. Both run modes compose their report here; they differ in the form
// of BASIC and in the DATA writer.
#pragma once

#include <functional>

#include "report/ReportContext.h"

class ReportWriter;

namespace platform {
class DialogWindow;
}

namespace report {

enum class ReportOutcome {
    Completed,   // every section and the end of the root were written
    Stopped,     // a section failed and the user chose not to go on
    Incomplete,  // a section (or the end of the root) failed; the user went on
                 // past every failure, but the file is not a whole report
};

// Writes the DATA section; non-zero on success, 0 on failure.
using DataSectionWriter = std::function<int(ReportWriter&, const ReportContext&)>;

// Creates (or empties) the file at outputPath and writes the report. After a
// failed section the user is asked (warning, Yes/No, owned by owner, which
// may be null); No ends the root at once and closes the file. basicMode is a
// BasicMode. An exception from a section writer (AmountOverflow) removes the
// partly written file and passes on.
ReportOutcome WriteReport(const char* outputPath, const ReportContext& context, int basicMode,
                          const DataSectionWriter& writeData, platform::DialogWindow* owner);

// The journal-mode report: BASIC in its journal form, DATA from the totals.
ReportOutcome WriteJournalReport(const char* outputPath, const ReportContext& context,
                                 platform::DialogWindow* owner);

}  // namespace report
