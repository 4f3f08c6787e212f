// Dialog templates as data: what a window system needs to build a dialog.
// Texts are code page 932; positions and sizes are dialog units.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {

enum class ControlKind { Static, Edit, PushButton, RadioButton, GroupBox, Picture, ProgressBar };

// Control styles the window systems honour.
enum ControlStyle : std::uint32_t {
    kStyleNone = 0,
    kStyleGroup = 0x0001,        // first control of a group (radio groups, tab groups)
    kStyleTabStop = 0x0002,
    kStyleNumber = 0x0004,       // edit: digits only
    kStyleRight = 0x0008,        // edit: right-aligned
    kStyleSmooth = 0x0010,       // progress bar: smooth instead of segmented
    kStyleBorder = 0x0020,
    kStyleStaticEdge = 0x0040,
    kStyleClientEdge = 0x0080,
    kStyleAutoHScroll = 0x0100,  // edit: scrolls horizontally
    kStyleNoPrefix = 0x0200,     // static: shows '&' as it is (data, never a mnemonic)
};

struct ControlTemplate {
    int id;                  // control id; -1 for statics nobody addresses
    ControlKind kind;
    const char* text;        // template text, code page 932
    int x, y, cx, cy;        // dialog units
    std::uint32_t style;
    int limitText;           // edits: maximum characters, 0 for no limit
};

// Dialog styles.
enum DialogStyle : std::uint32_t {
    kDialogModalFrame = 0x0001,
    kDialogSysMenu = 0x0002,    // has a system menu and a close box
    kDialogTopmost = 0x0004,    // kept above other windows
    kDialogVisible = 0x0008,    // visible when created
};

struct DialogTemplate {
    int id;
    const char* title;       // code page 932
    int cx, cy;              // dialog units
    const char* fontName;    // code page 932
    int fontPoints;
    std::uint32_t style;
    const ControlTemplate* controls;
    std::size_t controlCount;
};

}  // namespace platform
