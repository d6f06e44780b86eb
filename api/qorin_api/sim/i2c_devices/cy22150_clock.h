#pragma once

// What the CY22150's clock outputs deliver for a register setting and a reference
// frequency, with flags for settings outside the chip's operating limits.

#include "qorin_api/sim/i2c_devices/cy22150_registers.h"

#include <array>
#include <bitset>
#include <cstdint>

namespace qorin_api_sim::cy22150 {

struct OutputInfo {
    const char* name;
    int enableBit;   // in register 0x09
    int sourceShift; // of the three-bit source code in (0x44 << 16) | (0x45 << 8) | 0x46
};

constexpr std::array<OutputInfo, 6> kOutputs = {{
    {"LCLK1", 0, 21},
    {"LCLK2", 1, 18},
    {"LCLK3", 2, 15},
    {"LCLK4", 3, 12},
    {"CLK5", 4, 9},
    {"CLK6", 5, 6},
}};

// What a source code feeds an output with: the reference itself, or a divider's input divided
// by a fixed number, or by the divider's programmed value (divisor 0).
enum class SourceInput { Reference, Divider1, Divider2, Reserved };

struct ClockSource {
    SourceInput input;
    uint32_t divisor;
};

// Indexed by source code.
constexpr std::array<ClockSource, 8> kClockSources = {{
    {SourceInput::Reference, 1},
    {SourceInput::Divider1, 0},
    {SourceInput::Divider1, 2},
    {SourceInput::Divider1, 3},
    {SourceInput::Divider2, 0},
    {SourceInput::Divider2, 2},
    {SourceInput::Divider2, 4},
    {SourceInput::Reserved, 0},
}};

enum SanityFlag : int {
    ReferencePerQBelowMinimum = 0, // reference / Qtotal below 250 kHz
    VcoAboveMaximum = 1,           // above 400 MHz
    VcoBelowMinimum = 2,           // below 100 MHz
    Divider1BelowMinimum = 3,      // DIV1N below 4
    Divider2BelowMinimum = 4,      // DIV2N below 4
    PTotalBelowMinimum = 5,        // below 16
    PTotalAboveMaximum = 6,        // above 1023
    ReservedSource = 7,            // source code 7
    ChargePumpMismatch = 8,        // charge pump setting does not suit Ptotal
};

constexpr int kSanityFlagCount = 9;
using SanityFlags = std::bitset<kSanityFlagCount>;

struct PTotalRange {
    uint32_t lowest;
    uint32_t highest;
};

// The Ptotal range each charge pump setting is made for, indexed by setting.
constexpr std::array<PTotalRange, 5> kChargePumpRanges = {{
    {16, 44},
    {45, 479},
    {480, 639},
    {640, 799},
    {800, 1023},
}};

struct OutputFrequency {
    uint64_t hertz = 0;
    SanityFlags sanity;
};

// output: index into kOutputs. A disabled output delivers 0 with no flag.
OutputFrequency calculateOutput(const Registers& registers, uint32_t referenceHertz, std::size_t output);

} // namespace qorin_api_sim::cy22150
