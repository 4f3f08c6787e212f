// A report file as a person reads it: SYSTEM and BASIC with their meaning,
// the DATA groups as tables with the rates as columns and each element's
// meaning as the row label, and what the file does not do as the format
// says. Both forms are UTF-8 and follow the report layout of report/.
#pragma once

#include <string>

#include "report/ReportCheck.h"

// For the terminal: aligned columns (full-width characters count twice).
std::string ReportAsText(const report::ReportReading& reading, const std::string& fileName);

// One self-contained HTML page (no external files), laid out like the
// return's schedules, readable on screen and printable.
std::string ReportAsHtml(const report::ReportReading& reading, const std::string& fileName);

// The words of a value for a person: amounts with thousands separators,
// dates as 2024年4月1日, codes with their meaning; empty stays empty.
std::string ShownValue(int layoutIndex, const std::string& value);
