// The component's executable: one of three editions, chosen at build time.
#include <csignal>
#include <string>

#include "app/EditionConfig.h"
#include "app/TaxLinkApp.h"
#include "platform/choice/WindowSystemChoice.h"
#include "platform/Process.h"
#include "platform/TerminationSignals.h"
#include "platform/RunRecord.h"
#include "platform/Transcript.h"

namespace {

const EditionConfig& ThisEdition()
{
#if defined(TAXBRIDGE_EDITION_PLUS)
    return EditionPlus();
#elif defined(TAXBRIDGE_EDITION_STD)
    return EditionStd();
#elif defined(TAXBRIDGE_EDITION_WING)
    return EditionWing();
#else
#error "No edition chosen"
#endif
}

// The launch string as the component reads it. When an argument has no
// Shift_JIS form the fields are still read from the raw text, so that the
// launcher hears of the failure, and the run refuses the path.
std::string RawLaunchString(int argc, char** argv)
{
    std::string joined;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) {
            joined += ' ';
        }
        joined += argv[i];
    }
    return joined;
}

}  // namespace

int main(int argc, char** argv)
{
    // A file-size limit (a quota, a limit set by a scheduler) must show as a
    // write error that the run reports, not end the process unnotified.
    std::signal(SIGXFSZ, SIG_IGN);
    // The run makes its own folder the current directory; files named
    // relative to where it was started must stay the same files.
    platform::AnchorEnvironmentPaths(
        {"LEDGER_DB", "TAXBRIDGE_ANSWERS", "TAXBRIDGE_TRANSCRIPT", "TAXBRIDGE_RUNTIME_DIR"});
    // Being told to end (SIGTERM, SIGHUP, SIGINT) ends the run as failed:
    // no partial report stays, and a launcher learns of it (the run prepares
    // that notice once it knows the launcher).
    platform::FailureNotice notice;
    notice.transcriptLines.push_back(platform::RunEndEvent(2).ToJson());
    platform::PrepareFailureNotice(notice);
    platform::InstallTerminationHandlers();
    // TAXBRIDGE_UI and the display choose the window system, made when the
    // run first shows something.
    platform::ChooseWindowSystemFromEnvironment();
    const auto launch = platform::LaunchStringFromArgs(argc, argv);
    TaxLinkApp app(ThisEdition(), launch ? *launch : RawLaunchString(argc, argv), launch.has_value());
    return platform::RunApplication(app);
}
