/*
 * Turns a layout selector and a logical channel into an I2C position and a board position, and a
 * voltage into a PWM code. Both locate methods ask layoutOf() for the rule first and write the
 * output whole or not at all, so callers detect a refusal only by the record staying unchanged.
 */
#include "qorin_api/low_level_api/channel_layout/channel_location_map.h"

#include <fmt/format.h>

#include <cmath>
#include <ostream>

namespace {

constexpr uint8_t kFrontEndMux = 0xE0;
constexpr uint32_t kBaseBoardWord = 0x40000;
constexpr uint32_t kExpansionBoardWord = 0x80000;
constexpr int kInterleavedChannels = 8;
constexpr int kExpansionFirstHwChannel = 4;
constexpr int32_t kVolt = 0x10000;

bool isInterleavedChannel(int channel)
{
    // Taken as unsigned: negative numbers are rejected with those above 7.
    return static_cast<unsigned>(channel) < kInterleavedChannels;
}

} // namespace

std::ostream& operator<<(std::ostream& out, const ChannelI2CLocation& location)
{
    return out << fmt::format("(0x{:x}, 0x{:x}, {})", location.muxAddress, location.channelClockWord,
                              location.muxChannel);
}

std::ostream& operator<<(std::ostream& out, const LocationInfo& location)
{
    return out << fmt::format("({}, {})", location.location != 0 ? "Expansion" : "Base", location.hw_channel_a_h);
}

const ChannelLayout* ChannelLocationMap::layoutOf(int layout) const
{
    // The sign test comes first because the cast would turn -1 into a huge index.
    if (layout < 0 || static_cast<size_t>(layout) >= layouts_.size())
        return nullptr;
    return &layouts_[static_cast<size_t>(layout)];
}

void ChannelLocationMap::locateChannelI2C(int layout, int channel, ChannelI2CLocation& out) const
{
    const ChannelLayout* rule = layoutOf(layout);
    if (rule == nullptr)
        return;
    if (*rule == ChannelLayout::BaseOnly) {
        out = {kFrontEndMux, kBaseBoardWord, static_cast<uint32_t>(channel)};
    } else if (isInterleavedChannel(channel)) {
        // Parity picks the board and half the number picks the port: channel 5 gives the expansion
        // word and port 2.
        const bool expansion = channel % 2 != 0;
        out = {kFrontEndMux, expansion ? kExpansionBoardWord : kBaseBoardWord, static_cast<uint32_t>(channel / 2)};
    }
}

void ChannelLocationMap::locateChannelBoard(int layout, int channel, LocationInfo& out) const
{
    const ChannelLayout* rule = layoutOf(layout);
    if (rule == nullptr)
        return;
    if (*rule == ChannelLayout::BaseOnly) {
        out = {Base, channel};
    } else if (isInterleavedChannel(channel)) {
        const bool expansion = channel % 2 != 0;
        // Channel 5 becomes 5 / 2 + 4 = 6 on the expansion board; channel 4 becomes 2 on the base
        // board.
        out = {expansion ? Expansion : Base, channel / 2 + (expansion ? kExpansionFirstHwChannel : 0)};
    }
}

int pwmCodeForVoltage(Scalar voltage)
{
    const float v = voltage.convertTo(kVolt).value;
    // The offset below would otherwise give 0 V the code 7.
    if (v == 0.0F)
        return 0;
    // Each step rounds to float, so merging them could shift a code near a rounding edge. For 5 V:
    // 2.5, 5.3, 36.05, 0.3605, 14.06, hence 14.
    float x = v * 0.5F;
    x = x + 2.8F;
    x = x / 0.147F;
    x = x / 100.0F;
    x = x * 39.0F;
    const int code = static_cast<int>(std::lround(x));
    // The PWM has no codes 38 and 39.
    return code > 37 ? 40 : code;
}
