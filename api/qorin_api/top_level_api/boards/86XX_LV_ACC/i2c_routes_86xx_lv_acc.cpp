/*
 * Works out the multiplexer and port behind which a channel's chips sit.
 */
#include "qorin_api/top_level_api/boards/86XX_LV_ACC/i2c_routes_86xx_lv_acc.h"

namespace boards_86xx_lv_acc {

void get86xxI2CMuxPath(int kind, int channel, I2CMuxPath& route)
{
    if (kind != I2C_DEVICE_KIND_AI_CHANNEL || channel < 0 || channel >= kRoutedChannels)
        return;
    // Channel 5 gives multiplexer 0xE2, port 1.
    route = channel < 4 ? I2CMuxPath {0xE0, kChannelClock, static_cast<uint32_t>(channel)}
                        : I2CMuxPath {0xE2, kChannelClock, static_cast<uint32_t>(channel - 4)};
}

std::optional<I2CMuxPath> channelRoute(int channel)
{
    // Checked here because get86xxI2CMuxPath() leaves the route untouched for such a channel and
    // reports nothing.
    if (channel < 0 || channel >= kRoutedChannels)
        return std::nullopt;
    I2CMuxPath route;
    get86xxI2CMuxPath(I2C_DEVICE_KIND_AI_CHANNEL, channel, route);
    return route;
}

} // namespace boards_86xx_lv_acc
