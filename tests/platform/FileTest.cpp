// The file object, whole-file reads, atomic replacement and the lock file.
#include <dirent.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <set>
#include <thread>

#include <gtest/gtest.h>

#include "platform/File.h"
#include "tests/support/TestSupport.h"

using platform::File;
using platform::FileException;
using testsupport::ScopedEnv;

namespace {

class FileTest : public ::testing::Test {
protected:
    // Turns an entry of the scratch folder into the Windows-style path that the platform calls
    // take, while checks read the entry through its host path.
    std::string Win(const std::string& name) const { return testsupport::WindowsPath(m_dir / name); }
    // Lists the scratch folder without the dot entries, so a test can show that no temporary or
    // stray file was left behind.
    std::set<std::string> Names() const
    {
        std::set<std::string> names;
        if (DIR* d = opendir(m_dir.Path().c_str())) {
            while (dirent* entry = readdir(d)) {
                const std::string name = entry->d_name;
                if (name != "." && name != "..") {
                    names.insert(name);
                }
            }
            closedir(d);
        }
        return names;
    }

    // Holds the drive-mapping variable unset while the fixture lives, so an outer setting cannot
    // change how the Windows paths are mapped.
    ScopedEnv m_drives{"TAXBRIDGE_DRIVES", nullptr};
    testsupport::ScratchDir m_dir;
};

TEST_F(FileTest, WriteToAFullDiskThrows)
{
    // Opened as the report writer opens its file: a device has no length to
    // cut, so the open succeeds and the first write reports the full disk.
    File file;
    ASSERT_TRUE(file.Open("Z:\\dev\\full", File::modeCreate | File::modeWrite | File::shareExclusive));
    try {
        file.Write("<REPORT>\r\n", 10);
        FAIL() << "no exception";
    } catch (const FileException& error) {
        // The OS error number is carried in m_nOsError, so a caller can tell a full disk from
        // other write failures.
        EXPECT_EQ(error.m_nOsError, ENOSPC);
    }
}

TEST_F(FileTest, ClosedFileThrowsAndCloseIsHarmless)
{
    File file;
    // On a file that was never opened, Read and Write throw instead of returning a count, while
    // Close does nothing, even when called twice.
    EXPECT_THROW(file.Write("x", 1), FileException);
    char byte;
    EXPECT_THROW(file.Read(&byte, 1), FileException);
    file.Close();
    file.Close();
    EXPECT_FALSE(file.IsOpen());
}

TEST_F(FileTest, CreateTruncatesUnlessAskedToKeep)
{
    testsupport::WriteFile(m_dir / "report.xml", "old content");
    const std::string path = Win("report.xml");
    {
        File file;
        // With modeNoTruncate, modeCreate keeps the 11 existing bytes, so the write after
        // SeekToEnd appends and leaves 12.
        ASSERT_TRUE(file.Open(path.c_str(), File::modeCreate | File::modeReadWrite | File::modeNoTruncate));
        EXPECT_EQ(file.GetLength(), 11u);
        file.SeekToEnd();
        file.Write("!", 1);
    }
    EXPECT_EQ(testsupport::ReadFile(m_dir / "report.xml"), "old content!");
    {
        File file;
        // Without modeNoTruncate, the same create flag cuts the file to zero length before
        // anything is written.
        ASSERT_TRUE(file.Open(path.c_str(), File::modeCreate | File::modeWrite | File::shareExclusive));
        EXPECT_EQ(file.GetLength(), 0u);
        file.Write("new\r\n", 5);
    }
    EXPECT_EQ(testsupport::ReadFile(m_dir / "report.xml"), "new\r\n") << "bytes reach the disk untranslated";

    File reader;
    ASSERT_TRUE(reader.Open(path.c_str(), File::modeRead));
    char buffer[16];
    // Five bytes come back although 16 were asked for, and the next read returns 0, which is how
    // the end of the file shows.
    EXPECT_EQ(reader.Read(buffer, sizeof buffer), 5u);
    EXPECT_EQ(reader.Read(buffer, sizeof buffer), 0u) << "end of file";
}

TEST_F(FileTest, OpenFailures)
{
    // Each case names a path that must fail to open, with the errno that Open stores through its
    // third argument; Win("") is the scratch folder itself.
    const struct {
        const char* name;
        std::string path;
        unsigned flags;
        int error;
    } cases[] = {
        {"missing folder", Win("missing/report.xml"), File::modeCreate | File::modeWrite, ENOENT},
        {"missing file without create", Win("missing.xml"), File::modeRead, ENOENT},
        {"a folder", Win(""), File::modeRead, EISDIR},
        {"unmapped drive", "Q:\\report.xml", File::modeCreate | File::modeWrite, ENOENT},
        {"forbidden character", Win("a?.xml"), File::modeCreate | File::modeWrite, ENOENT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        File file;
        int error = 0;
        EXPECT_FALSE(file.Open(c.path.c_str(), c.flags, &error));
        EXPECT_EQ(error, c.error);
        EXPECT_FALSE(file.IsOpen());
    }
    // A name with '?' is refused before anything reaches the disk, so no host file of that name
    // appears.
    EXPECT_FALSE(testsupport::FileExists(m_dir / "a?.xml"));
}

TEST_F(FileTest, SecondExclusiveOpenIsRefusedWithoutTruncating)
{
    const std::string path = Win("report.xml");
    File first;
    ASSERT_TRUE(first.Open(path.c_str(), File::modeCreate | File::modeWrite | File::shareExclusive));
    first.Write("first", 5);
    File second;
    int error = 0;
    // The exclusive share mode makes the second open fail with EBUSY, and the refusal comes before
    // truncation, so the first writer's bytes survive.
    EXPECT_FALSE(second.Open(path.c_str(), File::modeCreate | File::modeWrite | File::shareExclusive, &error));
    EXPECT_EQ(error, EBUSY);
    EXPECT_EQ(testsupport::ReadFile(m_dir / "report.xml"), "first");
    first.Close();
    // Once the first handle is closed, the same open succeeds.
    EXPECT_TRUE(second.Open(path.c_str(), File::modeCreate | File::modeWrite | File::shareExclusive));
}

TEST_F(FileTest, ReadWholeFile)
{
    // The size and the zero byte at the end check that the whole length comes back, not a length
    // cut at the first zero as with a C string.
    std::string big(200000, 'x');
    big[199999] = '\0';
    testsupport::WriteFile(m_dir / "big.bin", big);
    std::string content = "unchanged";
    EXPECT_TRUE(platform::ReadWholeFile(Win("big.bin").c_str(), content));
    EXPECT_EQ(content, big);
    // On failure, whether the path is missing or is a folder, the output string keeps its previous
    // value.
    content = "unchanged";
    EXPECT_FALSE(platform::ReadWholeFile(Win("missing").c_str(), content));
    EXPECT_FALSE(platform::ReadWholeFile(Win("").c_str(), content)) << "a folder";
    EXPECT_EQ(content, "unchanged");
}

TEST_F(FileTest, ReplaceFileContentKeepsPermissionsAndLeavesNoTemporary)
{
    testsupport::WriteFile(m_dir / "TaxBridgeStd.env", "USR01/3/12:0/4/3/C:\\a.xml\n");
    // The mode is set to 0664 before the replacement and checked after it, so the new content must
    // carry over the old file's permissions.
    ASSERT_EQ(chmod((m_dir / "TaxBridgeStd.env").c_str(), 0664), 0);
    EXPECT_TRUE(platform::ReplaceFileContent(Win("TaxBridgeStd.env").c_str(), "B/1/1:1/5/7/\n"));
    EXPECT_EQ(testsupport::ReadFile(m_dir / "TaxBridgeStd.env"), "B/1/1:1/5/7/\n");
    struct stat info {};
    ASSERT_EQ(stat((m_dir / "TaxBridgeStd.env").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0664u);
    // Only the settings file remains, so any temporary used for the replacement was either renamed
    // into place or removed.
    EXPECT_EQ(Names(), std::set<std::string>{"TaxBridgeStd.env"});

    EXPECT_TRUE(platform::ReplaceFileContent(Win("new.env").c_str(), "line\n")) << "a missing file is created";
    EXPECT_EQ(testsupport::ReadFile(m_dir / "new.env"), "line\n");
    // An unmapped drive and a missing folder make the replacement return false rather than throw.
    EXPECT_FALSE(platform::ReplaceFileContent("Q:\\x.env", "line\n"));
    EXPECT_FALSE(platform::ReplaceFileContent(Win("missing/x.env").c_str(), "line\n"));
}

// Limits the size of files this process may write, for the length of a scope.
class FileSizeLimit {
public:
    // Saves the current limit and SIGXFSZ handler, then lowers only the soft limit; ignoring the
    // signal makes an oversized write fail with an error instead of ending the test process.
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_saved);
        m_savedHandler = signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_saved;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    // Restores the saved limit and the saved handler, so later tests can write files of any size
    // again.
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_saved);
        signal(SIGXFSZ, m_savedHandler);
    }

private:
    rlimit m_saved {};
    sighandler_t m_savedHandler;
};

