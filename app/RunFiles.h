// The files of a run that its report must never replace (ProtectedFiles.h).
#pragma once

#include <string>

// Protects the ledger named by LEDGER_DB with its journal files (-journal,
// -wal, -shm), the executable and the files beside it that the run reads
// (KestrelDef.ini, SUPPORT.INF), and the settings file (Windows form; empty
// when there is none) with its lock file.
void ProtectRunFiles(const std::string& settingsFilePath);
