// The conditions the user chose in the condition dialog, read by the run driver.
#pragma once

#include <cstdint>
#include <string>

struct RunConditions {
    std::int16_t nStartMonth = 0;  // decimal value of the start-month text
    std::int16_t nEndMonth = 0;    // decimal value of the end-month text
    std::string strOutputPath;     // the output-path text (code page 932)
    std::int32_t nMode = 0;        // 0 journal mode, 1 saved-return mode
};
