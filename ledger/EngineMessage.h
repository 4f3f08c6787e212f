// Messages the engine shows itself, through the process's window system,
// with the connection's caption.
#pragma once

#include <string_view>

#include "platform/Win32.h"

namespace ledger {

// Shows text (code page 932) in a message box with the caption of the
// engine connection; returns the button chosen.
int ShowEngineMessage(std::string_view text, win32::UINT style);

}  // namespace ledger
