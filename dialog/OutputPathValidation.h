// Validation of the condition dialog's output path before a run.
#pragma once

#include <cstdint>
#include <string>

#include "platform/WindowSystem.h"
#include "resources/ControlIds.h"

// Examines the output path step by step; a missing folder is created when
// the user agrees. On failure a message (caption kMessageCaption, owner the dialog)
// has been shown and the output-path edit has the focus with its whole text
// selected; returns 0. Returns 1 when the path may be written. A prescribed
// path (from the launching application) is overwritten without a question;
// one that cannot be used returns -1 after its message, since the user
// cannot change it: the run fails. A file name longer than the host's file
// system allows, a protected file (the ledger, the settings file, the files
// beside the executables), a symbolic link and anything else that is no
// regular file at the path are refused.
int ValidateOutputPath(platform::DialogWindow& dialog, const std::string& outputPath, std::int32_t pathPrescribed,
                       int outputEditId = IDC_OUTPUT_PATH);
