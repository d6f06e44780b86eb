#include "qorin_api/top_level_api/channels/cnt_props/bd_cnt_setters.h"

#include "qorin_api/top_level_api/channels/cnt_props/counter_setter_frame.h"

using namespace counter_setter_frame;

// Not rows: each level's setter moves the other level when the re-arm level is no longer below.
QN_COUNTER_LEVEL_SETTER(BdCnt, kBoardCounter, BdCntChnProp, Threshold, kThreshold, true)
QN_COUNTER_LEVEL_SETTER(BdCnt, kBoardCounter, BdCntChnProp, ReTrigger, kReTrigger, false)

// Not a row: selecting a mode loads its defaults.
int32_t SetChannelPropBdCntMode_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& value)
{
    return selectModeText(kBoardCounter, nBoardNo, nChannelNo, value, &SetChannelPropBdCntMode);
}

int32_t SetChannelPropBdCntMode(int32_t nBoardNo, int32_t nChannelNo, BOARD_CNT_CHANNEL_PROP BdCntChnProp)
{
    return selectMode(kBoardCounter, nBoardNo, nChannelNo, BdCntChnProp, &SetChannelPropBdCntDefault);
}

int32_t SetChannelPropBdCntDefault(int32_t nBoardNo, int32_t nChannelNo, BOARD_CNT_CHANNEL_PROP BdCntChnProp)
{
    QN_CHANNEL_PROP_TRACE(3, nBoardNo, nChannelNo,
                          ::uni::log::RecordItem {" BOARD_CNT_CHANNEL_PROP BdCntChnProp = {...},"});
    return loadModeDefaults(kBoardCounter, nBoardNo, nChannelNo, BdCntChnProp);
}
