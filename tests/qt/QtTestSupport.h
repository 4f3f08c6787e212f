// Helpers of the Qt Test suites: a scratch Windows world with a connected
// ledger, the test company's condition dialog, and ways to act inside a
// modal loop (the test's steps run while the real dialog waits for input).
// These sources are compiled with UTF-8 narrow literals, like platform/qt.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QString>
#include <QStringList>

#include "dialog/ConditionDialog.h"
#include "platform/WindowSystem.h"
#include "platform/qt/QtDialogWindow.h"
#include "platform/qt/QtWindowSystem.h"
#include "tests/support/TestSupport.h"

namespace qttest {

using testsupport::TranscriptEntry;

std::string Sjis(const std::string& utf8);
std::string Utf8(const std::string& sjis);

// C: is a folder of a scratch folder (with out\ and settings\), the
// transcript goes to a scratch file, no answers file is named, and a new
// ledger is connected whose output and settings folders are C:\out\ and
// C:\settings\. A window system installed through the world is removed
// with it.
class DialogWorld {
public:
    DialogWorld();
    ~DialogWorld();
    DialogWorld(const DialogWorld&) = delete;
    DialogWorld& operator=(const DialogWorld&) = delete;

    std::string HostC(const std::string& relative) const { return m_dir / ("c/" + relative); }
    void WriteSettingsLine(const std::string& line) const;

    // The Qt window system answered by the test itself.
    platform::qt::QtWindowSystem& UseQt();
    // The Qt window system playing an answers file (UTF-8 lines).
    platform::qt::QtWindowSystem& UseQtAnswers(const std::string& answers);
    platform::WindowSystem& UseMemory(const std::string& answers);

    std::vector<TranscriptEntry> Transcript() const;
    std::vector<TranscriptEntry> Events(const std::string& event) const;
    void ClearTranscript() const;

    testsupport::ScratchDir m_dir;

private:
    void Install(std::unique_ptr<platform::WindowSystem> windowSystem);

    testsupport::ScopedEnv m_drives;
    testsupport::ScopedEnv m_transcript;
    testsupport::ScopedEnv m_answers;
    testsupport::ScopedEnv m_ledger;
    std::unique_ptr<platform::WindowSystem> m_previous;
    bool m_installed = false;
};

// The test company: April 2023 to March 2024, general taxation, a usable
// saved return for July to September, user USR01 with selections 3 and 12.
void SetUpTestCompany(ConditionDialog& dialog);

// Runs the dialog modally through the Qt window system; once the real
// dialog is up, script runs inside its modal loop. A dialog the script
// leaves open is then closed with kCommandCancel.
int RunScripted(platform::qt::QtWindowSystem& windowSystem, ConditionDialog& dialog,
                const std::function<void(platform::qt::QtDialogWindow&)>& script);

// Arms an answer for the message box that the next action opens: in the
// box's own loop, its text is appended to *texts and the button with the
// given text is clicked. Nothing happens when no box opens.
void AnswerNextMessageBox(const QString& buttonText, QStringList* texts);

}  // namespace qttest
