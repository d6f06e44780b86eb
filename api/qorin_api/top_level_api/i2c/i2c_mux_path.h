#pragma once

// The route to a chip behind an I2C multiplexer, shared by the board families whose analog
// channels each sit behind a multiplexer channel.

#include <fmt/format.h>

#include <cstdint>
#include <string>

struct I2CMuxPath {
    uint8_t muxAddress = 0; // 8-bit form
    uint32_t i2cclk = 0;    // the channel-clock word of the multiplexer's bus
    uint32_t muxChannel = 0;
    bool operator==(const I2CMuxPath&) const = default;
};

// "(0xe2, 0x40000, 1)".
inline std::string toString(const I2CMuxPath& path)
{
    return fmt::format("(0x{:x}, 0x{:x}, {})", path.muxAddress, path.i2cclk, path.muxChannel);
}

// What a chip sequence answers when its multiplexer channel could not be selected; the
// error-name table has no entry for it.
inline constexpr int32_t RESULT_MUX_SELECT_FAILED = 12121212;
