#pragma once

// Where a logical analog channel of the 73XX front ends sits: its chips behind one port of a
// multiplexer on one of the board's I2C channels, and the board (base or expansion) and
// hardware channel (A to H) that carry it. One map serves both 73XX families; each names the
// layouts it accepts, by layout selector.

#include "qorin_api/units/scalar.h"

#include <cstdint>
#include <iosfwd>
#include <span>

struct ChannelI2CLocation {
    uint8_t muxAddress = 0;        // 8-bit write form
    uint32_t channelClockWord = 0; // handed to the chip drivers
    uint32_t muxChannel = 0;       // the multiplexer port
    bool operator==(const ChannelI2CLocation&) const = default;
};

enum BoardLocation : int32_t { Base = 0, Expansion = 1 };

struct LocationInfo {
    int32_t location = Base;
    int32_t hw_channel_a_h = 0; // 0..3 on the base board, 4..7 on the expansion board
    bool operator==(const LocationInfo&) const = default;
};

// "(0xe0, 0x80000, 3)" and "(Expansion, 5)".
std::ostream& operator<<(std::ostream& out, const ChannelI2CLocation& location);
std::ostream& operator<<(std::ostream& out, const LocationInfo& location);

enum class ChannelLayout {
    // Channels 0..7: even ones on the base board (word 0x40000), odd ones on the expansion
    // board (word 0x80000), two channels a multiplexer port.
    Interleaved,
    // Any channel number n: port n on word 0x40000, hardware channel n.
    BaseOnly,
};

class ChannelLocationMap {
public:
    constexpr explicit ChannelLocationMap(std::span<const ChannelLayout> layouts) : layouts_(layouts) {}

    // Fill the output for an accepted (layout, channel); leave it untouched otherwise.
    void locateChannelI2C(int layout, int channel, ChannelI2CLocation& out) const;
    void locateChannelBoard(int layout, int channel, LocationInfo& out) const;

private:
    // Null for a layout selector the family does not accept.
    const ChannelLayout* layoutOf(int layout) const;

    std::span<const ChannelLayout> layouts_;
};

inline constexpr ChannelLayout kAccelerometerLayouts[] = {ChannelLayout::Interleaved};
inline constexpr ChannelLayout kHighSpeedMultiLayouts[] = {ChannelLayout::BaseOnly, ChannelLayout::Interleaved};
inline constexpr ChannelLocationMap kAccelerometerChannelMap {kAccelerometerLayouts};
inline constexpr ChannelLocationMap kHighSpeedMultiChannelMap {kHighSpeedMultiLayouts};

// The code the high-speed multi-input updater hands to its PWM for a voltage: computed in
// single precision, codes above 37 become 40; 0 for 0 V and for a Scalar of another kind.
int pwmCodeForVoltage(Scalar voltage);
