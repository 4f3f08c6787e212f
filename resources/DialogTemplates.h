// The component's dialog templates as data (see resources/ControlIds.h for
// the ids): 130 the condition dialog, 131 the progress window.
#pragma once

#include "platform/DialogTemplate.h"
#include "resources/ControlIds.h"

// Template 130, "消費税 - 集計条件".
const platform::DialogTemplate& ConditionDialogTemplate();
// Template 131, "集計中".
const platform::DialogTemplate& ProgressWindowTemplate();
// The template of an id, or null for an unknown id.
const platform::DialogTemplate* FindDialogTemplate(int id);
