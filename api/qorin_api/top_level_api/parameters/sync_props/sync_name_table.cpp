/*
 * Builds the two symbol tables at compile time and answers name and code lookups on them. Each
 * table is joined from one block of rows per category, with the special rows closing it. The
 * public lookups differ in the table they pass on: codeFromName strips the category from what the
 * unit lookup finds, while the reverse direction hands the lookup's name straight back. The two
 * mode-name functions bypass the tables and index the same arrays the mode rows are built from, so
 * both ways agree on the numbering. The tables are constant, so the calls need no order.
 */
#include "qorin_api/top_level_api/parameters/sync_props/sync_name_table.h"

#include <algorithm>

namespace {

// Category and value share no bits while the value stays below 0x10000, so the OR acts as an
// addition: 0x20000 and 2 give 0x20002.
constexpr SymbolTableRow row(uint32_t category, uint32_t value, const char* name)
{
    return {static_cast<int32_t>(category | value), name};
}

// Rows of one category whose values count up from 0 in the order of the names.
template <size_t N>
constexpr std::array<SymbolTableRow, N> counted(uint32_t category, const char* const (&names)[N])
{
    std::array<SymbolTableRow, N> rows {};
    for (size_t i = 0; i < N; ++i)
        rows[i] = row(category, static_cast<uint32_t>(i), names[i]);
    return rows;
}

// The result's size is the sum of the part sizes, so a table whose declared row count differs from
// that sum does not compile.
template <size_t... N>
constexpr std::array<SymbolTableRow, (N + ...)> join(const std::array<SymbolTableRow, N>&... parts)
{
    std::array<SymbolTableRow, (N + ...)> rows {};
    // Index of the next free row. The fold runs left to right, so argument order is table order:
    // after 6 modes and 3 protocols the sync-in delay mechanisms start at row 9.
    size_t next = 0;
    ((std::copy(parts.begin(), parts.end(), rows.begin() + static_cast<std::ptrdiff_t>(next)), next += N), ...);
    return rows;
}

// In this array and those below a name's position is its value, so a name inserted in the middle
// renumbers all that follow it.
constexpr const char* kSyncInModes[] = {"Disable", "GPS", "PTP", "IRIG", "PPS", "VCXO"};
constexpr const char* kSyncOutModes[] = {"Disable", "PPS", "ACQRun", "IRIG_B_DC", "Frequency", "ACQClk", "PTP"};
constexpr const char* kDelayMechanisms[] = {"E2E", "P2P", "End_To_End", "Peer_To_Peer", "Disabled"};
constexpr const char* kIPModes[] = {"Multicast", "Unicast"};
constexpr const char* kIrigFormats[] = {"IRIG_A_AC", "IRIG_A_DC", "IRIG_B_AC", "IRIG_B_DC", "IRIG_A_TTL", "IRIG_B_TTL"};
constexpr const char* kBooleans[] = {"False", "True"};
constexpr const char* kTimeScales[] = {"TAI", "Arbitrary"};
// Position i means 2^(3-i) messages a second: 0 is eight a second, 3 is one, 8 is one in 32
// seconds.
constexpr const char* kIntervals[] = {"interval_8_every_1_sec", "interval_4_every_1_sec",  "interval_2_every_1_sec",
                                      "interval_1_every_1_sec", "interval_1_every_2_sec",  "interval_1_every_4_sec",
                                      "interval_1_every_8_sec", "interval_1_every_16_sec", "interval_1_every_32_sec"};
constexpr const char* kProfiles[] = {"gPTP", "Standard_End_To_End", "Expert"};
// Written so, each beginning with the letter x.
constexpr const char* kDestinationMacs[] = {"x01:1B:19:00:00:00", "x01:80:C2:00:00:0E"};

// The protocols stand out of value order: ETH 0, ETH_IEEE_802.3 2, UDP_IPv4 1.
constexpr std::array<SymbolTableRow, 3> protocols(uint32_t category)
{
    return {row(category, 0, "ETH"), row(category, 2, "ETH_IEEE_802.3"), row(category, 1, "UDP_IPv4")};
}

// Has to be the last part of both tables: the lookups receive a bare pointer without a row count,
// so the empty name marks the end.
constexpr std::array<SymbolTableRow, 2> kSpecialRows {{
    {static_cast<int32_t>(kSyncNotUsed), "PARAM_NOT_USED"},
    {static_cast<int32_t>(kSyncNotMappable), ""},
}};

namespace in = sync_in_category;
namespace out = sync_out_category;

} // namespace

