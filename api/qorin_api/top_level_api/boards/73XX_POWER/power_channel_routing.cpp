#include "qorin_api/top_level_api/boards/73XX_POWER/power_channel_routing.h"

#include "qorin_api/top_level_api/boards/73XX_FRONT_END/ai_channel_list.h"

#include <algorithm>

namespace {
constexpr uint8_t kPowerMux = 0xE0;
constexpr uint32_t kPowerI2cWord = 0x40000;
constexpr int kFirstPowerChannel = 4;
constexpr int kLastPowerChannel = 7;
} // namespace

bool isPowerChannel(int channel)
{
    return channel >= kFirstPowerChannel && channel <= kLastPowerChannel;
}

int powerChannelMuxPort(int channel)
{
    return kLastPowerChannel - channel;
}

PowerChannelRouting powerChannelRouting(int channel)
{
    return {kPowerMux, kPowerI2cWord, powerChannelMuxPort(channel)};
}

std::vector<int> getPowerChannelIndexList(int board, int channel)
{
    std::vector<int> channels = getAIChannelList(board, channel);
    std::erase_if(channels, [](int c) { return !isPowerChannel(c); });
    return channels;
}
