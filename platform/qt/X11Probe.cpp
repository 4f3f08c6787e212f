/*
 * Holds at most one probe connection in a function-local static. Each probe releases the previous
 * one first, and a failed probe leaves none held.
 */
#include "platform/qt/X11Probe.h"

#include <xcb/xcb.h>

namespace platform::qt {

namespace {

xcb_connection_t*& HeldConnection()
{
    static xcb_connection_t* connection = nullptr;
    return connection;
}

}  // namespace

bool X11DisplayAccepts(const std::string& display)
{
    ReleaseX11Probe();
    xcb_connection_t* connection = xcb_connect(display.c_str(), nullptr);
    if (connection == nullptr || xcb_connection_has_error(connection) != 0) {
        xcb_disconnect(connection);  // also frees a connection that failed
        return false;
    }
    HeldConnection() = connection;
    return true;
}

void ReleaseX11Probe()
{
    // xcb_disconnect does nothing on null, so releasing when nothing is held is harmless.
    xcb_disconnect(HeldConnection());
    HeldConnection() = nullptr;
}

}  // namespace platform::qt
