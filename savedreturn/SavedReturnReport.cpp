/*
 * Runs the shared report routine with the saved-return basic layout and WriteSavedReturnData as
 * its DATA writer, and returns its outcome unchanged.
 */
#include "savedreturn/SavedReturnReport.h"

#include "report/BasicSection.h"
#include "savedreturn/SavedReturnDataSection.h"

namespace savedreturn {

report::ReportOutcome WriteSavedReturnReport(const char* outputPath, const report::ReportContext& context,
                                             platform::DialogWindow* owner)
{
    return report::WriteReport(outputPath, context, report::kBasicSavedReturn, WriteSavedReturnData, owner);
}

}  // namespace savedreturn
