#pragma once

// Where the chips of an 86XX LV ACC analog channel sit: its TCA6424 expander (0x44), MCP4725
// IEPE-current DAC (0xC0) and DS2482 1-Wire bridge (0x30) behind port c of multiplexer 0xE0
// (channels 0-3) or port c - 4 of 0xE2 (channels 4 and 5), all on channel-clock word 0x40000.

#include "qorin_api/top_level_api/i2c/i2c_mux_path.h"

#include <cstdint>
#include <optional>

namespace boards_86xx_lv_acc {

inline constexpr int I2C_DEVICE_KIND_AI_CHANNEL = 6;
inline constexpr int kRoutedChannels = 6;
inline constexpr uint8_t kTca6424 = 0x44;
inline constexpr uint8_t kMcp4725 = 0xC0;
inline constexpr uint32_t kChannelClock = 0x40000;

// Fills the route of the kind's devices of the channel; any other kind or channel leaves it as
// it was.
void get86xxI2CMuxPath(int kind, int channel, I2CMuxPath& route);

// The route of an analog channel, nothing for a channel without one.
std::optional<I2CMuxPath> channelRoute(int channel);

} // namespace boards_86xx_lv_acc
