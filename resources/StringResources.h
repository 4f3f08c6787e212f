// The string table of the component.
#pragma once

// The caption of every message box the component shows.
constexpr const char* kMessageCaption = "消費税";

// String 1: the component's version, written into the report.
constexpr unsigned IDS_VERSION = 1;

// The text of a string resource (code page 932), or null for an unknown id.
const char* LoadResourceString(unsigned id);
