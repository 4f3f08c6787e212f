/*
 * Each group is registered only when its path is known. An unset or empty LEDGER_DB, an executable
 * or settings file without a host path, or an empty settings path skips that group.
 */
#include "app/RunFiles.h"

#include <cstdlib>
#include <optional>

#include "platform/DriveMap.h"
#include "platform/Process.h"
#include "platform/ProtectedFiles.h"

void ProtectRunFiles(const std::string& settingsFilePath)
{
    // The engine's ledger; its journal files lie beside it under its name.
    if (const char* ledger = std::getenv("LEDGER_DB"); ledger != nullptr && *ledger != '\0') {
        platform::ProtectFile(ledger, {"-journal", "-wal", "-shm"});
    }
    const std::string executable = platform::GetModuleFileName();
    if (const std::optional<std::string> host = platform::HostPathOf(executable)) {
        platform::ProtectFile(*host);
        // The folder keeps its trailing slash. Without a slash, rfind gives npos, npos + 1 wraps
        // to 0, and the folder is empty.
        const std::string folder = host->substr(0, host->rfind('/') + 1);
        for (const char* name : {"KestrelDef.ini", "SUPPORT.INF"}) {
            platform::ProtectFile(folder + name);
        }
    }
    if (!settingsFilePath.empty()) {
        if (const std::optional<std::string> host = platform::HostPathOf(settingsFilePath)) {
            platform::ProtectFile(*host);
            platform::ProtectFile(*host + ".lock");
        }
    }
}
