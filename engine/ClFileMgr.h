// The engine's file manager: folders of the accounting application.
#pragma once

#include <cstddef>

class ClFileMgr {
public:
    static ClFileMgr* Inst();
    // Folder of the given type in Windows form, ending with a backslash, or
    // an empty text when none is set: type 0 the default output folder,
    // type 1 the settings folder. The buffer holds 261 bytes. 0 on success.
    int GetAppFolderPath(int type, char* path);
};
