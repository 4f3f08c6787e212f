// Whether an X display lets this process in, before Qt tries: Qt ends the
// process when it cannot connect (no server, or the server refuses us, for
// instance without its authorization cookie).
#pragma once

#include <string>

namespace platform::qt {

// Connects to the X display named as DISPLAY names it (with the
// authorization Xlib would use); true when the server accepted the
// connection. The connection is kept until ReleaseX11Probe: a server that
// resets when its last client leaves (Xvfb does) would otherwise be
// resetting, and refuse Qt, just when Qt connects.
bool X11DisplayAccepts(const std::string& display);
// Closes the probe's connection, if any (once Qt has connected).
void ReleaseX11Probe();

}  // namespace platform::qt
