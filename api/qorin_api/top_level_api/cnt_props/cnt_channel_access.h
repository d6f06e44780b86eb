#pragma once

// What the counter setters and getters share: the address check against the record's 16
// counter blocks, the stored settings, the change flag and each property's result codes.

#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/low_level_api/device_table.h"
#include "qorin_api/top_level_api/PropertyXML/prop_util.h"
#include "qorin_api/top_level_api/channel_prop_support/channel_mode_name.h"
#include "qorin_api/top_level_api/channel_prop_support/text_prop_frame.h"

#include <cstdint>

namespace cnt_channel_access {

inline int32_t checkAddress(int32_t nBoardNo, int32_t nChannelNo)
{
    return text_prop_frame::checkAddress(nBoardNo, nChannelNo, kCounterChannelBlocks - 1, ERR_CNT_CHANNEL_NOT_VALID);
}

// The address must have passed checkAddress.
inline BOARD_CNT_CHANNEL_PROP& storedChannel(int32_t nBoardNo, int32_t nChannelNo)
{
    return deviceRecord(nBoardNo)->m_counter_channels[static_cast<size_t>(nChannelNo)];
}

inline uint8_t& changeFlag(int32_t nBoardNo, int32_t nChannelNo)
{
    return deviceRecord(nBoardNo)->cntChanged[static_cast<size_t>(nChannelNo)];
}

// The board's property document; throws without the board manager, null for a board without
// a document.
inline Prop::Board* properties(int32_t nBoardNo)
{
    return QorinBoardMgr::instance()->getBoard(nBoardNo)->getProperties();
}

// The node of the channel's current mode, or of the channel itself.
inline Prop::Property* modeNode(int32_t nBoardNo, int32_t nChannelNo, const char* name)
{
    const char* mode = GetChannelModeName(deviceRecord(nBoardNo), nChannelNo, PropChannelCNT);
    return prop_util::getChannelModeProperty(properties(nBoardNo), nChannelNo, PropChannelCNT, mode, name);
}

inline Prop::Property* channelNode(int32_t nBoardNo, int32_t nChannelNo, const char* name)
{
    return prop_util::getChannelProperty(properties(nBoardNo), nChannelNo, PropChannelCNT, name);
}

// Item numbers of the counter properties in the result-code table (area 13).
enum CntItem : int32_t {
    kItemMode = 11,
    kItemThreshold = 12,
    kItemReTrigger = 13,
    kItemSourceA = 14,
    kItemInvertedA = 15,
    kItemFilterA = 16,
    kItemSourceZ = 17,
    kItemInvertedZ = 18,
    kItemFilterZ = 19,
    kItemCountDown = 20,
    kItemReset = 21,
    kItemSourceB = 22,
    kItemInvertedB = 23,
    kItemFilterB = 24,
    kItemRepeatLastValue = 25,
    kItemHPFilterA = 26,
    kItemThresholdA = 27,
    kItemReTriggerA = 28,
    kItemThresholdZ = 29,
    kItemReTriggerZ = 30,
    kItemHPFilterZ = 31,
    kItemThresholdB = 32,
    kItemReTriggerB = 33,
    kItemHPFilterB = 34,
    kItemEncoderMode = 35,
    kItemEncoderReset = 36,
    kItemModeSub = 37,
    kItemInputSub = 38,
    kItemUsed = 40,
    kItemSampleRateDivider = 41,
};

constexpr text_prop_frame::PropCodes codes(CntItem item)
{
    return text_prop_frame::propCodes(13, item);
}

} // namespace cnt_channel_access
