/*
 * Answers a board counter's trigger threshold as text, checks how far a scan selection reaches
 * over the board counters, and turns a property value into text. The threshold is worked out on
 * reading from the two stored levels, inside the getter frame that takes the board-counter kind.
 */
#include "qorin_api/top_level_api/channels/cnt_props/bd_cnt_getters.h"

#include "qorin_api/top_level_api/PropertyXML/board_cnt_enum_table.h"
#include "qorin_api/top_level_api/parameters/channel_prop_support/setting_value_text.h"
#include "qorin_api/top_level_api/channels/cnt_props/counter_getter_frame.h"
#include "qorin_api/top_level_api/updaters/param_update_channels/param_update_channel_cnt.h"
#include "qorin_api/top_level_api/channels/cnt_props/counter_frame.h"

using cnt_channel_access::kBoardCounter;

// Not a row: the effective threshold; a board counter's levels are never bound to an analog input.
int32_t GetChannelPropBdCntThreshold_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval)
{
    QN_CHANNEL_GETTER_TRACE(nBoardNo, nChannelNo, sval);
    return counter_getter_frame::levelText(kBoardCounter, nBoardNo, nChannelNo, sval,
                                           [](const BOARD_CNT_CHANNEL_PROP& stored) {
                                               // The result goes to a local because the record
                                               // comes in as const: the stored Threshold keeps its
                                               // value even when the answer differs from it.
                                               float effective = 0.0F;
                                               CheckThreshHold(&effective, stored.Threshold, stored.ReTrigger);
                                               return effective;
                                           });
}

int32_t boardCounterScanReach(const TargetPart& board, const TargetPart& channel)
{
    if (board.nNo == TARGET_BOARD_ALL || channel.nNo == TARGET_INDEX_GROUP)
        return ERR_TARGET_UNKNOWN;
    // Only channel 0 is served; a selection reaching further fails as a whole.
    const QorinChannelCounts* counts = deviceChannelCounts(board.nNo);
    const int32_t count = counts != nullptr ? counts->boardCnt : 0;
    // With two board counters the whole selection ends at 1 and is refused, as is channel 1
    // itself; with one it ends at 0 and passes. Without counts it ends at -1, which passes too, as
    // does a channel number at or above the count.
    const int32_t last = channel.nNo == TARGET_INDEX_ALL ? count - 1 : (channel.nNo < count ? channel.nNo : 0);
    return last > 0 ? ERR_BOARDCNT_CHANNEL_NOT_VALID : 0;
}

std::string FormatBdCntPropValue(int32_t categoryMask, float value)
{
    // A value without a word keeps seven significant digits: 0.123456789 becomes 0.1234568.
    return settingValueText(value, &EnumToStr_BdCnt, categoryMask);
}
