/*
 * Supplies the tables that turn counter sources and inversions into hardware codes; only counter 0
 * has sources.
 */
#include "qorin_api/top_level_api/boards/86XX_LV_ACC/param_update_cnt_86xx_lv_acc.h"

#include "qorin_api/top_level_api/updaters/update_cnt/counter_input_codes.h"

namespace param_update_cnt {

namespace {

SourceSelectMap sourcesOfCounterZero()
{
    SourceSelectMap sources = counterConstantSources();
    sources.insert({
        {14, {0x0E, false}}, // ACQ_CLK
        {31, {0x13, false}}, // 50MHz
        {43, {0x00, false}}, // Input_AI1
    });
    return sources;
}

} // namespace

SourceSelectMap ChannelUpdateCnt_86XX_LV_ACC::getSourceSelectMap(int channel)
{
    // Built on the first call and kept. Callers get a copy, so changing it does not affect the
    // table.
    static const SourceSelectMap sources = sourcesOfCounterZero();
    return channel == 0 ? sources : SourceSelectMap {};
}

InversionMap ChannelUpdateCnt_86XX_LV_ACC::getInversionMap(int)
{
    return counterInversionCodes();
}

} // namespace param_update_cnt
