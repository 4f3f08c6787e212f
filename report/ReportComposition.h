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
    Incomplete,  // a section (or the end of the root, or putting the file in
                 // place) failed; the user went on past every failure, but
                 // there is no whole report
};

// Writes the DATA section; non-zero on success, 0 on failure.
using DataSectionWriter = std::function<int(ReportWriter&, const ReportContext&)>;

// Writes the report into a new file beside outputPath, which replaces the
// file at outputPath only when the report is whole (Completed); a stopped or
// incomplete report, or an exception from a section writer (AmountOverflow,
// which passes on), removes the new file and leaves outputPath as it was.
// After a failed section the user is asked (warning, Yes/No, owned by owner,
// which may be null); No ends the writing at once. basicMode is a BasicMode.
ReportOutcome WriteReport(const char* outputPath, const ReportContext& context, int basicMode,
                          const DataSectionWriter& writeData, platform::DialogWindow* owner);

// The journal-mode report: BASIC in its journal form, DATA from the totals.
ReportOutcome WriteJournalReport(const char* outputPath, const ReportContext& context,
                                 platform::DialogWindow* owner);

}  // namespace report
