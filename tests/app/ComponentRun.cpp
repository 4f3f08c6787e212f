/*
 * Sets up a scratch folder for whole-program runs: the constructor copies the edition executables
 * and installer files into bin, creates a ledger with mizunara and points the engine settings at
 * the folder. Run and Launch start a process whose environment names the ledger, answers file,
 * transcript and runtime folder; the transcript readers then give the message boxes shown. The
 * destructor walks the folder and adds a test failure for each report-format violation in any
 * complete report left outside bin.
 */
#include "tests/app/ComponentRun.h"

#include <sys/stat.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "report/ReportCheck.h"

using namespace testsupport;

// m_dir is declared first in the class, so it exists before the paths built from it here.
ComponentRun::ComponentRun(const std::string& sample)
    : m_bin(m_dir / "bin"), m_ledger(m_dir / "ledger.db"), m_answers(m_dir / "answers.txt"),
      m_transcript(m_dir / "transcript.jsonl")
{
    mkdir(m_bin.c_str(), 0755);
    mkdir((m_dir / "run").c_str(), 0700);
    // Runs use these copies, so SetKestrelDef and SetSupportInfo change only this folder's files.
    for (const char* file : {"TaxBridgePlus", "TaxBridgeStd", "TaxBridgeWing", "mizunara", "KestrelDef.ini", "SUPPORT.INF"}) {
        CopyFile(BinDir() + "/" + file, m_bin + "/" + file);
    }
    std::vector<std::string> args = {"ledger", "create", m_ledger};
    if (!sample.empty()) {
        args.push_back("--sample");
        args.push_back(sample);
    }
    const ProcessResult made = RunProcess(m_bin + "/mizunara", args);
    EXPECT_EQ(made.exitCode, 0) << made.output;
    // The settings folder goes to the engine as a Windows path ending in a backslash; the answers
    // file is written empty so every run has one.
    SetEngineSetting("settings_folder", Windows("settings") + "\\");
    SetEngineSetting("output_folder", "");
    SetAnswers("");
}

ComponentRun::~ComponentRun()
{
    static const std::string kEnd = "</REPORT>\r\n";
    std::error_code error;
    // The error_code overloads keep a failing walk from throwing out of the destructor; it simply
    // stops.
    for (std::filesystem::recursive_directory_iterator it(m_dir.Path(), error), end; !error && it != end;
         it.increment(error)) {
        if (!it->is_regular_file(error) || it->path().parent_path() == m_bin) {
            continue;
        }
        const std::string content = ReadFile(it->path().string());
        // A file shorter than the end tag, or not ending in it exactly with CR LF, is not taken as
        // a complete report.
        if (content.size() < kEnd.size() || content.compare(content.size() - kEnd.size(), kEnd.size(), kEnd) != 0) {
            continue;
        }
        const report::ReportReading reading = report::ReadReport(content);
        for (const report::ReportViolation& violation : reading.violations) {
            ADD_FAILURE() << it->path().string() << ":" << violation.line << ": " << violation.text;
        }
    }
}

namespace {

void ReplaceInstalledFile(const std::string& path, const std::optional<std::string>& content)
{
    if (content) {
        WriteFile(path, *content);
    } else {
        std::remove(path.c_str());
    }
}

}  // namespace

void ComponentRun::SetKestrelDef(const std::optional<std::string>& content)
{
    ReplaceInstalledFile(m_bin + "/KestrelDef.ini", content);
}

void ComponentRun::SetSupportInfo(const std::optional<std::string>& content)
{
    ReplaceInstalledFile(m_bin + "/SUPPORT.INF", content);
}

void ComponentRun::Sql(const std::string& sql)
{
    ExecSql(m_ledger, sql);
}

void ComponentRun::SetEngineSetting(const std::string& key, const std::string& value)
{
    // Deleting before inserting keeps one row per key, holding the newest value.
    Sql("DELETE FROM engine_setting WHERE key='" + key + "'; INSERT INTO engine_setting(key, value) VALUES('" + key +
        "', '" + value + "');");
}

void ComponentRun::SetAnswers(const std::string& lines)
{
    WriteFile(m_answers, lines);
}

void ComponentRun::SetEnvironment(const std::string& name, const std::string& value)
{
    m_extraEnvironment.emplace_back(name, value);
}

std::vector<std::pair<std::string, std::string>> ComponentRun::Environment() const
{
    // Each extra variable removes any entry of the same name, from the base set or an earlier
    // SetEnvironment, then goes to the end, so the last value set wins; TAXBRIDGE_UI set again
    // replaces memory.
    std::vector<std::pair<std::string, std::string>> environment = {{"LEDGER_DB", m_ledger},
                                                                    {"TAXBRIDGE_UI", "memory"},
                                                                    {"TAXBRIDGE_ANSWERS", m_answers},
                                                                    {"TAXBRIDGE_TRANSCRIPT", m_transcript},
                                                                    {"TAXBRIDGE_RUNTIME_DIR", m_dir / "run"}};
    for (const auto& [name, value] : m_extraEnvironment) {
        const auto same = [&name](const auto& entry) { return entry.first == name; };
        std::erase_if(environment, same);
        environment.emplace_back(name, value);
    }
    return environment;
}

ProcessResult ComponentRun::Run(const std::string& edition, const std::vector<std::string>& args)
{
    return RunProcess(m_bin + "/" + edition, args, Environment(), m_dir.Path());
}

ProcessResult ComponentRun::Launch(const std::string& edition, const std::vector<std::string>& args)
{
    std::vector<std::string> all = {"launch", edition};
    all.insert(all.end(), args.begin(), args.end());
    return RunProcess(m_bin + "/mizunara", all, Environment(), m_dir.Path());
}

std::vector<TranscriptEntry> ComponentRun::Transcript() const
{
    return ReadTranscript(m_transcript);
}

std::vector<std::string> ComponentRun::MessageTexts() const
{
    std::vector<std::string> texts;
    for (const TranscriptEntry& entry : Transcript()) {
        const auto text = entry.find("text");
        // Message boxes are the transcript entries with both a text and a caption key; the
        // transcript is read again on each call.
        if (text != entry.end() && entry.count("caption") != 0) {
            texts.push_back(text->second);
        }
    }
    return texts;
}

bool ComponentRun::Shown(const std::string& textUtf8) const
{
    for (const std::string& text : MessageTexts()) {
        if (text == textUtf8) {
            return true;
        }
    }
    return false;
}

std::string ComponentRun::SettingsFile(const std::string& edition) const
{
    // This is the settings folder the constructor gave the engine as settings_folder.
    return m_dir / ("settings/" + edition + ".env");
}
