#pragma once

// The routed signals by keyword: where their entries sit in the routing table and how their
// property groups are named.

#include "qorin_api/low_level_api/acq_settings.h"

#include <cstddef>
#include <string>

struct SignalFamily {
    const char* keyword;
    size_t first;     // index of number 0 in the routing table
    unsigned count;   // numbers 0..count-1; 0 for a signal without number
    bool glitchFilt;  // has a glitch filter
    bool twoDigits;   // group numbers in two digits ("ExtSync03")
};

// The family of a keyword (letter case ignored); null for another keyword, "IntSig" and
// "FreqOut" included.
const SignalFamily* findSignalFamily(const std::string& keyword);
// The routing-table index of a number the family holds.
size_t routeIndex(const SignalFamily& family, int number);
// The keyword followed by the number, none for a family without numbers.
std::string signalGroupName(const SignalFamily& family, int number);
