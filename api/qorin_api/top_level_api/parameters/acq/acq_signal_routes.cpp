/*
 * Maps a signal keyword and number to a routing-table slot and to the name of its property group.
 * One constant table drives all the lookups: a caller finds the family first, checks the number
 * against its count, then asks for index and name.
 */
#include "qorin_api/top_level_api/parameters/acq/acq_signal_routes.h"

#include <strings.h>

#include <array>
#include <cstdio>

namespace {

constexpr std::array<SignalFamily, 14> kSignalFamilies = {{
    {"TRIG", kSigRouteTrig, 8, true, false},
    {"TRIG_IN", kSigRouteTrigIn, 8, false, false},
    {"TRIG_OUT", kSigRouteTrigOut, 8, false, false},
    {"SYNC_OUT", kSigRouteSyncOut, 8, false, false},
    {"Star", kSigRouteStar, 13, true, false},
    {"LBR", kSigRouteLbr, 8, true, false},
    {"ExtSync", kSigRouteExtSync, 32, false, true},
    {"StarHub", kSigRouteStarHub, 0, true, false},
    {"AUX", kSigRouteAux, 0, true, false},
    {"AcqSync", kSigRouteAcqSync, 0, true, false},
    {"AcqStart", kSigRouteAcqStart, 0, true, false},
    {"AcqClk", kSigRouteAcqClk, 0, true, false},
    {"CLK1OUT", kSigRouteClk1Out, 0, false, false},
    {"IRIG_IO", kSigRouteIrigIo, 0, false, false},
}};

// Every routing-table entry belongs to exactly one family.
constexpr bool familiesCoverTheTable()
{
    // A family without numbers still takes one slot: 85 numbered entries plus seven single ones
    // make 92, which must equal kSigRouteCount or the build stops.
    size_t total = 0;
    for (const SignalFamily& family : kSignalFamilies)
        total += family.count == 0 ? 1 : family.count;
    return total == kSigRouteCount;
}
static_assert(familiesCoverTheTable());

} // namespace

const SignalFamily* findSignalFamily(const std::string& keyword)
{
    for (const SignalFamily& family : kSignalFamilies)
        if (::strcasecmp(keyword.c_str(), family.keyword) == 0)
            return &family;
    return nullptr;
}

// The number is not checked here; one beyond the family's count would land in a neighbouring
// family's entry or past the table.
size_t routeIndex(const SignalFamily& family, int number)
{
    return family.count == 0 ? family.first : family.first + static_cast<size_t>(number);
}

// Takes the table's spelling, not the caller's: "extsync" with 3 gives "ExtSync03".
std::string signalGroupName(const SignalFamily& family, int number)
{
    if (family.count == 0)
        return family.keyword;
    char digits[16];
    std::snprintf(digits, sizeof digits, family.twoDigits ? "%02d" : "%d", number);
    return std::string(family.keyword) + digits;
}
