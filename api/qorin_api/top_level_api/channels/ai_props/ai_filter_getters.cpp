#include "qorin_api/top_level_api/channels/ai_props/ai_filter_getters.h"

#include "qorin_api/top_level_api/channels/ai_props/ai_channel_access.h"
#include "qorin_api/top_level_api/channels/ai_props/ai_getter_rules.h"
#include "qorin_api/top_level_api/channels/ai_props/ai_trace_items.h"

namespace ai_filter_getters {

using Channel = tagBOARD_AI_CHANNEL_PROP;

constexpr uint32_t kNotUsed = 0x7ffffc00u;
constexpr uint32_t kOff = 0x7ffff200u;

constexpr int32_t kHertz = 0x40000; // "Hz"

// A high-pass frequency in hertz; its markers (the not-used one, and Off where it counts) read
// as their words whatever the item.
int32_t highPassText(uni::log::TraceScopeBase& scope, int32_t nBoardNo, int32_t nChannelNo, const char* name,
                     const std::string& pcItem, float Channel::*member, bool offIsWord, std::string& sval)
{
    if (const int32_t refused = ai_channel_access::checkAddress(nBoardNo, nChannelNo); refused != 0)
        return refused;
    const float value = ai_channel_access::storedChannel(nBoardNo, nChannelNo).*member;
    if (ai_getter_rules::holdsMarker(value, kNotUsed) || (offIsWord && ai_getter_rules::holdsMarker(value, kOff)) ||
        ai_getter_rules::isPropertyItself(pcItem.c_str(), name)) {
        sval = ai_getter_rules::numberText(value);
        return 0;
    }
    return ai_getter_rules::unitRequest(scope, name, pcItem.c_str(), Scalar {value, kHertz}, sval);
}

// A FIR stage's setting, element `stage` of the member.
template <class T, size_t N>
int32_t firStageText(int32_t nBoardNo, int32_t nChannelNo, const std::string& pcItem, const char* name,
                     std::array<T, N> Channel::*member, size_t stage, std::string& sval)
{
    if (const int32_t refused = ai_channel_access::checkAddress(nBoardNo, nChannelNo); refused != 0)
        return refused;
    const T& value = (ai_channel_access::storedChannel(nBoardNo, nChannelNo).*member)[stage];
    return getChannelPropGeneric(pcItem.c_str(), sval, name, &value);
}

int32_t firLengthText(int32_t nBoardNo, int32_t nChannelNo, const std::string& pcItem, std::string& sval)
{
    if (const int32_t refused = ai_channel_access::checkAddress(nBoardNo, nChannelNo); refused != 0)
        return refused;
    return getChannelPropGeneric(pcItem.c_str(), sval, "firfilter_length",
                                 &ai_channel_access::storedChannel(nBoardNo, nChannelNo).firfilter_length);
}

// The stored value as float; notUsed when it holds the not-used marker.
int32_t genericText(uni::log::TraceScopeBase& scope, const char* pcItem, std::string& sval, const char* name,
                    float value, bool notUsed)
{
    if (notUsed || ai_getter_rules::isPropertyItself(pcItem, name)) {
        sval = ai_getter_rules::numberText(value);
        return 0;
    }
    return ai_getter_rules::unitRequest(scope, name, pcItem, Scalar {value, kHertz}, sval);
}

} // namespace ai_filter_getters

#define QN_FIR_STAGE_GETTER(getter, name, member, stage)                                                  \
    int32_t getter(int32_t nBoardNo, int32_t nChannelNo, const std::string& pcItem, std::string& sval)    \
    {                                                                                                     \
        QORIN_AI_TRACE(listD, 4, nBoardNo, nChannelNo, pcItem.c_str(), sval);                             \
        return ai_filter_getters::firStageText(nBoardNo, nChannelNo, pcItem, name,                        \
                                               &tagBOARD_AI_CHANNEL_PROP::member, stage, sval);           \
    }

