// With Qt built in, TAXBRIDGE_UI and the display choose the window system.
#include <QtTest>

#include "platform/choice/WindowSystemChoice.h"
#include "platform/memory/MemoryWindowSystem.h"
#include "platform/qt/QtWindowSystem.h"
#include "tests/support/TestSupport.h"

// Each row sets or unsets TAXBRIDGE_UI and DISPLAY, with "-" meaning unset, and checks whether
// MakeWindowSystemForEnvironment picks the Qt or the memory window system.
class WindowSystemChoiceQtTest : public QObject {
    Q_OBJECT

private slots:
    void choice_data()
    {
        QTest::addColumn<QString>("ui");       // "-" for unset
        QTest::addColumn<QString>("display");  // "-" for unset
        QTest::addColumn<bool>("qt");
        QTest::newRow("qt asked for, no display") << "qt" << "-" << true;
        QTest::newRow("memory asked for on a desktop") << "memory" << ":0" << false;
        QTest::newRow("unset on a desktop: real windows") << "-" << ":0" << true;
        QTest::newRow("unset without a display: memory") << "-" << "-" << false;
        QTest::newRow("unknown choice: memory") << "tk" << ":0" << false;
    }

    void choice()
    {
        QFETCH(QString, ui);
        QFETCH(QString, display);
        QFETCH(bool, qt);
        const std::string uiValue = ui.toStdString();
        const std::string displayValue = display.toStdString();
        // The answers file and Wayland variables are cleared so that only the row's two variables
        // vary; each ScopedEnv restores its variable when the test ends.
        testsupport::ScopedEnv answers("TAXBRIDGE_ANSWERS", nullptr);
        testsupport::ScopedEnv wayland("WAYLAND_DISPLAY", nullptr);
        testsupport::ScopedEnv uiEnv("TAXBRIDGE_UI", ui == QStringLiteral("-") ? nullptr : uiValue.c_str());
        testsupport::ScopedEnv displayEnv("DISPLAY", display == QStringLiteral("-") ? nullptr : displayValue.c_str());
        const std::unique_ptr<platform::WindowSystem> chosen = platform::MakeWindowSystemForEnvironment();
        const bool isQt = dynamic_cast<platform::qt::QtWindowSystem*>(chosen.get()) != nullptr;
        const bool isMemory = dynamic_cast<platform::MemoryWindowSystem*>(chosen.get()) != nullptr;
        QCOMPARE(isQt, qt);
        // Together with the check above, this requires the result to be exactly one of the two
        // types, never null or a third kind.
        QCOMPARE(isMemory, !qt);
    }
};

QTEST_MAIN(WindowSystemChoiceQtTest)
#include "WindowSystemChoiceQtTest.moc"
