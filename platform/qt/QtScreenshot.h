// Pictures of dialogs for the documentation: a dialog built from its
// template by the Qt window system, filled by the caller, drawn offscreen
// with a plain title bar and frame, and written as a PNG file. This header
// has no Qt in it, so that tools can call it.
#pragma once

#include <functional>
#include <string>

#include "platform/DialogTemplate.h"
#include "platform/WindowSystem.h"

namespace platform {

// Renders the dialog after fill(window) into a PNG file at a host path.
// Uses the offscreen Qt platform when no Qt application exists yet. Returns
// false, with *error set, when the file cannot be written.
bool RenderDialogPicture(const DialogTemplate& dialogTemplate, const std::function<void(DialogWindow&)>& fill,
                         const std::string& hostPath, std::string* error);

}  // namespace platform
