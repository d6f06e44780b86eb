/*
 * Provides the lookup tables that turn counter source numbers into select codes, built from the
 * common constant sources plus this board's own. Source 31, for example, gives code 0x13.
 */
#include "qorin_api/top_level_api/boards/7324_DLV/param_update_cnt_7324_dlv.h"

#include "qorin_api/top_level_api/updaters/update_cnt/counter_input_codes.h"

namespace param_update_cnt {

namespace {

SourceSelectMap sources7324()
{
    SourceSelectMap sources = counterConstantSources();
    sources.insert({
        {10, {0x0A, false}}, // AUX
        {14, {0x0E, false}}, // ACQ_CLK
        {20, {0x00, false}}, // Input_A
        {21, {0x01, false}}, // Input_B
        {22, {0x02, false}}, // Input_Z
        {31, {0x13, false}}, // 50MHz
        {40, {0x17, false}}, // PPS
        {41, {0x1D, false}}, // PPS_REC
        {42, {0x0F, false}}, // CONV_CLK
    });
    return sources;
}

constexpr int kLastChannel = 3;

} // namespace

SourceSelectMap ChannelUpdateCnt7324dLV::getSourceSelectMap(int channel)
{
    // Built on the first call and shared by all later ones. The caller gets a copy, so changing it
    // does not affect the table.
    static const SourceSelectMap sources = sources7324();
    return channel <= kLastChannel ? sources : SourceSelectMap {};
}

InversionMap ChannelUpdateCnt7324dLV::getInversionMap(int)
{
    return counterInversionCodes();
}

} // namespace param_update_cnt
