/*
 * Renders two dialogs offscreen into PNG files for the documentation. Each dialog is built from
 * its template and then filled with fixed sample values by its Fill function. Without Qt the
 * command still checks its arguments, then reports that no window system is available. With Qt it
 * first creates the output folder. It then renders each picture in turn, printing each written
 * path, and stops at the first failure.
 */
#include "tools/mizunara/ScreenshotCommand.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#if defined(TAXBRIDGE_HAVE_QT)
#include "platform/qt/QtScreenshot.h"
#include "resources/DialogTemplates.h"
#endif

#if defined(TAXBRIDGE_HAVE_QT)
namespace {

// The condition dialog as it opens for a company under general taxation
// with a usable saved return: journal mode, April to March.
void FillConditionDialog(platform::DialogWindow& window)
{
    // The values are shown text set as they stand, leading spaces included; only the controls
    // named here are filled.
    window.SetText(IDC_COMPANY_NAME, " 株式会社ミズナラ商事");
    window.SetText(IDC_PERIOD, " 2023/04/01～2024/03/31");
    window.SetText(IDC_FILING_CLASS, " 原則課税");
    window.SetText(IDC_DEDUCTION_CAPTION, "課税仕入控除");
    window.SetText(IDC_DEDUCTION_VALUE, " 個別対応方式");
    window.SetText(IDC_START_MONTH, "4");
    window.SetText(IDC_END_MONTH, "3");
    // A sample output path pattern; nothing is written there.
    window.SetText(IDC_OUTPUT_PATH, "C:\\Users\\mizunara\\Documents\\消費税\\*.xml");
    // Journal mode is checked and then given focus, so the picture shows the focused control.
    window.SetCheck(IDC_MODE_JOURNAL, true);
    window.SetToolTip(IDC_SAVED_RETURN_HINT, "連動元製品にて入力・保存した消費税申告書の情報を使用します。");
    window.SetFocus(IDC_MODE_JOURNAL);
}

// The progress window part way through the aggregation.
void FillProgressWindow(platform::DialogWindow& window)
{
    // The caption's 42％ matches the overall bar below, since 420 of a range of 0 to 1000 is 42
    // percent.
    window.SetCaption("集計中 42％");
    window.ProgressSetRange(IDC_PROGRESS_OVERALL, 0, 1000);
    window.ProgressSetPos(IDC_PROGRESS_OVERALL, 420);
    // The activity bar has its own small range, here 6 of 10, independent of the overall bar.
    window.ProgressSetRange(IDC_PROGRESS_ACTIVITY, 0, 10);
    window.ProgressSetPos(IDC_PROGRESS_ACTIVITY, 6);
}

}  // namespace
#endif

int RunScreenshotCommand(int argc, char** argv)
{
    constexpr const char* kUsage =
        "usage: mizunara screenshot DIR\n"
        "  draws the condition dialog and the progress window offscreen, filled with a\n"
        "  sample company, into DIR/condition-dialog.png and DIR/progress-window.png\n"
        "example:\n"
        "  QT_QPA_PLATFORM=offscreen mizunara screenshot docs/images\n";
    // Help is recognised only as the sole operand; "DIR --help" falls through to the usage error
    // below.
    if (argc == 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h")) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    // Exactly one operand, the folder, is accepted; anything else prints the usage to stderr.
    if (argc != 2) {
        std::fputs(kUsage, stderr);
        return 64;
    }
#if !defined(TAXBRIDGE_HAVE_QT)
    (void)argv;
    std::fputs("mizunara screenshot: this build has no Qt window system\n", stderr);
    return 69;
#else
    const std::filesystem::path folder(argv[1]);
    std::error_code failure;
    // The error_code form does not throw, and a folder that already exists leaves failure clear.
    std::filesystem::create_directories(folder, failure);
    if (failure) {
        std::fprintf(stderr, "mizunara screenshot: cannot create %s\n", folder.c_str());
        return 73;
    }
    // Each entry pairs a template with the function that fills it and the file name it is written
    // to, so adding a picture means adding one row.
    const struct {
        const platform::DialogTemplate& dialogTemplate;
        void (*fill)(platform::DialogWindow&);
        const char* file;
    } pictures[] = {
        {ConditionDialogTemplate(), FillConditionDialog, "condition-dialog.png"},
        {ProgressWindowTemplate(), FillProgressWindow, "progress-window.png"},
    };
    // On a failure the loop returns at once; pictures already written stay in the folder.
    for (const auto& picture : pictures) {
        const std::string path = (folder / picture.file).string();
        std::string error;
        if (!platform::RenderDialogPicture(picture.dialogTemplate, picture.fill, path, &error)) {
            std::fprintf(stderr, "mizunara screenshot: %s\n", error.c_str());
            return 73;
        }
        // Only written paths go to stdout, one per line, so a caller can collect them.
        std::printf("%s\n", path.c_str());
    }
    return 0;
#endif
}
