/*
 * Maps an analog channel number to its multiplexer address, bus word and multiplexer channel, and
 * compares two such locations field by field.
 */
#include "qorin_api/top_level_api/ai_channel_layout/ai_channel_location.h"

namespace {

constexpr int32_t kFrontEndMux = 0xE0;
constexpr int32_t kEvenChannelBus = 0x40000;
constexpr int32_t kOddChannelBus = 0x80000;

} // namespace

void AiChannelLocation::assign(int layout, int channel)
{
    if (layout == 0) {
        *this = {kFrontEndMux, kEvenChannelBus, channel};
    } else if (layout == 1 && channel >= 0 && channel <= 7) {
        // Even and odd channels share multiplexer channel numbers on separate buses: 4 and 5 both
        // give 2.
        if (channel % 2 == 0)
            *this = {kFrontEndMux, kEvenChannelBus, channel / 2};
        else
            *this = {kFrontEndMux, kOddChannelBus, (channel - 1) / 2};
    }
}

bool AiChannelLocation::equals(const AiChannelLocation& other) const
{
    return muxAddress_ == other.muxAddress_ && busWord_ == other.busWord_ && muxChannel_ == other.muxChannel_;
}
