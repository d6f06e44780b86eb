#include "qorin_api/top_level_api/boards/73XX_MULTI/param_update_cnt_hsmulti.h"

#include "qorin_api/top_level_api/updaters/update_cnt/counter_input_codes.h"

namespace param_update_cnt {

namespace {

// The comparator of channel 0's own pair is input 3, the other pair's input 0; channel 1
// the other way round.
SourceSelectMap sourcesOfChannel(uint8_t ai3ai7, uint8_t ai4ai8)
{
    SourceSelectMap sources = counterConstantSources();
    sources.insert({
        {14, {0x0E, false}}, // ACQ_CLK
        {27, {ai3ai7, false}}, // Input_AI3
        {28, {ai4ai8, false}}, // Input_AI4
        {29, {ai3ai7, false}}, // Input_AI7
        {30, {ai4ai8, false}}, // Input_AI8
        {31, {0x13, false}}, // 50MHz
    });
    return sources;
}

} // namespace

SourceSelectMap ChannelUpdateCntHSMulti::getSourceSelectMap(int channel)
{
    static const SourceSelectMap channel0 = sourcesOfChannel(0x00, 0x03);
    static const SourceSelectMap channel1 = sourcesOfChannel(0x03, 0x00);
    if (channel == 0)
        return channel0;
    if (channel == 1)
        return channel1;
    return {};
}

InversionMap ChannelUpdateCntHSMulti::getInversionMap(int)
{
    return counterInversionCodes();
}

} // namespace param_update_cnt
