#pragma once

// What the setters and getters of counters and board counters share. The two channel types
// keep the same record and properties; they differ in the record's blocks they address, the
// document's channel type, the dictionary and the result-code area: a CounterKind holds these.

#include "qorin_api/low_level_api/device_table.h"
#include "qorin_api/model/property_tree/prop_util.h"
#include "qorin_api/top_level_api/parameters/channel_prop_support/channel_mode_name.h"
#include "qorin_api/top_level_api/parameters/channel_prop_support/text_prop_frame.h"
#include "qorin_api/top_level_api/parameters/param_text/prop_call.h"

#include <cstdint>
#include <string>

namespace cnt_channel_access {

using CounterSetter = int32_t (*)(int32_t nBoardNo, int32_t nChannelNo, BOARD_CNT_CHANNEL_PROP settings);

struct CounterKind {
    int32_t lastChannel;     // the highest channel the handlers serve
    int32_t channelNotValid; // the answer for any other
    int32_t codeArea;        // of the per-property result codes
    PropChannelType channelType; // in the board's property document
    BOARD_CNT_CHANNEL_PROP& (*settings)(QorinDeviceRecord& record, int32_t channel);
    uint8_t& (*changed)(QorinDeviceRecord& record, int32_t channel);
    text_prop_frame::WordToCode toCode;
    const char* (*toWord)(int32_t code, int32_t categoryMask);
    std::string (*format)(int32_t categoryMask, float value);
    // Limits of the trigger levels may name the AI range ("AI_Range").
    bool aiRangeLimits;
    // The two trigger-level setters, which move each other's level.
    CounterSetter setThreshold;
    CounterSetter setReTrigger;
};

extern const CounterKind kCounter;      // "BoardId{}/CNT{}", channels 0 .. 15
extern const CounterKind kBoardCounter; // "BoardId{}/BoardCNT{}", channel 0 only

inline int32_t checkAddress(const CounterKind& kind, int32_t nBoardNo, int32_t nChannelNo)
{
    return text_prop_frame::checkAddress(nBoardNo, nChannelNo, kind.lastChannel, kind.channelNotValid);
}

// The address must have passed checkAddress.
inline BOARD_CNT_CHANNEL_PROP& storedChannel(const CounterKind& kind, int32_t nBoardNo, int32_t nChannelNo)
{
    return kind.settings(*deviceRecord(nBoardNo), nChannelNo);
}

inline uint8_t& changeFlag(const CounterKind& kind, int32_t nBoardNo, int32_t nChannelNo)
{
    return kind.changed(*deviceRecord(nBoardNo), nChannelNo);
}

// The board's property document; throws without the board manager, null for a board without
// a document.
inline Prop::Board* properties(int32_t nBoardNo)
{
    return PropCall(nBoardNo).document();
}

// The node of the channel's current mode, or of the channel itself.
inline Prop::Property* modeNode(const CounterKind& kind, int32_t nBoardNo, int32_t nChannelNo, const char* name)
{
    const char* mode = GetChannelModeName(deviceRecord(nBoardNo), nChannelNo, kind.channelType);
    return prop_util::getChannelModeProperty(properties(nBoardNo), nChannelNo, kind.channelType, mode, name);
}

inline Prop::Property* channelNode(const CounterKind& kind, int32_t nBoardNo, int32_t nChannelNo, const char* name)
{
    return prop_util::getChannelProperty(properties(nBoardNo), nChannelNo, kind.channelType, name);
}

// Item numbers of the counter properties in the result-code tables (areas 13 and 16).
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

constexpr text_prop_frame::PropCodes codes(const CounterKind& kind, CntItem item)
{
    return text_prop_frame::propCodes(kind.codeArea, item);
}

} // namespace cnt_channel_access