TEST_F(FileTest, FailedReplacementLeavesTheOriginal)
{
    const std::string original = "USR01/3/12:0/4/3/C:\\a.xml\nUSR02/3/12:0/4/3/C:\\b.xml\n";
    testsupport::WriteFile(m_dir / "TaxBridgeStd.env", original);
    bool replaced = true;
    {
        FileSizeLimit limit(64);  // the new content cannot be written whole
        // 1000 bytes against a 64-byte limit means the new content cannot be written in full.
        replaced = platform::ReplaceFileContent(Win("TaxBridgeStd.env").c_str(), std::string(1000, 'x'));
    }
    EXPECT_FALSE(replaced);
    // Both original lines survive, so the failed replacement never touched the real file.
    EXPECT_EQ(testsupport::ReadFile(m_dir / "TaxBridgeStd.env"), original);
    EXPECT_EQ(Names(), std::set<std::string>{"TaxBridgeStd.env"}) << "the temporary file is removed";
}

TEST_F(FileTest, LockIsExclusiveAndBounded)
{
    const std::string path = Win("TaxBridgeStd.env");
    // Held through a unique_ptr so the test can release the lock at a moment it chooses, by
    // calling reset.
    auto holder = std::make_unique<platform::FileLock>(path.c_str());
    ASSERT_TRUE(holder->Locked());
    // The lock is a separate file, named by adding .lock to the guarded path.
    EXPECT_TRUE(testsupport::FileExists(m_dir / "TaxBridgeStd.env.lock"));
    {
        // A second lock with a short bounded wait gives up while the first one is held, instead of
        // blocking.
        platform::FileLock other(path.c_str(), 100);
        EXPECT_FALSE(other.Locked()) << "the wait is bounded";
    }
    // Another thread waits until the holder lets go.
    std::atomic<bool> released{false};
    std::atomic<bool> lockedWhileHeld{false};
    std::atomic<bool> locked{false};
    // The waiter records whether it got the lock before released was set; lockedWhileHeld must
    // stay false, so the lock is never granted twice at once.
    std::thread waiter([&] {
        platform::FileLock lock(path.c_str(), 5000);
        lockedWhileHeld = lock.Locked() && !released;
        locked = lock.Locked();
    });
    // The pause lets the waiter start waiting before the holder lets go; released is set before
    // reset, so any grant the waiter sees comes after it.
    usleep(200 * 1000);
    released = true;
    holder.reset();
    waiter.join();
    EXPECT_TRUE(locked);
    EXPECT_FALSE(lockedWhileHeld);

    // A lock in a missing folder fails at once, with a wait of zero.
    EXPECT_FALSE(platform::FileLock(Win("missing/x.env").c_str(), 0).Locked());
}

}  // namespace
