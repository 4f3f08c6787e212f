#include "report/ReportComposition.h"

#include "platform/File.h"
#include "platform/Win32.h"
#include "platform/WindowSystem.h"
#include "report/BasicSection.h"
#include "report/JournalDataSection.h"
#include "report/SystemSection.h"
#include "resources/StringResources.h"
#include "xml/ReportWriter.h"

namespace report {

namespace {

constexpr const char* kDeclaration = "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\r\n";
constexpr const char* kRoot = "REPORT";

// Asks whether to go on after a failed section; true only for Yes.
bool AskToContinue(platform::DialogWindow* owner, const char* prompt)
{
    const int answer = platform::CurrentWindowSystem().MessageBox(owner, prompt, kMessageCaption,
                                                                  win32::MB_YESNO | win32::MB_ICONWARNING);
    return answer == win32::IDYES;
}

}  // namespace

ReportOutcome WriteReport(const char* outputPath, const ReportContext& context, int basicMode,
                          const DataSectionWriter& writeData, platform::DialogWindow* owner)
{
    struct Section {
        std::function<int(ReportWriter&)> write;
        const char* prompt;
    };
    const Section sections[] = {
        {[&](ReportWriter& writer) { return WriteSystemSection(writer, context); },
         "システム情報の出力に失敗しました。\n\n出力を続けますか？"},
        {[&](ReportWriter& writer) { return WriteBasicSection(writer, context, basicMode); },
         "基本情報の出力に失敗しました。\n\n出力を続けますか？"},
        {[&](ReportWriter& writer) { return writeData ? writeData(writer, context) : 0; },
         "連動情報の出力に失敗しました。\n\n出力を続けますか？"},
    };

    // The report goes to a new file beside the path, which replaces the path
    // only when it is whole. A file that cannot be created (or a path that
    // cannot be replaced) shows as the failure of every section.
    platform::File file;
    if (outputPath != nullptr)
        file.Open(outputPath, platform::File::modeCreate | platform::File::modeWrite | platform::File::modeReplace);
    ReportWriter writer;
    writer.Bind(&file, outputPath);
    writer.WriteText(kDeclaration);
    writer.StartElement(kRoot, 0);

    bool failed = false;
    try {
        for (const Section& section : sections) {
            if (section.write(writer))
                continue;
            failed = true;
            if (!AskToContinue(owner, section.prompt)) {
                writer.EndElement(kRoot, 0);
                writer.Close();
                return ReportOutcome::Stopped;
            }
        }
    } catch (...) {
        // No partial file that could be taken for a report: the new file is
        // removed, the earlier one stays.
        writer.Close();
        throw;
    }
    // The end of the root is part of a whole report: a file that ends
    // without it is incomplete even when every section went through. Only a
    // whole report replaces what was at the path; otherwise the earlier file
    // stays as it was.
    if (!writer.EndElement(kRoot, 0))
        failed = true;
    if (!failed && !writer.Commit())
        failed = true;
    writer.Close();
    return failed ? ReportOutcome::Incomplete : ReportOutcome::Completed;
}

ReportOutcome WriteJournalReport(const char* outputPath, const ReportContext& context,
                                 platform::DialogWindow* owner)
{
    return WriteReport(outputPath, context, kBasicJournal, WriteJournalData, owner);
}

}  // namespace report
