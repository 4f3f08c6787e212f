// The progress window on real Qt widgets: a modeless window kept on top
// without a system menu, bars that move exactly as the memory window
// system's, and repaints coalesced however fast the aggregation ticks.
#include <memory>

#include <QElapsedTimer>
#include <QImage>
#include <QScreen>
#include <QtTest>

#include "aggregation/ProgressWindow.h"
#include "platform/memory/MemoryWindowSystem.h"
#include "platform/qt/QtDialog.h"
#include "platform/qt/QtProgressBar.h"
#include "resources/ControlIds.h"
#include "tests/qt/QtTestSupport.h"

using platform::qt::QtDialogWindow;

namespace {

// One snapshot of the window: both bar positions and the caption; the defaulted == lets whole
// states be compared.
struct BarState {
    int overall;
    int activity;
    std::string caption;
    bool operator==(const BarState& other) const = default;
};

// The driver's calls of a journal run, with ticks of the aggregation steps;
// the state after each phase.
std::vector<BarState> DriveLikeARun(ProgressWindow& progress)
{
    // Nine states in all: one after the reset, then for each of the four advances one right after
    // it and one after its ticks.
    std::vector<BarState> states;
    auto record = [&] {
        platform::DialogWindow* window = progress.Window();
        states.push_back({window->ProgressGetPos(IDC_PROGRESS_OVERALL), window->ProgressGetPos(IDC_PROGRESS_ACTIVITY),
                          window->GetCaption()});
    };
    progress.Show();
    progress.ProgressReset();
    record();
    // Each pair moves the overall range a quarter further out of 1000, so the caption ends at
    // 100％.
    const std::pair<int, int> advances[] = {{0, 250}, {250, 500}, {500, 750}, {750, 1000}};
    // The tick count grows by six per phase, giving 7, 13, 19 and 25 ticks, 64 in all.
    int ticks = 7;
    for (const auto& [from, to] : advances) {
        progress.ProgressAdvance(static_cast<std::int16_t>(from), static_cast<std::int16_t>(to));
        record();
        for (int i = 0; i < ticks; ++i) {
            progress.ProgressTick();
        }
        ticks += 6;
        record();
    }
    // Closed here, so each caller gets back a hidden window.
    progress.Close();
    return states;
}

}  // namespace

class ProgressWindowQtTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<qttest::DialogWorld> m_world;

