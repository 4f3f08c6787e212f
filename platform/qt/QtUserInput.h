// Real input events for an unattended run: clicks and keys delivered to the
// widgets as Qt delivers a user's, so the widgets react as they would to a
// person (validators refuse characters, buttons emit clicked, and so on).
#pragma once

#include <QString>

#include "platform/WindowSystem.h"

class QWidget;

namespace platform::qt {

// A left click where the control reacts: the indicator of a radio button,
// the middle of anything else.
void ClickWidget(QWidget* widget);
// Presses and releases a key (with its modifiers) on the widget.
void PressKey(QWidget* widget, const KeyEvent& key);
// Types the characters one key at a time.
void TypeText(QWidget* widget, const QString& text);
// Selects the whole text of an edit and deletes it, by keys.
void ClearByKeys(QWidget* edit);

}  // namespace platform::qt