QN_AI_NUMBER_GETTER(GetChannelPropAiLPFilterVal_Str, lpfilter_val)
QN_AI_NUMBER_GETTER(GetChannelPropAiLPFilterOrder_Str, lpfilter_order)
QN_AI_NUMBER_GETTER(GetChannelPropAiHPFilterOrder_Str, hpfilter_order)
QN_AI_NUMBER_GETTER(GetChannelPropAiIIRFilterVal_Str, iirfilter_val)
QN_AI_NUMBER_GETTER(GetChannelPropAiIIRFilterOrder_Str, iirfilter_order)
QN_AI_NUMBER_GETTER(GetChannelPropAiIIRFilterDelay_Str, iirfilter_delay)
QN_AI_NUMBER_GETTER(GetChannelPropAiHPIIRFilterOrder_Str, hpiirfilter_order)
QN_AI_NUMBER_GETTER(GetChannelPropAiFIRDelay_Str, firfilter_delay)
QN_AI_NUMBER_GETTER(GetChannelPropAiFIRPassFreq_Str, firfilter_passfreq)

QN_FIR_STAGE_GETTER(GetChannelPropAiFIRLowCutOffFreq_0_Str, "firfilter_lowcutofffreq_0", firfilter_lowcutofffreq, 0)
QN_FIR_STAGE_GETTER(GetChannelPropAiFIRHighCutOffFreq_0_Str, "firfilter_highcutofffreq_0", firfilter_highcutofffreq, 0)
QN_FIR_STAGE_GETTER(GetChannelPropAiFIRLowCutOffFreq_1_Str, "firfilter_lowcutofffreq_1", firfilter_lowcutofffreq, 1)
QN_FIR_STAGE_GETTER(GetChannelPropAiFIRHighCutOffFreq_1_Str, "firfilter_highcutofffreq_1", firfilter_highcutofffreq, 1)
QN_FIR_STAGE_GETTER(GetChannelPropAiFIRLowCutOffFreq_2_Str, "firfilter_lowcutofffreq_2", firfilter_lowcutofffreq, 2)
QN_FIR_STAGE_GETTER(GetChannelPropAiFIRHighCutOffFreq_2_Str, "firfilter_highcutofffreq_2", firfilter_highcutofffreq, 2)
QN_FIR_STAGE_GETTER(GetChannelPropAiFIRSkipper_0_Str, "firfilter_skipper_0", firfilter_skipper, 0)
QN_FIR_STAGE_GETTER(GetChannelPropAiFIRSkipper_1_Str, "firfilter_skipper_1", firfilter_skipper, 1)
QN_FIR_STAGE_GETTER(GetChannelPropAiFIRSkipper_2_Str, "firfilter_skipper_2", firfilter_skipper, 2)

#undef QN_FIR_STAGE_GETTER

int32_t GetChannelPropAiFIRTapsLength_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& pcItem,
                                          std::string& sval)
{
    QORIN_AI_TRACE(listD, 4, nBoardNo, nChannelNo, pcItem.c_str(), sval);
    return ai_filter_getters::firLengthText(nBoardNo, nChannelNo, pcItem, sval);
}

int32_t GetChannelPropAiHPFilterVal_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& pcItem,
                                        std::string& sval)
{
    QORIN_AI_TRACE(listD, 4, nBoardNo, nChannelNo, pcItem.c_str(), sval);
    return ai_filter_getters::highPassText(qorinTraceScope, nBoardNo, nChannelNo, "hpfilter_val", pcItem,
                                           &tagBOARD_AI_CHANNEL_PROP::hpfilter_val, false, sval);
}

int32_t GetChannelPropAiHPIIRFilterVal_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& pcItem,
                                           std::string& sval)
{
    QORIN_AI_TRACE(listB, 4, nBoardNo, nChannelNo, sval);
    return ai_filter_getters::highPassText(qorinTraceScope, nBoardNo, nChannelNo, "hpiirfilter_val", pcItem,
                                           &tagBOARD_AI_CHANNEL_PROP::hpiirfilter_val, true, sval);
}

int32_t getChannelPropGeneric(const char* pcItem, std::string& sval, const char* name, const float* value)
{
    QORIN_TRACE_ITEMS(4, ai_trace::item(pcItem), ai_trace::sval(sval));
    return ai_filter_getters::genericText(qorinTraceScope, pcItem, sval, name, *value,
                                          ai_getter_rules::holdsMarker(*value, ai_filter_getters::kNotUsed));
}

int32_t getChannelPropGeneric(const char* pcItem, std::string& sval, const char* name, const uint32_t* value)
{
    QORIN_TRACE_ITEMS(4, ai_trace::item(pcItem), ai_trace::sval(sval));
    return ai_filter_getters::genericText(qorinTraceScope, pcItem, sval, name, static_cast<float>(*value),
                                          *value == ai_filter_getters::kNotUsed);
}
