// The check that the installed filing application accepts this component:
// KestrelDef.ini in the current directory, section ProgramLevel, key SY26.
#pragma once

#include "platform/Win32.h"

// Level of the installation: 0 accepted, -1 missing file or empty value,
// 1 the filing application is too old, 2 the component is too old.
int EnvironmentLevel();

// 1 when the level is accepted, else 0; with showMessage non-zero a refusal
// first shows its message through the engine connection, owned by owner.
int EnvironmentCheck(int showMessage, win32::HWND owner);
