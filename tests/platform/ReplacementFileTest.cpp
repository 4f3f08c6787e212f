// Files that replace their path only when whole (File::modeReplace), what
// may stand at such a path, the files no output may replace, and the
// temporary files that dead processes left behind.
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <set>

#include <gtest/gtest.h>

#include "platform/File.h"
#include "platform/ProtectedFiles.h"
#include "tests/support/TestSupport.h"

using platform::File;
using testsupport::ScopedEnv;

namespace {

namespace fs = std::filesystem;

// Flags for a file that is written aside and put at its path only by Commit.
constexpr unsigned kReplace = File::modeCreate | File::modeWrite | File::modeReplace;

class ReplacementFileTest : public ::testing::Test {
protected:
    // Clears what ProtectFile registered, so one test's protections do not reach later tests.
    ~ReplacementFileTest() override { platform::ClearProtectedFiles(); }

    // Host gives the path for direct checks; Win gives the same entry in the Windows form the
    // platform calls take.
    std::string Host(const std::string& name) const { return m_dir / name; }
    std::string Win(const std::string& name) const { return testsupport::WindowsPath(m_dir / name); }
    // directory_iterator skips the dot entries, so the set holds exactly what the folder contains,
    // temporary files included.
    std::set<std::string> Names() const
    {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(m_dir.Path())) {
            names.insert(entry.path().filename().string());
        }
        return names;
    }
    // The id of a process that has ended (a child that was waited for).
    static pid_t EndedProcess()
    {
        // The child exits at once, and reaping it with waitpid means its id names no living
        // process unless the system reuses it.
        const pid_t child = fork();
        if (child == 0) {
            _exit(0);
        }
        waitpid(child, nullptr, 0);
        return child;
    }
    static std::string HostName()
    {
        // gethostname may leave a cut name unterminated, so the buffer is zeroed and one byte is
        // kept back.
        char name[HOST_NAME_MAX + 1] = {};
        gethostname(name, sizeof name - 1);
        return name;
    }

    // Holds the drive-mapping variable unset while the fixture lives, so an outer setting cannot
    // change how the Windows paths are mapped.
    ScopedEnv m_drives{"TAXBRIDGE_DRIVES", nullptr};
    testsupport::ScratchDir m_dir;
};

