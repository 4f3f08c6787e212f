// Whether Qt can show windows, found out before Qt tries: Qt ends the
// process when it cannot reach its display, which would leave the launching
// window disabled and unnotified.
#pragma once

namespace platform::qt {

// False when the display Qt would use is local and does not answer, or
// refuses this process. Displays on other hosts and platforms chosen through
// QT_QPA_PLATFORM (offscreen, for instance) are left to Qt (true). A local X
// display that accepted keeps the probe's connection until ReleaseX11Probe
// (X11Probe.h), so call that once Qt has connected, or when Qt is not used.
bool DisplayReachable();

}  // namespace platform::qt
