/*
 * Defines the two constant tables through which the shared counter code reaches what differs
 * between counters and board counters: record fields, error codes, word conversion and level
 * setters. The accessors index the board record without a check, so the address must be checked
 * before they are called.
 */
#include "qorin_api/top_level_api/channels/cnt_props/cnt_channel_access.h"

#include "qorin_api/top_level_api/PropertyXML/board_cnt_enum_table.h"
#include "qorin_api/top_level_api/PropertyXML/cnt_enum_table.h"
#include "qorin_api/top_level_api/channels/cnt_props/bd_cnt_getters.h"
#include "qorin_api/top_level_api/channels/cnt_props/bd_cnt_setters.h"
#include "qorin_api/top_level_api/channels/cnt_props/cnt_setters.h"
#include "qorin_api/top_level_api/updaters/param_update_channels/cnt_trigger_levels.h"

namespace cnt_channel_access {

namespace {

BOARD_CNT_CHANNEL_PROP& counterSettings(QorinDeviceRecord& record, int32_t channel)
{
    return record.m_counter_channels[static_cast<size_t>(channel)];
}

uint8_t& counterChanged(QorinDeviceRecord& record, int32_t channel)
{
    return record.cntChanged[static_cast<size_t>(channel)];
}

BOARD_CNT_CHANNEL_PROP& boardCounterSettings(QorinDeviceRecord& record, int32_t channel)
{
    return record.m_board_counters[static_cast<size_t>(channel)];
}

uint8_t& boardCounterChanged(QorinDeviceRecord& record, int32_t channel)
{
    return record.boardCntChanged[static_cast<size_t>(channel)];
}

} // namespace

// Values are matched to fields by position. The two level setters at the end share a signature, so
// swapping them would still compile. The true makes level limits go through CopyWithAIRangeLimits.
const CounterKind kCounter {
    kCounterChannelBlocks - 1, ERR_CNT_CHANNEL_NOT_VALID, 13, PropChannelCNT, &counterSettings, &counterChanged,
    &StrToEnum_Cnt, &EnumToStr_Cnt, &FormatCntPropValue, true, &SetChannelPropCntThreshold,
    &SetChannelPropCntReTrigger,
};

// Channel 0 is the only one, and level limits come straight from the mode's node.
const CounterKind kBoardCounter {
    0, ERR_BOARDCNT_CHANNEL_NOT_VALID, 16, PropChannelBoardCNT, &boardCounterSettings, &boardCounterChanged,
    &StrToEnum_BdCnt, &EnumToStr_BdCnt, &FormatBdCntPropValue, false, &SetChannelPropBdCntThreshold,
    &SetChannelPropBdCntReTrigger,
};

} // namespace cnt_channel_access
