// The three constants in which the editions of the component differ.
#pragma once

struct EditionConfig {
    int nAppType;                 // application type handed to the engine connection
    const char* pszDisplayName;   // product display name (code page 932)
    const char* pszSettingsFile;  // settings file name
};

// The edition constants of each executable.
const EditionConfig& EditionPlus();
const EditionConfig& EditionStd();
const EditionConfig& EditionWing();
