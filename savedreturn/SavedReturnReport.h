// The saved-return report: the whole report file written from the saved
// return, with the saved-return form of BASIC and the saved-return DATA.
#pragma once

#include "report/ReportComposition.h"
#include "report/ReportContext.h"

namespace platform {
class DialogWindow;
}

namespace savedreturn {

// Creates (or empties) the file at outputPath and writes SYSTEM, BASIC and
// DATA from context (context.pSavedReturn must point at the loaded saved
// return); after a failed section the user is asked whether to go on, with
// owner (may be null) as owner of the prompt. Completed, Stopped (the user
// answered No) or Incomplete (a section failed, the user went on). An
// AmountOverflow removes the partly written file and passes on.
report::ReportOutcome WriteSavedReturnReport(const char* outputPath, const report::ReportContext& context,
                                             platform::DialogWindow* owner);

}  // namespace savedreturn
