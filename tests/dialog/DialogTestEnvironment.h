// A scratch Windows world for the dialog tests: drives mapped into a scratch
// folder, a transcript file, and helpers to run the memory window system
// with an answers file.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/Cp932.h"
#include "platform/WindowSystem.h"
#include "platform/memory/MemoryWindowSystem.h"
#include "tests/support/TestSupport.h"

namespace dialogtest {

using testsupport::U8;

// Drives: C: fixed, E: removable, N: remote, D: optical, R: RAM disk, each on
// a folder of the scratch folder; \\nas\tax a share; \\nas\gone a share whose
// host folder is missing. Q: is not mapped.
class WindowsWorld : public ::testing::Test {
protected:
    WindowsWorld()
        : m_drives("TAXBRIDGE_DRIVES", DriveSpec()),
          m_transcript("TAXBRIDGE_TRANSCRIPT", m_dir / "transcript.jsonl"),
          m_answersEnv("TAXBRIDGE_ANSWERS", nullptr)
    {
        for (const char* folder : {"c", "e", "n", "d", "r", "share"}) {
            std::filesystem::create_directories(m_dir / folder);
        }
    }

    ~WindowsWorld() override
    {
        if (m_installed) {
            platform::InstallWindowSystem(std::move(m_previous));
        }
    }

    // Host path of a path below C: (UTF-8, '/' separated).
    std::string HostC(const std::string& relative) const { return m_dir / ("c/" + relative); }

    // Installs a memory window system reading the answers (UTF-8 lines).
    platform::MemoryWindowSystem& UseAnswers(const std::string& answers)
    {
        const std::string path = m_dir / "answers.txt";
        testsupport::WriteFile(path, answers);
        setenv("TAXBRIDGE_ANSWERS", path.c_str(), 1);
        auto windowSystem = std::make_unique<platform::MemoryWindowSystem>();
        platform::MemoryWindowSystem& installed = *windowSystem;
        auto previous = platform::InstallWindowSystem(std::move(windowSystem));
        if (!m_installed) {
            m_previous = std::move(previous);
            m_installed = true;
        }
        return installed;
    }

    std::vector<testsupport::TranscriptEntry> Transcript() const
    {
        const std::string path = m_dir / "transcript.jsonl";
        if (!testsupport::FileExists(path)) {
            return {};
        }
        return testsupport::ReadTranscript(path);
    }

    // The transcript entries of one event kind.
    std::vector<testsupport::TranscriptEntry> Events(const std::string& event) const
    {
        std::vector<testsupport::TranscriptEntry> found;
        for (auto& entry : Transcript()) {
            if (entry["event"] == event) {
                found.push_back(entry);
            }
        }
        return found;
    }

    // The texts of the message boxes shown, in order (UTF-8).
    std::vector<std::string> MessageTexts() const
    {
        std::vector<std::string> texts;
        for (auto& entry : Events("messagebox")) {
            texts.push_back(entry["text"]);
        }
        return texts;
    }

    // Code page 932 form of a UTF-8 text.
    static std::string Sjis(const std::string& utf8) { return cp932::FromUtf8(utf8).value(); }

    testsupport::ScratchDir m_dir;

private:
    std::string DriveSpec() const
    {
        const std::string& root = m_dir.Path();
        return "C=" + root + "/c:fixed;E=" + root + "/e:removable;N=" + root + "/n:remote;D=" + root +
               "/d:optical;R=" + root + "/r:ramdisk;\\\\nas\\tax=" + root + "/share;\\\\nas\\gone=" + root +
               "/gone";
    }

    testsupport::ScopedEnv m_drives;
    testsupport::ScopedEnv m_transcript;
    testsupport::ScopedEnv m_answersEnv;
    std::unique_ptr<platform::WindowSystem> m_previous;
    bool m_installed = false;
};

}  // namespace dialogtest
