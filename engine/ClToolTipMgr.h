// The engine's tooltip manager, a member of dialogs that show tooltips.
#pragma once

namespace platform {
class DialogWindow;
}

struct TOOLTIPMSG_TABLE {
    int nControlID;
    const char* pszText;  // code page 932
    int nFlag;
};

class ClToolTipMgr {
public:
    // Attaches the tooltip texts of the table to the dialog's controls.
    int Init(platform::DialogWindow* dialog, const TOOLTIPMSG_TABLE* table, int count);
};