// Categories in the order 1, 2, 3, 4, 5, 7, 8, 6, 9, 10, 11, 13, 12, 14, 15.
constinit const std::array<SymbolTableRow, kSyncInNameRows> SyncInNameTable =
    join(counted(in::Mode, kSyncInModes), protocols(in::Protocol), counted(in::DelayMechanism, kDelayMechanisms),
         counted(in::IPMode, kIPModes), counted(in::IRIGFormat, kIrigFormats), counted(in::TimeScale, kTimeScales),
         counted(in::UTCOffsetValid, kBooleans), counted(in::InvertedInput, kBooleans),
         counted(in::AnnounceInterval, kIntervals), counted(in::SyncInterval, kIntervals),
         counted(in::DelayRequestInterval, kIntervals), counted(in::Profile, kProfiles),
         counted(in::TwoStepEnable, kBooleans), counted(in::FollowUpInfo, kBooleans),
         counted(in::PTPDestinationMac, kDestinationMacs), kSpecialRows);

// Categories in the order 1, 3, 7, 8, 2, 9, 10, 11, 4, 14, 13, 12, 15, 16.
constinit const std::array<SymbolTableRow, kSyncOutNameRows> SyncOutNameTable =
    join(counted(out::Mode, kSyncOutModes), protocols(out::Protocol), counted(out::TimeScale, kTimeScales),
         counted(out::UTCOffsetValid, kBooleans), counted(out::ContinuousOutput, kBooleans),
         counted(out::AnnounceInterval, kIntervals), counted(out::SyncInterval, kIntervals),
         counted(out::DelayRequestInterval, kIntervals), counted(out::DelayMechanism, kDelayMechanisms),
         counted(out::IPMode, kIPModes), counted(out::Profile, kProfiles), counted(out::TwoStepEnable, kBooleans),
         counted(out::FollowUpInfo, kBooleans), counted(out::PTPDestinationMac, kDestinationMacs), kSpecialRows);

namespace {

uint32_t codeFromName(const char* name, uint32_t category, const SymbolTableRow* table)
{
    if (name == nullptr)
        return 0xFFFFFFFFu;
    const auto code = static_cast<uint32_t>(lookupUnitCode(name, static_cast<int32_t>(category), table));
    // 0x20001 is cut to 1, but 0x7FFFFC00 must stay whole, since its lower half alone, 0xFC00,
    // would no longer equal kSyncNotUsed.
    return (code >> 16) == SYMBOL_CATEGORY_NEUTRAL ? code : code & 0xFFFFu;
}

template <size_t N>
const char* nameOf(uint32_t value, const char* const (&names)[N])
{
    // The bound also catches the large special codes, so a mode marked not used gives an empty
    // name instead of a read past the array.
    return value < N ? names[value] : "";
}

} // namespace

uint32_t syncInCodeFromName(const char* name, uint32_t category)
{
    return codeFromName(name, category, SyncInNameTable.data());
}

// Takes sync_out_category contexts; 0x30000 means the protocol here but the delay mechanism in the
// sync-in table.
uint32_t syncOutCodeFromName(const char* name, uint32_t category)
{
    return codeFromName(name, category, SyncOutNameTable.data());
}

const char* syncInNameFromCode(uint32_t code, uint32_t category)
{
    return lookupUnitName(static_cast<int32_t>(code), static_cast<int32_t>(category), SyncInNameTable.data());
}

const char* syncOutNameFromCode(uint32_t code, uint32_t category)
{
    return lookupUnitName(static_cast<int32_t>(code), static_cast<int32_t>(category), SyncOutNameTable.data());
}

const char* timeSourceName(uint32_t mode)
{
    return nameOf(mode, kSyncInModes);
}

// Not interchangeable with timeSourceName: PPS is 1 here and 4 there, PTP 6 here and 2 there.
const char* SyncOutModeName(uint32_t mode)
{
    return nameOf(mode, kSyncOutModes);
}
