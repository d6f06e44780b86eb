/*
 * Sets relay expanders channel by channel, finding each channel's chips through the location map.
 * The initialisation goes over the whole channel list once per phase, not through all phases per
 * channel, so its three waits total 60 ms however many channels there are, and also for an empty
 * list. Codes above 0 are errors and stop the chain they occur in; negative ones are warnings and
 * let it go on. The overload with fixed images only converts its pulse into flipped bits and calls
 * the other.
 */
#include "qorin_api/top_level_api/boards/73XX_FRONT_END/relay_init_73xx.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/top_level_api/boards/73XX_FRONT_END/device_updater_73xx.h"
#include "qorin_api/top_level_api/boards/73XX_FRONT_END/front_end_steps.h"
#include "qorin_api/top_level_api/services/cmd_functions/trim_update_commands.h"
#include "qorin_api/top_level_api/i2c/i2c_spi.h"
#include "qorin_api/top_level_api/i2c/port_expanders.h"
#include "qorin_api/units/configurable_sleep.h"

#include <map>

namespace relay_init_73xx {
namespace {

using front_end_73xx::foldStep;
using front_end_73xx::logStep;

constexpr uint32_t kSettleMs = 20;
constexpr int kAllOutputs = 0;

// Every pin of the channel's three expanders an output; the chain stops at its first error.
int setPinDirections(uni::log::TraceScopeBase& scope, int board, const ChannelI2CLocation& location, int result)
{
    // The word goes into every call because it names the I2C branch the channel's chips sit on.
    const uint32_t word = location.channelClockWord;
    bool going = true;
    const auto step = [&](auto&& call) {
        if (!going)
            return;
        const int code = call();
        result = foldStep(scope, result, code);
        // A warning keeps the chain going. After an error, above all one of selectChannel, the
        // remaining writes could reach another channel's chips, since the same addresses repeat
        // behind each multiplexer port.
        going = code <= 0;
    };
    step([&] { return selectChannel(board, location.muxAddress, word, static_cast<int>(location.muxChannel)); });
    step([&] { return Set_TCA6408_Direction(board, kTca6408First, word, kAllOutputs); });
    step([&] { return Set_TCA6408_Direction(board, kTca6408Second, word, kAllOutputs); });
    step([&] { return Set_TCA6424_Direction(board, kTca6424, word, kAllOutputs); });
    return result;
}

} // namespace
} // namespace relay_init_73xx

using namespace relay_init_73xx;

int updateRelaisI2CDevices(const ChannelLocationMap& map, int board_no, int layout, int channel_no,
                           std::bitset<24> imageA, std::bitset<8> imageB)
{
    QORIN_TRACE_SCOPE(3, " int board_no = {}, int channel_no = {},", board_no, channel_no);
    QORIN_LOG_FUNC_CALL();
    ChannelI2CLocation location;
    map.locateChannelI2C(layout, channel_no, location);
    const BoardRef board {board_no};
    // The modifier replaces the whole image, so the final true, which starts from zero instead of
    // reading the chip, loses nothing.
    const int a = updateTCA6424(
        board, location, [&](std::bitset<24>& image) { image = imageA; return 0; }, true);
    logStep(qorinTraceScope, a);
    if (a > 0)
        return a;
    const int b = updateTCA6408_2(
        board, location, [&](std::bitset<8>& image) { image = imageB; return 0; }, true);
    logStep(qorinTraceScope, b);
    return b > 0 ? b : 0;
}

int initRelayFrontEnds(const ChannelLocationMap& map, int board_no, int layout, const std::vector<int>& channels,
                       const RelayImages& rest, const RelayImages& pulse)
{
    // XOR gives the bits in which the two images differ, and applying it to rest gives pulse
    // again: rest 0101 and pulse 0110 make flips 0011, and 0101 ^ 0011 is 0110.
    const RelayImages flips {rest.a ^ pulse.a, rest.b ^ pulse.b};
    return initRelayFrontEnds(
        map, board_no, layout, channels, [&](int, const ChannelI2CLocation&, bool) { return rest; }, flips);
}

int initRelayFrontEnds(const ChannelLocationMap& map, int board_no, int layout, const std::vector<int>& channels,
                       const RestImagesOf& restOf, const RelayImages& pulseFlips)
{
    QORIN_TRACE_SCOPE(3, " int board_no = {},", board_no);
    const auto locate = [&](int channel) {
        ChannelI2CLocation location;
        map.locateChannelI2C(layout, channel, location);
        return location;
    };
    // The rest images go out before the pins become outputs, so that a pin drives its rest level
    // from the moment its direction changes.
    for (const int channel : channels) {
        const RelayImages rest = restOf(channel, locate(channel), false);
        logStep(qorinTraceScope, updateRelaisI2CDevices(map, board_no, layout, channel, rest.a, rest.b));
    }
    int result = 0;
    // The folded result is handed through each channel's chain, so an earlier channel's code is
    // not lost when a later one succeeds.
    for (const int channel : channels)
        result = setPinDirections(qorinTraceScope, board_no, locate(channel), result);
    configurableSleep(kSettleMs);
    // The last pass puts back exactly what the pulse was built from.
    std::map<int, RelayImages> restOfChannel;
    for (const int channel : channels) {
        const RelayImages rest = restOf(channel, locate(channel), true);
        // Kept because a second read-back during the pulse would find the flipped bits. A channel
        // listed twice keeps its later images.
        restOfChannel[channel] = rest;
        logStep(qorinTraceScope, updateRelaisI2CDevices(map, board_no, layout, channel, rest.a ^ pulseFlips.a,
                                                        rest.b ^ pulseFlips.b));
    }
    configurableSleep(kSettleMs);
    for (const int channel : channels)
        logStep(qorinTraceScope, updateRelaisI2CDevices(map, board_no, layout, channel, restOfChannel[channel].a,
                                                        restOfChannel[channel].b));
    configurableSleep(kSettleMs);
    return result;
}

int updateChannelCompensations(int board_no, const std::vector<int>& channels)
{
    QORIN_TRACE_SCOPE(3, " int board_no = {},", board_no);
    int result = 0;
    for (const int channel : channels) {
        const int cmr = CmdUpdateResCMR(board_no, 0, channel);
        result = foldStep(qorinTraceScope, result, cmr);
        // An error skips the C-trim of this channel alone; the loop still goes on to the next one.
        if (cmr <= 0)
            result = foldStep(qorinTraceScope, result, CmdUpdateCTRIMM(board_no, 0, channel));
    }
    return result;
}
