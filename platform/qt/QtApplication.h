// The Qt application object and the dialog font. The component has no main
// window of its own, so the QApplication is made on first use and kept for
// the life of the process.
#pragma once

#include <QFont>

namespace platform::qt {

// Creates the QApplication when none exists yet, and gives it Qt's Japanese
// translations.
void EnsureQtApplication();
// Installs Qt's Japanese translations once; false when they are not installed
// on this system (Qt's texts then stay English).
bool InstallJapaneseTranslator();

// The font of a dialog template: the named face when it is installed, else
// IPA P Gothic, else another Japanese Gothic (sans) face; at the given size.
QFont DialogFont(const char* cp932FaceName, int points);

}  // namespace platform::qt
