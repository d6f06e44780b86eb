/*
 * Maps AI 4 to 7 to their multiplexer ports and runs the read, change and write of the expander
 * behind such a port. The state word is read from the expander at each call and not cached here,
 * so a callback edits what the previous step left there.
 */
#include "qorin_api/top_level_api/boards/73XX_POWER/power_channel_routing.h"

#include "qorin_api/top_level_api/boards/73XX_FRONT_END/ai_channel_list.h"
#include "qorin_api/top_level_api/boards/73XX_FRONT_END/front_end_steps.h"
#include "qorin_api/top_level_api/i2c/i2c_spi.h"
#include "qorin_api/top_level_api/i2c/port_expanders.h"
#include "qorin_api/units/result_merge.h"

#include <optional>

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
    // Ports run opposite to the channels: channel 4 is on port 3, channel 7 on port 0. The caller
    // must pass a power channel, as the number is not checked here.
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

int32_t changePowerExpander(uni::log::TraceScopeBase& scope, int board, int channel, bool keepSelected,
                            const std::function<ExpanderChange(uint32_t& state)>& change)
{
    const PowerChannelRouting route = powerChannelRouting(channel);
    int32_t result = 0;
    // Declared outside the branch so that the guard lives until the function returns; inside it,
    // the port would be deselected before the read.
    std::optional<MuxChannelGuard> guard;
    if (keepSelected) {
        result = front_end_73xx::foldStep(scope, 0,
                                          selectChannel(board, route.muxAddress, route.channelClockWord, route.muxPort));
        // Only a positive code ends the change; a negative one is carried along and the work goes
        // on.
        if (result > 0)
            return result;
    } else {
        guard.emplace(board, route);
    }
    uint32_t state = 0;
    result = front_end_73xx::foldStep(scope, result, Get_TCA6424_Data(board, kPowerExpander, route.channelClockWord, &state));
    if (result > 0)
        return result;
    const ExpanderChange changed = change(state);
    // Merged without foldStep, since the callback has already logged its code.
    result = combineResult(result, changed.code);
    if (!changed.write)
        return result;
    return front_end_73xx::foldStep(scope, result,
                                    Set_TCA6424_Data(board, kPowerExpander, route.channelClockWord, state));
}
