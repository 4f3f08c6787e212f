// The launch string from the accounting application: four comma-separated
// fields, the launching window, the message number to post at exit, the word
// parameter of that message and the prescribed output path.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct LaunchParameters {
    bool bLaunched = false;          // all three commas were present
    std::int32_t nLauncherWnd = 0;   // field 1
    std::uint32_t nNotifyMessage = 0;// field 2
    std::int16_t nNotifyParam = 1;   // field 3, low 16 bits
    std::string strOutputPath;       // field 4: everything after the third comma, unchanged
};

// Parses the launch string. Unlike a fixed work buffer, the whole string is
// read, so a long output path is never cut; the caller judges its length.
LaunchParameters ParseLaunchString(std::string_view launch);
