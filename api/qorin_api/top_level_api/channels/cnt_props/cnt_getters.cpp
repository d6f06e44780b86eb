/*
 * Gives the two counter trigger levels as text, computing each from the stored record at read
 * time. levelText hands the record to a lambda, and the number it returns is what gets written
 * out.
 */
#include "qorin_api/top_level_api/channels/cnt_props/cnt_getters.h"

#include "qorin_api/top_level_api/PropertyXML/cnt_enum_table.h"
#include "qorin_api/top_level_api/channels/cnt_props/counter_getter_frame.h"
#include "qorin_api/top_level_api/updaters/param_update_channels/cnt_trigger_levels.h"
#include "qorin_api/top_level_api/updaters/param_update_channels/param_update_channel_cnt.h"

using cnt_channel_access::kCounter;
using CntSettings = BOARD_CNT_CHANNEL_PROP;

// Not rows: the levels as the updaters would write them, bound to an analog source's range.
int32_t GetChannelPropCntThreshold_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval)
{
    QN_CHANNEL_GETTER_TRACE(nBoardNo, nChannelNo, sval);
    return counter_getter_frame::levelText(kCounter, nBoardNo, nChannelNo, sval, [&](const CntSettings& stored) {
        float checked = 0.0F;
        // The threshold is checked against the retrigger level first, so the range check below
        // starts from a consistent value.
        CheckThreshHold(&checked, stored.Threshold, stored.ReTrigger);
        // Preset, so the checked value stands if the range check writes nothing. Its result code
        // is dropped since a read has no adjustment to report.
        float limited = checked;
        (void)CheckThresholdExtDep(nBoardNo, nChannelNo, &limited, checked);
        return limited;
    });
}

int32_t GetChannelPropCntReTrigger_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval)
{
    QN_CHANNEL_GETTER_TRACE(nBoardNo, nChannelNo, sval);
    return counter_getter_frame::levelText(kCounter, nBoardNo, nChannelNo, sval, [&](const CntSettings& stored) {
        float limited = stored.ReTrigger;
        (void)CheckRetriggerExtDep(nBoardNo, nChannelNo, &limited, stored.Threshold, stored.ReTrigger);
        return limited;
    });
}
