// A whole run of an edition executable, as the accounting application starts
// it: a copy of the executables in a scratch folder with their installer
// files, a sample ledger, an answers file and the transcript of what the user saw.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tests/support/TestSupport.h"

class ComponentRun {
public:
    explicit ComponentRun(const std::string& sample = "corporation");
    // Every whole report the runs left in the folder (a file that ends with
    // the end tag of REPORT) must follow the report format.
    ~ComponentRun();
    ComponentRun(const ComponentRun&) = delete;
    ComponentRun& operator=(const ComponentRun&) = delete;

    // Replaces KestrelDef.ini beside the executables; nullopt removes it.
    void SetKestrelDef(const std::optional<std::string>& content);
    // Replaces SUPPORT.INF beside the executables; nullopt removes it.
    void SetSupportInfo(const std::optional<std::string>& content);
    void Sql(const std::string& sql);
    void SetEngineSetting(const std::string& key, const std::string& value);
    void SetAnswers(const std::string& lines);
    // Sets (or overrides) a variable of the runs' environment.
    void SetEnvironment(const std::string& name, const std::string& value);

    // Runs the edition executable directly with the given arguments.
    testsupport::ProcessResult Run(const std::string& edition, const std::vector<std::string>& args = {});
    // Runs `mizunara launch EDITION ARGS...`.
    testsupport::ProcessResult Launch(const std::string& edition, const std::vector<std::string>& args = {});

    std::vector<testsupport::TranscriptEntry> Transcript() const;
    // True when a message box with exactly this UTF-8 text was shown.
    bool Shown(const std::string& textUtf8) const;
    // The texts of every message box shown, in order.
    std::vector<std::string> MessageTexts() const;

    std::string Host(const std::string& name) const { return m_dir / name; }
    std::string Windows(const std::string& name) const { return testsupport::WindowsPath(m_dir / name); }
    const std::string& Ledger() const { return m_ledger; }
    std::string SettingsFile(const std::string& edition) const;

private:
    std::vector<std::pair<std::string, std::string>> Environment() const;

    testsupport::ScratchDir m_dir;
    std::string m_bin;
    std::string m_ledger;
    std::string m_answers;
    std::string m_transcript;
    std::vector<std::pair<std::string, std::string>> m_extraEnvironment;
};