TEST_F(ReplacementFileTest, ThePathChangesOnlyWhenTheFileIsCommitted)
{
    testsupport::WriteFile(Host("report.xml"), "the earlier report");
    // Each case ends the replacement file in a different way; only Commit moves the new content to
    // the path, and every other ending discards the written data together with its temporary.
    const struct {
        const char* name;
        std::function<void(File&)> end;
        const char* content;
    } cases[] = {
        {"committed", [](File& file) { EXPECT_TRUE(file.Commit()); }, "the new report"},
        {"closed without commit", [](File& file) { file.Close(); }, "the earlier report"},
        {"destroyed without commit", [](File&) {}, "the earlier report"},
        {"opened again without commit", [this](File& file) { EXPECT_TRUE(file.Open(Win("other.xml").c_str(), File::modeRead)); },
         "the earlier report"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // other.xml, and after the case the earlier report, are written again each round, so every
        // case starts from the same folder.
        testsupport::WriteFile(Host("other.xml"), "x");
        {
            File file;
            ASSERT_TRUE(file.Open(Win("report.xml").c_str(), kReplace));
            file.Write("the new report", 14);
            EXPECT_EQ(testsupport::ReadFile(Host("report.xml")), "the earlier report") << "unchanged while written";
            c.end(file);
        }
        EXPECT_EQ(testsupport::ReadFile(Host("report.xml")), c.content);
        // The extra parentheses keep the braced set from being split into two macro arguments.
        EXPECT_EQ(Names(), (std::set<std::string>{"report.xml", "other.xml"})) << "no temporary file stays";
        testsupport::WriteFile(Host("report.xml"), "the earlier report");
    }
}

TEST_F(ReplacementFileTest, ANewFileHasTheModeOfAnyNewFile)
{
    testsupport::WriteFile(Host("old.xml"), "old");
    ASSERT_EQ(chmod(Host("old.xml").c_str(), 0600), 0);
    // old.xml starts at 0600 and still ends at 0640, so a replaced file takes the mode of any new
    // file, not that of the file it replaces.
    const mode_t previous = umask(027);
    for (const char* name : {"new.xml", "old.xml"}) {
        SCOPED_TRACE(name);
        File file;
        ASSERT_TRUE(file.Open(Win(name).c_str(), kReplace));
        file.Write("x", 1);
        ASSERT_TRUE(file.Commit());
        struct stat info {};
        ASSERT_EQ(stat(Host(name).c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, 0640u) << "0666 under the umask";
    }
    // The umask belongs to the whole process, so it is put back for later tests.
    umask(previous);
}

TEST_F(ReplacementFileTest, OnlyARegularFileOrNothingIsReplaced)
{
    // victim.db is what the link points at, and it must come through every refused open unchanged.
    testsupport::WriteFile(Host("victim.db"), "the books");
    fs::create_directory(Host("folder.xml"));
    ASSERT_EQ(symlink(Host("victim.db").c_str(), Host("link.xml").c_str()), 0);
    ASSERT_EQ(symlink(Host("nowhere/created.xml").c_str(), Host("dangling.xml").c_str()), 0);
    ASSERT_EQ(mkfifo(Host("pipe.xml").c_str(), 0600), 0);
    // Each entry that is not a regular file is refused at Open with its own errno: a link gives
    // ELOOP whether or not its target exists, a folder gives EISDIR, and a pipe or a device gives
    // ENXIO.
    const struct {
        const char* name;
        std::string path;
        int error;
    } cases[] = {
        {"a link to another file", Win("link.xml"), ELOOP},
        {"a link to nowhere", Win("dangling.xml"), ELOOP},
        {"a folder", Win("folder.xml"), EISDIR},
        {"a named pipe", Win("pipe.xml"), ENXIO},
        {"a device", "Z:\\dev\\null", ENXIO},
        {"a folder that does not exist", Win("missing\\x.xml"), ENOENT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        File file;
        int error = 0;
        EXPECT_FALSE(file.Open(c.path.c_str(), kReplace, &error));
        EXPECT_EQ(error, c.error);
    }
    EXPECT_EQ(testsupport::ReadFile(Host("victim.db")), "the books");
    // The folder named by the dangling link's target is never created, so nothing was written
    // through the link.
    EXPECT_FALSE(fs::exists(Host("nowhere")));
    // Only the entries made above remain, so the refused opens left no temporary files.
    EXPECT_EQ(Names(), (std::set<std::string>{"victim.db", "folder.xml", "link.xml", "dangling.xml", "pipe.xml"}));
}

TEST_F(ReplacementFileTest, WhatComesToThePathMeanwhileIsNeverReplacedOrWrittenThrough)
{
    testsupport::WriteFile(Host("victim.db"), "the books");
    // Each case plants something at the path after Open has succeeded, so only Commit can notice
    // it.
    const struct {
        const char* name;
        std::function<void()> plant;
    } cases[] = {
        {"a link planted while the file was written", [this] { fs::create_symlink(Host("victim.db"), Host("r.xml")); }},
        {"a folder made meanwhile", [this] { fs::create_directory(Host("r.xml")); }},
        {"a named pipe made meanwhile", [this] { ASSERT_EQ(mkfifo(Host("r.xml").c_str(), 0600), 0); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears whatever the previous case planted; remove_all handles a folder as well as a link
        // or a pipe.
        fs::remove_all(Host("r.xml"));
        File file;
        ASSERT_TRUE(file.Open(Win("r.xml").c_str(), kReplace));
        file.Write("report", 6);
        c.plant();
        EXPECT_FALSE(file.Commit());
        // symlink_status does not follow links, so this shows the planted entry itself is still at
        // the path and Commit did not replace it.
        EXPECT_FALSE(fs::is_regular_file(fs::symlink_status(Host("r.xml"))));
    }
    EXPECT_EQ(testsupport::ReadFile(Host("victim.db")), "the books");
    // Only the victim and the entry planted last remain, so each refused commit removed its
    // temporary.
    EXPECT_EQ(Names(), (std::set<std::string>{"victim.db", "r.xml"}));
}

TEST_F(ReplacementFileTest, AProtectedFileIsKnownByItsIdentityNotItsName)
{
    fs::create_directories(Host("books"));
    testsupport::WriteFile(Host("books/ledger.db"), "the books");
    // alias is a link to the folder, so ledger.db reached through it is the same file under
    // another path.
    fs::create_directory_symlink(Host("books"), Host("alias"));
    // Named through a link, as LEDGER_DB may name it; the engine's journal
    // is named after the link's target.
    fs::create_symlink(Host("books/ledger.db"), Host("named.db"));
    // The suffix list protects the path followed by each suffix; the cases below show that the
    // journal is protected both beside the target and beside the link, even before it exists.
    platform::ProtectFile(Host("named.db"), {"-journal"});
    // A hard link gives the same file an unrelated name, which a comparison of names could not
    // catch.
    ASSERT_EQ(link(Host("books/ledger.db").c_str(), Host("second-name.xml").c_str()), 0);
    const struct {
        const char* name;
        std::string path;
    } cases[] = {
        {"its own name", Win("books\\ledger.db")},
        {"through a linked folder", Win("alias\\ledger.db")},
        {"a second hard link", Win("second-name.xml")},
        {"its journal, which does not exist yet", Win("books\\ledger.db-journal")},
        {"the journal beside the link", Win("named.db-journal")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(platform::IsProtectedFile(c.path.c_str()));
        File file;
        int error = 0;
        EXPECT_FALSE(file.Open(c.path.c_str(), kReplace, &error));
        // Opening a protected path for replacement fails with EPERM.
        EXPECT_EQ(error, EPERM);
    }
    EXPECT_FALSE(platform::IsProtectedFile(Win("books\\report.xml").c_str()));
    // The refused open of the journal name created no file there.
    EXPECT_FALSE(fs::exists(Host("books/ledger.db-journal")));
    EXPECT_EQ(testsupport::ReadFile(Host("books/ledger.db")), "the books");
}

TEST_F(ReplacementFileTest, TemporaryFilesOfEndedProcessesAreRemovedOthersKept)
{
    // The reaped child's id names an ended process, and the parent's id names one that is alive
    // while the test runs.
    const std::string ended = std::to_string(EndedProcess());
    const std::string living = std::to_string(getppid());
    const std::string host = HostName();
    // A temporary name is a dot, the file name, ".tmp-", then an optional host name, the process
    // id and a number; only names of that form for report.xml, from this host or with no host,
    // whose process has ended, are removed.
    const struct {
        const char* name;
        std::string file;
        bool removed;
    } cases[] = {
        {"an ended process of this host", ".report.xml.tmp-" + host + "-" + ended + "-0", true},
        {"an ended process, the form without the host", ".report.xml.tmp-" + ended + "-3", true},
        {"a living process", ".report.xml.tmp-" + host + "-" + living + "-0", false},
        {"another host", ".report.xml.tmp-elsewhere-" + ended + "-0", false},
        {"another file's temporary file", ".other.xml.tmp-" + host + "-" + ended + "-0", false},
        {"a name that only looks alike", ".report.xml.tmp-" + host + "-" + ended + "-x", false},
    };
    for (const auto& c : cases) {
        testsupport::WriteFile(Host(c.file), "left behind");
    }
    // Opening and committing report.xml is what sets off the cleanup of its leftover temporaries.
    File file;
    ASSERT_TRUE(file.Open(Win("report.xml").c_str(), kReplace));
    ASSERT_TRUE(file.Commit());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fs::exists(Host(c.file)), !c.removed);
    }
    // The settings file's replacement cleans up the same way.
    testsupport::WriteFile(Host(".TaxBridgeStd.env.tmp-" + ended + "-0"), "left behind");
    EXPECT_TRUE(platform::ReplaceFileContent(Win("TaxBridgeStd.env").c_str(), "A/1/1:0/4/3/\n"));
    EXPECT_FALSE(fs::exists(Host(".TaxBridgeStd.env.tmp-" + ended + "-0")));
}

TEST_F(ReplacementFileTest, SettingsFilesAreNeitherReadNorReplacedThroughALink)
{
    testsupport::WriteFile(Host("target.env"), "A/1/1:0/4/3/C:\\a.xml\n");
    fs::create_symlink(Host("target.env"), Host("TaxBridgeStd.env"));
    fs::create_symlink(Host("target.lock"), Host("TaxBridgeStd.env.lock"));
    std::string content = "untouched";
    // Passing false as the third argument makes the read refuse a link and leave the output
    // unchanged; without it the read follows the link.
    EXPECT_FALSE(platform::ReadWholeFile(Win("TaxBridgeStd.env").c_str(), content, false));
    EXPECT_EQ(content, "untouched");
    EXPECT_TRUE(platform::ReadWholeFile(Win("TaxBridgeStd.env").c_str(), content)) << "profiles still follow links";
    EXPECT_FALSE(platform::ReplaceFileContent(Win("TaxBridgeStd.env").c_str(), "B/1/1:0/4/3/\n"));
    // The lock file's path is a link too, and taking the lock through it fails without creating
    // the link's target.
    EXPECT_FALSE(platform::FileLock(Win("TaxBridgeStd.env").c_str(), 0).Locked());
    EXPECT_EQ(testsupport::ReadFile(Host("target.env")), "A/1/1:0/4/3/C:\\a.xml\n");
    EXPECT_TRUE(fs::is_symlink(Host("TaxBridgeStd.env")));
    // target.lock was never created through the link.
    EXPECT_FALSE(fs::exists(Host("target.lock")));
}

}  // namespace
