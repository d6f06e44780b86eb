#include "qorin_api/top_level_api/channels/ai_props/ai_filter_getters.h"

#include "qorin_api/top_level_api/PropertyXML/ai_property_names.h"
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

int32_t GetChannelPropAiHPFilterVal_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& pcItem,
                                        std::string& sval)
{
    QORIN_AI_TRACE(listD, 4, nBoardNo, nChannelNo, pcItem.c_str(), sval);
    return ai_filter_getters::highPassText(qorinTraceScope, nBoardNo, nChannelNo, channelpropai::aihpfilter_val,
                                           pcItem,
                                           &tagBOARD_AI_CHANNEL_PROP::hpfilter_val, false, sval);
}

int32_t GetChannelPropAiHPIIRFilterVal_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& pcItem,
                                           std::string& sval)
{
    QORIN_AI_TRACE(listB, 4, nBoardNo, nChannelNo, sval);
    return ai_filter_getters::highPassText(qorinTraceScope, nBoardNo, nChannelNo, channelpropai::aihpiirfilter_val,
                                           pcItem,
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
