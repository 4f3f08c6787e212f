#include "platform/qt/QtApplication.h"

#include <QApplication>
#include <QFontDatabase>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QStringList>

#include <cstdio>

#include "platform/Process.h"
#include "platform/qt/QtText.h"

namespace platform::qt {

namespace {

QtMessageHandler& PreviousHandler()
{
    static QtMessageHandler handler = nullptr;
    return handler;
}

// Qt ends the process after a fatal message (no platform plugin, no
// display): the application is told first, so that the launcher is not
// left waiting.
void HandleMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (PreviousHandler() != nullptr) {
        PreviousHandler()(type, context, message);
    } else {
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
    }
    if (type == QtFatalMsg) {
        platform::ReportFatalError();
    }
}

}  // namespace

void EnsureQtApplication()
{
    if (QCoreApplication::instance() != nullptr) {
        InstallJapaneseTranslator();
        return;
    }
    // The application is made once, here, and lives as long as the process.
    PreviousHandler() = qInstallMessageHandler(HandleMessage);
    // Qt keeps references to argc and argv, so both live as long as the process.
    static int argc = 1;
    static char name[] = "TaxBridge";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);  // reachable through qApp until the process ends
    InstallJapaneseTranslator();
}

bool InstallJapaneseTranslator()
{
    // Qt's own texts (the edits' context menus, the file dialog, standard
    // buttons) in Japanese, as the rest of the component speaks.
    static QTranslator* translator = nullptr;
    if (translator != nullptr) {
        return true;
    }
    auto* candidate = new QTranslator(qApp);
    if (!candidate->load(QLocale(QLocale::Japanese, QLocale::Japan), QStringLiteral("qt"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete candidate;
        return false;
    }
    QCoreApplication::installTranslator(candidate);
    translator = candidate;
    return true;
}

namespace {

QString InstalledFamily(const QStringList& candidates)
{
    const QStringList families = QFontDatabase::families();
    for (const QString& candidate : candidates) {
        for (const QString& family : families) {
            if (family.compare(candidate, Qt::CaseInsensitive) == 0) {
                return family;
            }
        }
    }
    return QString();
}

QString JapaneseGothicFamily()
{
    const QStringList japanese = QFontDatabase::families(QFontDatabase::Japanese);
    for (const QString& family : japanese) {
        if (family.contains(QStringLiteral("Gothic"), Qt::CaseInsensitive) ||
            family.contains(QStringLiteral("ゴシック")) || family.contains(QStringLiteral("Sans"), Qt::CaseInsensitive)) {
            return family;
        }
    }
    return japanese.isEmpty() ? QString() : japanese.front();
}

}  // namespace

QFont DialogFont(const char* cp932FaceName, int points)
{
    QString family = InstalledFamily({FromCp932(cp932FaceName != nullptr ? cp932FaceName : ""),
                                      QStringLiteral("MS PGothic"), QStringLiteral("IPAPGothic"),
                                      QStringLiteral("IPA Pゴシック")});
    if (family.isEmpty()) {
        family = JapaneseGothicFamily();
    }
    QFont font;
    if (!family.isEmpty()) {
        font.setFamily(family);
    }
    font.setStyleHint(QFont::SansSerif);
    font.setPointSize(points > 0 ? points : 9);
    return font;
}

}  // namespace platform::qt
