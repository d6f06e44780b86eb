#pragma once

// The text setters of counters and board counters, written once for both kinds: each
// property's member (field, dictionary category, document node, result item and the checks
// its handler and setter make) and the steps from text to stored value. The modules' named
// setters are generated from these with QN_COUNTER_SETTER.

#include "qorin_api/top_level_api/parameters/channel_prop_support/channel_prop_trace.h"
#include "qorin_api/top_level_api/channels/cnt_props/cnt_channel_access.h"

#include <cstdint>
#include <string>

namespace counter_setter_frame {

using cnt_channel_access::CntItem;
using cnt_channel_access::CounterKind;
using cnt_channel_access::CounterSetter;
using Record = BOARD_CNT_CHANNEL_PROP;

// An enumerated property: where its node lives and which checks its handler and setter make.
struct EnumMember {
    int32_t Record::*field;
    uint32_t category;
    const char* element;
    CntItem item;
    bool ofChannel;     // the channel's node, not the current mode's
    bool handlerMarker; // the handler answers NOT_USED for a field holding the marker
    bool setterMarker;  // so does the setter
    bool sameShortcut;  // the setter answers 0 for the stored value before any lookup
};

using namespace cnt_channel_access;

inline constexpr EnumMember kSourceA {&Record::Source_A, 2, "Source_A", kItemSourceA, false, true, true, false};
inline constexpr EnumMember kInvertedA {&Record::Inverted_A, 3, "Inverted_A", kItemInvertedA, false, true, true, true};
inline constexpr EnumMember kSourceB {&Record::Source_B, 2, "Source_B", kItemSourceB, false, true, true, true};
inline constexpr EnumMember kInvertedB {&Record::Inverted_B, 3, "Inverted_B", kItemInvertedB, false, true, true, true};
inline constexpr EnumMember kSourceZ {&Record::Source_Z, 2, "Source_Z", kItemSourceZ, false, true, true, true};
inline constexpr EnumMember kInvertedZ {&Record::Inverted_Z, 3, "Inverted_Z", kItemInvertedZ, false, true, true, true};
inline constexpr EnumMember kCountDown {&Record::CountDown, 6, "CountDown", kItemCountDown, false, true, false, false};
inline constexpr EnumMember kReset {&Record::Reset, 7, "Reset", kItemReset, false, true, true, false};
inline constexpr EnumMember kRepeatLastValue {&Record::RepeatLastValue, 16, "RepeatLastValue", kItemRepeatLastValue,
                                              false, true, true, true};
inline constexpr EnumMember kEncoderMode {&Record::EncoderMode, 17, "EncoderMode", kItemEncoderMode,
                                          false, false, true, true};
inline constexpr EnumMember kEncoderReset {&Record::EncoderReset, 18, "EncoderReset", kItemEncoderReset,
                                           false, false, true, true};
inline constexpr EnumMember kModeSub {&Record::Mode_Sub, 19, "Mode_Sub", kItemModeSub, true, false, true, false};
inline constexpr EnumMember kInputSub {&Record::Source_Sub, 20, "Source_Sub", kItemInputSub, true, false, true, false};
// "UsedSub" answers the codes of "Used".
inline constexpr EnumMember kUsed {&Record::used, 22, "Used", kItemUsed, true, true, true, false};
inline constexpr EnumMember kUsedSub {&Record::subCounterUsed, 22, "UsedSub", kItemUsed, true, true, true, false};

// A float property: its node in the current mode; the high-pass filter rounds down to an
// element.
struct FloatMember {
    float Record::*field;
    const char* element;
    CntItem item;
    bool roundDown;
};

inline constexpr FloatMember kFilterA {&Record::Filter_A, "Filter_A", kItemFilterA, false};
inline constexpr FloatMember kFilterB {&Record::Filter_B, "Filter_B", kItemFilterB, false};
inline constexpr FloatMember kFilterZ {&Record::Filter_Z, "Filter_Z", kItemFilterZ, false};
inline constexpr FloatMember kHPFilterA {&Record::HPFilter_Val_A, "HPFilter_Val_A", kItemHPFilterA, true};
inline constexpr FloatMember kThreshold {&Record::Threshold, "Threshold", kItemThreshold, false};
inline constexpr FloatMember kReTrigger {&Record::ReTrigger, "ReTrigger", kItemReTrigger, false};

// The node of a property, logging "Mode not found" when the document lacks it.
const Prop::Property* nodeOf(const CounterKind& k, int32_t nBoardNo, int32_t nChannelNo, const char* element,
                             bool ofChannel);
bool listed(const Prop::Property& node, int32_t value);
// Stores a changed value and marks the channel.
void store(const CounterKind& k, int32_t nBoardNo, int32_t nChannelNo, int32_t& field, int32_t value);

// The setters' steps: an element of the property's node is stored.
int32_t setEnum(const CounterKind& k, const EnumMember& m, int32_t nBoardNo, int32_t nChannelNo, int32_t value);
// "Used" and "UsedSub": a change waits until the board stops acquiring.
int32_t setUsedFlag(const CounterKind& k, const EnumMember& m, int32_t nBoardNo, int32_t nChannelNo, int32_t value);
// A number clamped to "ProgMin"/"ProgMax", else rounded to an element.
int32_t setFloat(const CounterKind& k, const FloatMember& m, int32_t nBoardNo, int32_t nChannelNo, float value);
// A trigger level, then the other level moved when the re-arm level is no longer below.
int32_t setCoupledLevel(const CounterKind& k, bool threshold, int32_t nBoardNo, int32_t nChannelNo, float value);

// The handlers' steps: the text read through the kind's dictionary, then the setter called.
int32_t setEnumText(const CounterKind& k, const EnumMember& m, int32_t nBoardNo, int32_t nChannelNo,
                    const std::string& text, CounterSetter setter);
int32_t setFloatText(const CounterKind& k, const FloatMember& m, int32_t nBoardNo, int32_t nChannelNo,
                     const std::string& text, CounterSetter setter);
// A level or filter the defaults give, which a client cannot set: the text is checked, then
// ERR_FUNCTION_NOT_IMPLEMENTED.
int32_t notSettable(const CounterKind& k, float Record::*field, CntItem item, int32_t nBoardNo, int32_t nChannelNo,
                    const std::string& text);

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

// SetChannelProp<prefix><name> (the setter, its trace naming the record `traceRecord`) and its
// text handler SetChannelProp<prefix><name>_Str.
#define QN_COUNTER_SETTER(prefix, kind, traceRecord, name, member, store, storeText)                                   \
    int32_t SetChannelProp##prefix##name(int32_t nBoardNo, int32_t nChannelNo, BOARD_CNT_CHANNEL_PROP traceRecord)     \
    {                                                                                                                  \
        QN_CHANNEL_PROP_TRACE(3, nBoardNo, nChannelNo,                                                                 \
                              ::uni::log::RecordItem {" BOARD_CNT_CHANNEL_PROP " #traceRecord " = {...},"});           \
        return counter_setter_frame::store(kind, counter_setter_frame::member, nBoardNo, nChannelNo,                   \
                                           traceRecord.*counter_setter_frame::member.field);                           \
    }                                                                                                                  \
    int32_t SetChannelProp##prefix##name##_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& value)         \
    {                                                                                                                  \
        return counter_setter_frame::storeText(kind, counter_setter_frame::member, nBoardNo, nChannelNo, value,        \
                                               &SetChannelProp##prefix##name);                                         \
    }

#define QN_COUNTER_NOT_SETTABLE(prefix, kind, name, field, item)                                                       \
    int32_t SetChannelProp##prefix##name##_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& value)         \
    {                                                                                                                  \
        return counter_setter_frame::notSettable(kind, &BOARD_CNT_CHANNEL_PROP::field, cnt_channel_access::item,       \
                                                 nBoardNo, nChannelNo, value);                                         \
    }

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
