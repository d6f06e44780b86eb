/*
 * Chains mode selection in three steps: the text setter passes the record setter to its frame, and
 * the record setter passes the defaults loader to its own.
 */
#include "qorin_api/top_level_api/channels/cnt_props/cnt_setters.h"

#include "qorin_api/top_level_api/channels/cnt_props/counter_setter_frame.h"

using namespace counter_setter_frame;

// Not a row: selecting a mode loads its defaults.
int32_t SetChannelPropCntMode_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& value)
{
    return selectModeText(kCounter, nBoardNo, nChannelNo, value, &SetChannelPropCntMode);
}

int32_t SetChannelPropCntMode(int32_t nBoardNo, int32_t nChannelNo, BOARD_CNT_CHANNEL_PROP CntChnProp)
{
    // The loader goes in as a callback and takes the whole record, because the new mode is read
    // from it.
    return selectMode(kCounter, nBoardNo, nChannelNo, CntChnProp, &SetChannelPropCntDefault);
}

int32_t SetChannelPropCntDefault(int32_t nBoardNo, int32_t nChannelNo, BOARD_CNT_CHANNEL_PROP CntChnProp)
{
    QN_CHANNEL_PROP_TRACE(3, nBoardNo, nChannelNo,
                          ::uni::log::RecordItem {" BOARD_CNT_CHANNEL_PROP CntChnProp = {...},"});
    return loadModeDefaults(kCounter, nBoardNo, nChannelNo, CntChnProp);
}
