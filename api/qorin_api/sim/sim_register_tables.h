#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

namespace sim {

struct SimRegisterValue {
    uint32_t offset;
    uint32_t value;
};

// A CAN-FD controller's registers after its reset, relative to its 4096-byte block in BAR 1.
// 0x2C: error-warning limit 96, error-passive limit 128, fault state error-active.
inline constexpr std::array<SimRegisterValue, 39> SimCanFdResetImage {{
    {0x00, 0xCAFD},     {0x04, 0x10},       {0x08, 0x84},       {0x0C, 0},  {0x10, 0},     {0x14, 0},
    {0x18, 0},          {0x1C, 0},          {0x20, 0},          {0x24, 0x1050A185},        {0x28, 0x10206183},
    {0x2C, 0x18060},    {0x30, 0},          {0x34, 0},          {0x38, 0},  {0x3C, 0},     {0x40, 0},
    {0x44, 0},          {0x48, 0},          {0x4C, 0},          {0x50, 0},  {0x54, 0},     {0x58, 0},
    {0x5C, 0xF},        {0x60, 0},          {0x64, 0},          {0x68, 0x1}, {0x6C, 0},    {0x70, 0x8888},
    {0x74, 0},          {0x78, 0x1},        {0x7C, 0x1F},       {0x80, 0xA0000},           {0x84, 0},
    {0x88, 0},          {0x8C, 0},          {0x90, 0xDEADBEEF}, {0x94, 0},  {0x98, 0},
}};

// A 32-byte channel control block of the CAN-FD simulation after its reset.
inline constexpr std::array<SimRegisterValue, 8> SimCanFdChannelBlockImage {{
    {0x00, 0}, {0x04, 4}, {0x08, 0}, {0x0C, 0}, {0x10, 0}, {0x14, 0}, {0x18, 0}, {0x1C, 0},
}};

// The read-only information block at BAR 1 SimCanFdInfoBlockBase + offset: "CTU CAN FD" in
// little-endian ASCII from 0x04, then one four-word descriptor per controller from 0x20 (number
// and block base, a constant word, zero, channel control block address).
inline constexpr uint32_t SimCanFdInfoBlockBase = 0x6400;
inline constexpr std::array<SimRegisterValue, 24> SimCanFdInfoBlock {{
    {0x00, 0x01040010}, {0x04, 0x20555443}, {0x08, 0x204E4143}, {0x0C, 0x00004446},
    {0x10, 0x00100020}, {0x14, 0x00100030}, {0x18, 0x00100040}, {0x1C, 0x00100050},
    {0x20, 0x00007000}, {0x24, 0x07270E00}, {0x28, 0x00000000}, {0x2C, 0x01006300},
    {0x30, 0x10008000}, {0x34, 0x07270E00}, {0x38, 0x00000000}, {0x3C, 0x01006320},
    {0x40, 0x20009000}, {0x44, 0x07270E00}, {0x48, 0x00000000}, {0x4C, 0x01006340},
    {0x50, 0x3000A000}, {0x54, 0x07270E00}, {0x58, 0x00000000}, {0x5C, 0x01006360},
}};

// The BAR 1 offsets of the simulated sub-configuration registers (0x35C, 0x368 and 0x36C are not
// among them).
inline constexpr std::array<uint32_t, 15> SimSubConfigRegisterOffsets {
    0x358, 0x360, 0x364, 0x370, 0x374, 0x378, 0x37C, 0x380, 0x384, 0x388, 0x38C, 0x390, 0x394, 0x398, 0x39C,
};

// Channel update of the simulated system: the key (channel type code) selects the simulated
// update (first code, a channel selector) and the component mode it hands on (second code).
struct SimChannelUpdateCodes {
    uint32_t key;
    uint32_t first;
    uint32_t second;
};
// Ordered by key.
inline constexpr std::array<SimChannelUpdateCodes, 4> SimChannelUpdateCodeMap {{
    {0, 1, 0},
    {2, 2, 3},
    {4, 4, 1},
    {8, 8, 4},
}};
static_assert(std::is_sorted(SimChannelUpdateCodeMap.begin(), SimChannelUpdateCodeMap.end(),
                             [](const SimChannelUpdateCodes& a, const SimChannelUpdateCodes& b) { return a.key < b.key; }));

// Null for a key that is not in the map.
constexpr const SimChannelUpdateCodes* findSimChannelUpdateCodes(uint32_t key)
{
    const auto* found = std::lower_bound(SimChannelUpdateCodeMap.begin(), SimChannelUpdateCodeMap.end(), key,
                                         [](const SimChannelUpdateCodes& entry, uint32_t k) { return entry.key < k; });
    return found != SimChannelUpdateCodeMap.end() && found->key == key ? found : nullptr;
}

} // namespace sim
