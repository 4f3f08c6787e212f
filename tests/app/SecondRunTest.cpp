// A second run for the same user and data while the first still shows its
// dialog: it says so and ends as not performed; the first goes on, and once
// it has ended the next run works as always.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <thread>  // not <chrono> or <future>: the micro sign has no code page 932 form

#include "tests/app/ComponentRun.h"

using testsupport::U8;

namespace {

const std::string kAlreadyRunning =
    U8(u8"同じデータの消費税の連動が、すでに実行中です。\n\n実行中の画面で操作を続けてください。");

// Opens the FIFO for writing once a run has opened it for reading; -1 when
// none did within the time.
int WriterOnceRead(const std::string& fifo)
{
    for (int i = 0; i < 600; ++i) {
        const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) {
            return fd;
        }
        ::usleep(50 * 1000);
    }
    return -1;
}

}  // namespace

TEST(SecondRun, SameUserAndDataIsToldAndNotPerformed)
{
    ComponentRun run;
    const std::string fifo = run.Host("answers.fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    testsupport::WriteFile(run.Host("second.txt"), "set 1008 " + run.Windows("second.xml") + "\nkey F12\n");

    // The first run reads its answers from the FIFO when its dialog opens,
    // so it waits there, as a user who has not answered yet.
    run.SetEnvironment("TAXBRIDGE_ANSWERS", fifo);
    testsupport::ProcessResult firstResult;
    std::thread first([&run, &firstResult] { firstResult = run.Run("TaxBridgePlus"); });
    const int writer = WriterOnceRead(fifo);
    if (writer < 0) {
        first.join();
        FAIL() << "the first run never reached its dialog: " << firstResult.output;
    }

    run.SetEnvironment("TAXBRIDGE_ANSWERS", run.Host("second.txt"));
    const testsupport::ProcessResult second = run.Run("TaxBridgePlus");
    EXPECT_EQ(second.exitCode, 1) << second.output;
    EXPECT_TRUE(run.Shown(kAlreadyRunning));
    EXPECT_FALSE(testsupport::FileExists(run.Host("second.xml")));

    const std::string answers = "set 1008 " + run.Windows("first.xml") + "\nkey F12\n";
    EXPECT_EQ(::write(writer, answers.data(), answers.size()), static_cast<ssize_t>(answers.size()));
    ::close(writer);
    first.join();
    EXPECT_EQ(firstResult.exitCode, 0) << firstResult.output;
    EXPECT_TRUE(testsupport::FileExists(run.Host("first.xml")));

    // With the first run ended, the same data can be run again.
    const testsupport::ProcessResult third = run.Run("TaxBridgePlus");
    EXPECT_EQ(third.exitCode, 0) << third.output;
    EXPECT_TRUE(testsupport::FileExists(run.Host("second.xml")));
}
