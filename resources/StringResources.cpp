/*
 * Answers string lookups from a switch. Each id other than IDS_VERSION gives null.
 */
#include "resources/StringResources.h"

const char* LoadResourceString(unsigned id)
{
    switch (id) {
    case IDS_VERSION:
        return "19.00.00";
    default:
        return nullptr;
    }
}
