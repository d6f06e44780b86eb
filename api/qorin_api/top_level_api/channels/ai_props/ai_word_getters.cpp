/*
 * Generates the string getters of the analog channels' enumerated and unit settings out of three
 * macros, so a setting takes one row instead of a hand-written function. An expanded getter opens
 * a trace scope and hands the board, the channel, a pointer to the setting's member and the
 * caller's string to ai_channel_access, whose result code it returns unchanged. Range checks and
 * the lookup of the name therefore sit behind that one call, and no state is kept here. The macros
 * are undefined at the end, so they cannot leak into code that follows.
 */
#include "qorin_api/top_level_api/channels/ai_props/ai_word_getters.h"

#include "qorin_api/top_level_api/channels/ai_props/ai_channel_access.h"
#include "qorin_api/top_level_api/channels/ai_props/ai_trace_items.h"
#include "qorin_api/top_level_api/channels/ai_props/ai_word_kinds.h"

namespace ai_word_getters {
using namespace ai_word_kinds;
} // namespace ai_word_getters

// Each getter opens its own trace scope, so that a trace names it.
#define QN_WORD_GETTER(getter, member, kind)                                                            \
    int32_t getter(int32_t nBoardNo, int32_t nChannelNo, std::string& sval)                             \
    {                                                                                                   \
        QORIN_AI_TRACE(listB, 4, nBoardNo, nChannelNo, sval);                                           \
        return ai_channel_access::getWordText(nBoardNo, nChannelNo, &tagBOARD_AI_CHANNEL_PROP::member,  \
                                              ai_word_getters::kind, sval);                             \
    }
// Same lookup as the plain form; pcItem goes into the trace and has no influence on the answer.
// The signature differs because these getters are called with the property name, so a row moved
// between the two macros no longer matches its declaration in the header.
#define QN_ITEM_WORD_GETTER(getter, member, kind)                                                       \
    int32_t getter(int32_t nBoardNo, int32_t nChannelNo, const std::string& pcItem, std::string& sval)  \
    {                                                                                                   \
        QORIN_AI_TRACE(listD, 4, nBoardNo, nChannelNo, pcItem.c_str(), sval);                           \
        return ai_channel_access::getWordText(nBoardNo, nChannelNo, &tagBOARD_AI_CHANNEL_PROP::member,  \
                                              ai_word_getters::kind, sval);                             \
    }
// Units go through getUnitText, which takes no kind, so a row names the getter and the member
// alone.
#define QN_UNIT_GETTER(getter, member)                                                                  \
    int32_t getter(int32_t nBoardNo, int32_t nChannelNo, std::string& sval)                             \
    {                                                                                                   \
        QORIN_AI_TRACE(listB, 4, nBoardNo, nChannelNo, sval);                                           \
        return ai_channel_access::getUnitText(nBoardNo, nChannelNo, &tagBOARD_AI_CHANNEL_PROP::member, sval); \
    }

// The first argument must repeat a name declared in the header, the second a member of
// tagBOARD_AI_CHANNEL_PROP, the third a constant of ai_word_kinds. The kind is looked up through
// ai_word_getters, which keeps those short names out of the global namespace. A wrong kind still
// compiles, since the kinds are all plain int32_t.
QN_WORD_GETTER(GetChannelPropAiUsed_Str, Used, kSwitch)
QN_WORD_GETTER(GetChannelPropAiMode_Str, Mode, kMode)
QN_UNIT_GETTER(GetChannelPropAiRangeUnit_Str, rangeunit)
QN_WORD_GETTER(GetChannelPropAiLPFilterType_Str, lpfilter_type, kLPFilterType)
QN_WORD_GETTER(GetChannelPropAiHPFilterType_Str, hpfilter_type, kHPFilterType)
QN_WORD_GETTER(GetChannelPropAiIIRFilterType_Str, iirfilter_type, kIIRFilterType)
QN_WORD_GETTER(GetChannelPropAiHPIIRFilterType_Str, hpiirfilter_type, kHPIIRFilterType)
QN_UNIT_GETTER(GetChannelPropAiExcitationUnit_Str, ExcitationUnit)
QN_WORD_GETTER(GetChannelPropAiShuntType_Str, shunttype, kShuntType)
QN_WORD_GETTER(GetChannelPropAiSensorType_Str, SensorType, kSensorType)
QN_WORD_GETTER(GetChannelPropAiLinearisationTable_Str, LinearisationTable, kLinearisationTable)
QN_WORD_GETTER(GetChannelPropAiInputImpedance_Str, inputimpedance, kInputImpedance)
QN_WORD_GETTER(GetChannelPropAiZeroPaddingMode_Str, zeropaddingmode, kInputType) // its setter's words
QN_WORD_GETTER(GetChannelPropAiUpsampling_Str, upsampling, kNoKind)
QN_WORD_GETTER(GetChannelPropAutoRanging_Str, AutoRanging, kSwitch)

QN_WORD_GETTER(GetChannelPropAoOutputMode_Str, OutputMode, kOutputMode)
QN_WORD_GETTER(GetChannelPropAoSourceChannel_A_Str, sourcechannel_a, kSourceChannel)
QN_WORD_GETTER(GetChannelPropAoSourceChannel_B_Str, sourcechannel_b, kSourceChannel)
QN_WORD_GETTER(GetChannelPropAoMathOperation_Str, MathOperation, kMathOperation)
QN_WORD_GETTER(GetChannelPropAoOutputValueType_Str, OutputValueType, kOutputValueType)
QN_WORD_GETTER(GetChannelPropAoOutputValueWindowType_Str, OutputValueWindowType, kOutputValueWindowType)
QN_WORD_GETTER(GetChannelPropAoDirection_Str, Direction, kDirection)
QN_WORD_GETTER(GetChannelPropAoWaveform_Str, WaveForm, kWaveForm)

QN_ITEM_WORD_GETTER(GetChannelPropAiIIRFilterDelayCompensation_Str, iirfilterdelaycompensationenabled, kSwitch)
QN_ITEM_WORD_GETTER(GetChannelPropAiFIRAdvAntiAliasing_Str, firfilter_advantialiasing, kFIRAdvAntiAliasing)
QN_ITEM_WORD_GETTER(GetChannelPropAiFIRDelayCompensation_Str, firfilter_delaycompensation, kSwitch)
QN_ITEM_WORD_GETTER(GetChannelPropAiFIRType_Str, firfilter_type, kFIRType)
QN_ITEM_WORD_GETTER(GetChannelPropAiFIRWindow_Str, firfilter_window, kFIRWindow)

#undef QN_WORD_GETTER
#undef QN_ITEM_WORD_GETTER
#undef QN_UNIT_GETTER
