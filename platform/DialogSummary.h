// A dialog in words, for the transcript and the terminal: the state it
// ended with (for each group box of radio buttons its title and
// the checked button; for each row of controls that holds an edit its label
// and what the row shows) and the button that ended it. Texts are UTF-8.
#pragma once

#include <string>

#include "platform/DialogTemplate.h"
#include "platform/WindowSystem.h"

namespace platform {

// One line per radio group and per row with an edit, e.g.
// "集計期間: 4 月度 ～ 3 月度"; each line ends with a line end.
// Ends a line of the state whose controls were all disabled (a path the
// launcher prescribed, months locked); readers of the state strip it.
constexpr std::string_view kDisabledMark = " (disabled)";

std::string DescribeDialogState(const DialogTemplate& dialogTemplate, const DialogWindow& window);

// The text of the control whose id is the result ("実行(F12)"), "OK" or
// "Cancel" for the standard commands, else the number.
std::string DescribeDialogResult(const DialogTemplate& dialogTemplate, int result);

// A control text without its mnemonic: "月度(&S)" gives "月度", "&&" gives "&".
std::string WithoutMnemonic(std::string_view sjis);

}  // namespace platform
