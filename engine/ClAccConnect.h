// The engine connection: one instance, from Inst(). Connects the component
// to the ledger named by LEDGER_DB and shows the engine's own messages.
#pragma once

#include <string>

#include "platform/Win32.h"

class ClAccConnect {
public:
    // The connection singleton; created on first use, destroyed by Release().
    static ClAccConnect* Inst();

    std::string m_strCaption;           // caption of the engine's message boxes (code page 932)
    win32::HWND m_hOwnerWnd = 0;        // owner window of the engine's message boxes

    void SetAppType(int appType);
    void SetUseDataType(int dataType);
    // 0 when connected; otherwise an error code, after a message was shown.
    int Initiate();
    // 0 to go on, 1 when the run is not to be performed, other values on failure.
    int ExpSysLink();
    // Shows a message box; ES_APRPACKAGENAME in the text becomes the package name.
    int DispMsg(win32::HWND owner, const char* text, const char* caption, unsigned style);
    int LogOut();
    int Terminate();
    // Destroys the singleton; a later Inst() makes a new one.
    void Release();

    int GetAppType() const { return m_nAppType; }
    int GetUseDataType() const { return m_nUseDataType; }
    bool IsConnected() const { return m_bConnected; }

private:
    ClAccConnect() = default;
    int m_nAppType = 0;
    int m_nUseDataType = 0;
    bool m_bConnected = false;
};
