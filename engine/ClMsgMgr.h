// The engine's message manager: the last error and the judgement of codes.
#pragma once

#include "platform/Win32.h"

class ClMsgMgr {
public:
    static ClMsgMgr* Inst();

    // Records the code as the last error (with the source path and line, or
    // none and 0 for code 0) and returns the code.
    int SetLastError(int code, const char* sourcePath, int line);
    int GetLastError() const { return m_nLastError; }
    const char* GetLastErrorSource() const { return m_pszLastSource; }
    int GetLastErrorLine() const { return m_nLastLine; }
    // Non-zero when the code is fatal: every code below 0 (the engine's own
    // failures, engine/EngineTypes.h); 0 and the codes above 0 are not fatal.
    // With showMessage non-zero a fatal code's message (the code and what it
    // means) has then been shown.
    int CheckFatalErrorWithMsg(int code, int reserved, int showMessage, win32::HWND owner);

private:
    int m_nLastError = 0;
    const char* m_pszLastSource = nullptr;
    int m_nLastLine = 0;
};