private slots:
    void init() { m_world = std::make_unique<qttest::DialogWorld>(); }
    void cleanup() { m_world.reset(); }

    void windowIsModelessOnTopWithoutSystemMenu()
    {
        m_world->UseQt();
        // The window is created through the window system chosen by UseQt, so Window() is expected
        // to be a QtDialogWindow.
        ProgressWindow progress;
        QVERIFY(progress.Create());
        auto* window = dynamic_cast<QtDialogWindow*>(progress.Window());
        QVERIFY(window != nullptr);
        QWidget* dialog = window->Dialog();
        QVERIFY(!dialog->isVisible());  // created hidden
        const Qt::WindowFlags flags = dialog->windowFlags();
        QVERIFY(flags.testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(!flags.testFlag(Qt::WindowSystemMenuHint));
        QVERIFY(!flags.testFlag(Qt::WindowCloseButtonHint));
        QCOMPARE(dialog->windowTitle(), QStringLiteral("集計中"));
        // The overall bar must be smooth and the activity bar must not.
        QVERIFY(window->ProgressBar(IDC_PROGRESS_OVERALL)->IsSmooth());
        QVERIFY(!window->ProgressBar(IDC_PROGRESS_ACTIVITY)->IsSmooth());

        progress.Show();
        QVERIFY(dialog->isVisible());
        QVERIFY(!dialog->isModal());
        // Neither a close request nor Escape moves it.
        dialog->close();
        QTest::keyClick(dialog, Qt::Key_Escape);
        QVERIFY(dialog->isVisible());
        // 250 out of 1000 puts 25％ in the title.
        progress.ProgressAdvance(0, 250);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("集計中 25％"));
        progress.Close();
        QVERIFY(!dialog->isVisible());
    }

    void barsMoveAsInTheMemoryWindowSystem()
    {
        std::vector<BarState> memory;
        {
            platform::WindowSystem& windowSystem = m_world->UseMemory("");
            (void)windowSystem;
            ProgressWindow progress;
            QVERIFY(progress.Create());
            memory = DriveLikeARun(progress);
        }
        m_world->UseQt();
        ProgressWindow progress;
        QVERIFY(progress.Create());
        const std::vector<BarState> qt = DriveLikeARun(progress);
        QCOMPARE(qt.size(), memory.size());
        // The fields are compared one at a time, so a failure shows which bar or the caption
        // differed.
        for (std::size_t i = 0; i < qt.size(); ++i) {
            QCOMPARE(qt[i].overall, memory[i].overall);
            QCOMPARE(qt[i].activity, memory[i].activity);
            QCOMPARE(qt[i].caption, memory[i].caption);
        }
        // The last state, taken after the advance to 1000, must read 100％.
        QCOMPARE(qttest::Utf8(qt.back().caption), std::string("集計中 100％"));
    }

    void barsChangeOnTheScreen()
    {
        // What the window system shows (the window's backing store), not a
        // fresh rendering: two moments of a run must differ where the bars are.
        m_world->UseQt();
        ProgressWindow progress;
        QVERIFY(progress.Create());
        auto* window = dynamic_cast<QtDialogWindow*>(progress.Window());
        QWidget* dialog = window->Dialog();
        progress.Show();
        progress.ProgressReset();
        auto shown = [&](int ticks) {
            for (int i = 0; i < ticks; ++i) {
                progress.ProgressTick();
            }
            // Waiting two frame periods makes a frame due, and the extra tick asks for it, because
            // ticks in between are coalesced.
            QTest::qWait(2 * 1000 / QtDialogWindow::kFramesPerSecond);  // the next frame is due
            progress.ProgressTick();
            // grabWindow reads the native window by its id, so the image shows what is on screen
            // rather than a fresh rendering.
            return dialog->screen()->grabWindow(dialog->winId()).toImage();
        };
        // The first image has the overall bar at 100 with no ticks; the second has it at 600 after
        // four ticks, so both bars should differ.
        progress.ProgressAdvance(0, 100);
        const QImage first = shown(0);
        progress.ProgressAdvance(100, 600);
        const QImage second = shown(4);
        QVERIFY(!first.isNull());
        const QRect overall = window->ProgressBar(IDC_PROGRESS_OVERALL)->geometry();
        const QRect activity = window->ProgressBar(IDC_PROGRESS_ACTIVITY)->geometry();
        const qreal scale = first.devicePixelRatio();
        auto part = [scale](const QImage& image, const QRect& rect) {
            // Widget geometry is in logical pixels and the grab is in device pixels; at a ratio of
            // 2, a 100x20 bar at 10,40 maps to 200x40 at 20,80.
            return image.copy(QRect(rect.topLeft() * scale, rect.size() * scale));
        };
        QVERIFY(part(first, overall) != part(second, overall));
        QVERIFY(part(first, activity) != part(second, activity));
        progress.Close();
    }

    void repaintsAreCoalesced()
    {
        m_world->UseQt();
        ProgressWindow progress;
        QVERIFY(progress.Create());
        auto* window = dynamic_cast<QtDialogWindow*>(progress.Window());
        progress.Show();
        progress.ProgressReset();
        // Taken as a difference, so frames drawn by Show and the reset are not counted.
        const long before = window->Frames();
        QElapsedTimer clock;
        clock.start();
        // Thousands of repaint requests: the whole advance, then ticks for a
        // quarter of a second.
        progress.ProgressAdvance(0, 1000);
        long ticks = 0;
        while (clock.elapsed() < 250) {
            progress.ProgressTick();
            ++ticks;
        }
        const qint64 elapsed = clock.elapsed();
        const long frames = window->Frames() - before;
        const QByteArray seen = QStringLiteral("%1 frames for %2 ticks in %3 ms").arg(frames).arg(ticks).arg(elapsed).toUtf8();
        // Frames may not exceed the rate over the elapsed time plus two, nor fall below half of
        // it; at 250 ms and a rate of 60, integer division gives the range 7 to 17.
        QVERIFY2(frames <= elapsed * QtDialogWindow::kFramesPerSecond / 1000 + 2, seen.constData());
        QVERIFY2(frames >= elapsed * QtDialogWindow::kFramesPerSecond / 1000 / 2, seen.constData());
        // The counter itself is exact: it runs 0..10 over and over.
        QCOMPARE(progress.ActivityCounter(), static_cast<int>(ticks % 11));
        progress.Close();
    }
};

QTEST_MAIN(ProgressWindowQtTest)
#include "ProgressWindowQtTest.moc"
