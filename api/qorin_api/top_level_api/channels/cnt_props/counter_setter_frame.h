#pragma once

// The hand-written setters' steps of counters and board counters, written once for both
// kinds: the two coupled trigger levels and the mode, whose selection loads its defaults. The
// other properties are descriptor rows (counter_frame.h).

#include "qorin_api/top_level_api/PropertyXML/cnt_property_names.h"
#include "qorin_api/top_level_api/channels/cnt_props/cnt_channel_access.h"
#include "qorin_api/top_level_api/parameters/channel_prop_support/channel_prop_trace.h"

#include <cstdint>
#include <string>

namespace counter_setter_frame {

using cnt_channel_access::CntItem;
using cnt_channel_access::CounterKind;
using cnt_channel_access::CounterSetter;
using Record = BOARD_CNT_CHANNEL_PROP;

using namespace cnt_channel_access;

// A trigger level of the main input: its node in the current mode.
struct FloatMember {
    float Record::*field;
    const char* element;
    CntItem item;
    bool roundDown;
};

inline constexpr FloatMember kThreshold {&Record::Threshold, cntelement::Threshold, kItemThreshold, false};
inline constexpr FloatMember kReTrigger {&Record::ReTrigger, cntelement::ReTrigger, kItemReTrigger, false};

// The node of a property, logging "Mode not found" when the document lacks it.
const Prop::Property* nodeOf(const CounterKind& k, int32_t nBoardNo, int32_t nChannelNo, const char* element,
                             bool ofChannel);
bool listed(const Prop::Property& node, int32_t value);
// ClampToProgLimits against limits (the node, or its copy with other limits), else the value
// rounded up (roundDown: down) to an element of the node: the raw result of the two.
int limitValue(uint8_t& changed, float& field, bool roundDown, const Prop::Property& limits,
               const Prop::Property& node, float value);
// A trigger level, then the other level moved when the re-arm level is no longer below.
int32_t setCoupledLevel(const CounterKind& k, bool threshold, int32_t nBoardNo, int32_t nChannelNo, float value);

// The levels' handler step: the text read as a number (any word, or a number in the unit of
// the mode's node), then the setter called.
int32_t setFloatText(const CounterKind& k, const FloatMember& m, int32_t nBoardNo, int32_t nChannelNo,
                     const std::string& text, CounterSetter setter);

// Mode selection: the mode's defaults loaded by loadDefaults (which opens its own trace and
// calls loadModeDefaults). ERROR_CNT_MODE_NOT_VALID for a mode the channel does not have, the
// address check's answer, else 0; the current mode too reloads its defaults.
int32_t selectMode(const CounterKind& k, int32_t nBoardNo, int32_t nChannelNo, const Record& requested,
                   CounterSetter loadDefaults);
int32_t selectModeText(const CounterKind& k, int32_t nBoardNo, int32_t nChannelNo, const std::string& text,
                       CounterSetter setMode);
// Stores the record's mode and loads every listed setting from that mode's defaults (a setting
// the mode lacks becomes PARAM_NOT_USED), then "Mode_Sub" and "Source_Sub" from the channel's.
// Used, UsedSub, HPFilter B and Z keep their values. -1 for a mode the channel does not have.
int32_t loadModeDefaults(const CounterKind& k, int32_t nBoardNo, int32_t nChannelNo, const Record& requested);

} // namespace counter_setter_frame

// The two trigger levels: the setter couples them, the handler reads a number.
#define QN_COUNTER_LEVEL_SETTER(prefix, kind, traceRecord, name, member, isThreshold)                                  \
    int32_t SetChannelProp##prefix##name(int32_t nBoardNo, int32_t nChannelNo, BOARD_CNT_CHANNEL_PROP traceRecord)     \
    {                                                                                                                  \
        QN_CHANNEL_PROP_TRACE(3, nBoardNo, nChannelNo,                                                                 \
                              ::uni::log::RecordItem {" BOARD_CNT_CHANNEL_PROP " #traceRecord " = {...},"});           \
        return counter_setter_frame::setCoupledLevel(kind, isThreshold, nBoardNo, nChannelNo,                          \
                                                     traceRecord.*counter_setter_frame::member.field);                 \
    }                                                                                                                  \
    int32_t SetChannelProp##prefix##name##_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& value)         \
    {                                                                                                                  \
        return counter_setter_frame::setFloatText(kind, counter_setter_frame::member, nBoardNo, nChannelNo, value,     \
                                                  &SetChannelProp##prefix##name);                                      \
    }
