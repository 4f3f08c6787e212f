// The engine's tooltip manager: hands each table entry to the dialog.
#include "engine/ClToolTipMgr.h"

#include "engine/EngineTypes.h"
#include "platform/WindowSystem.h"

int ClToolTipMgr::Init(platform::DialogWindow* dialog, const TOOLTIPMSG_TABLE* table, int count)
{
    if (dialog == nullptr || (table == nullptr && count > 0)) {
        return engine::kInvalidArgument;
    }
    for (int i = 0; i < count; ++i) {
        dialog->SetToolTip(table[i].nControlID, table[i].pszText != nullptr ? table[i].pszText : "");
    }
    return 0;
}
