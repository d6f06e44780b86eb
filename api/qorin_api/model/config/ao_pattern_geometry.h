#pragma once

// The pattern memory geometry of the analog-output boards, as their read-only register (BAR 1
// 0xAF0) gives it: bits 0-23 the size of one pattern slot in bytes, bits 24-31 the width of the
// phase accumulator in bits. The board family lays its four slots out by it and scales the
// phase words with it; the simulator answers it from two configuration keys, which take only a
// geometry that the register holds and the family can use.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace ao_pattern_geometry {

inline constexpr uint32_t kBar = 1;
inline constexpr uint32_t kRegister = 0xAF0;
inline constexpr char kSlotBytesKey[] = "qorin_47xx_ao/fgen_lut_length";
inline constexpr char kPhaseWidthKey[] = "qorin_47xx_ao/fgen_phase_width";

struct Geometry {
    uint32_t slotBytes = 0;  // S
    uint32_t phaseWidth = 0; // W
};

inline constexpr uint32_t kSlotBytesMask = 0xFFFFFF;
inline constexpr uint32_t kPhaseWidthShift = 24;
// The register's slot field; a slot holds one 32-bit sample at least.
inline constexpr uint32_t kMinSlotBytes = 4;
inline constexpr uint32_t kMaxSlotBytes = kSlotBytesMask;
// The phase increment and offset registers hold 48 bits of the accumulator.
inline constexpr uint32_t kMaxPhaseWidth = 48;

constexpr Geometry unpack(uint32_t word)
{
    return {word & kSlotBytesMask, word >> kPhaseWidthShift};
}

// The word as the register reads it.
constexpr uint32_t pack(Geometry geometry)
{
    return geometry.phaseWidth << kPhaseWidthShift | geometry.slotBytes;
}

// The 32-bit samples one slot holds: the longest pattern table the board plays.
constexpr size_t slotSamples(uint32_t slotBytes)
{
    return slotBytes / 4;
}

// 2^(W - ceil(log2 S)), the scale of the phase words; none for S = 0, for W not above
// ceil(log2 S) and for a shift beyond 63.
constexpr std::optional<uint64_t> phaseScale(Geometry geometry)
{
    if (geometry.slotBytes == 0)
        return std::nullopt;
    const auto slotBits = static_cast<uint32_t>(std::bit_width(geometry.slotBytes - 1)); // ceil(log2 S)
    if (geometry.phaseWidth <= slotBits || geometry.phaseWidth - slotBits > 63)
        return std::nullopt;
    return uint64_t {1} << (geometry.phaseWidth - slotBits);
}

// A geometry the register holds and the board family plays patterns with.
constexpr bool isUsable(Geometry geometry)
{
    return geometry.slotBytes >= kMinSlotBytes && geometry.slotBytes <= kMaxSlotBytes &&
           geometry.phaseWidth <= kMaxPhaseWidth && phaseScale(geometry).has_value();
}

} // namespace ao_pattern_geometry
