#include "qorin_api/top_level_api/channels/ai_props/ai_sensor_getters.h"

#include "qorin_api/model/property_tree/prop_util.h"
#include "qorin_api/top_level_api/PropertyXML/ai_property_names.h"
#include "qorin_api/top_level_api/channels/ai_props/ai_frame.h"
#include "qorin_api/top_level_api/channels/ai_props/ai_getter_rules.h"
#include "qorin_api/top_level_api/channels/ai_props/ai_trace_items.h"

namespace ai_sensor_getters {

constexpr uint32_t kNotUsed = 0x7ffffc00u;
constexpr int32_t kMilliVoltPerVolt = 0x50000;
constexpr int32_t kOhm = 0x30000;

// The channel's range property of the range unit's kind in its current mode: whether it names
// its unit.
bool rangePropertyHasUnit(int32_t nBoardNo, int32_t nChannelNo, int32_t rangeUnit)
{
    const AiCall call(nBoardNo, nChannelNo);
    const char* mode = call.modeName();
    const Prop::Property range = prop_util::getChannelModePropertyWithUnit(
        call.document(), nChannelNo, PropChannelAI, mode != nullptr ? mode : "", channelpropai::airange, rangeUnit);
    return prop_util::getAttribute(&range, "Unit") != nullptr;
}

} // namespace ai_sensor_getters

int32_t GetChannelPropAiShuntTarget_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval)
{
    QORIN_AI_TRACE(listB, 4, nBoardNo, nChannelNo, sval);
    if (const int32_t refused = ai_channel_access::checkAddress(nBoardNo, nChannelNo); refused != 0)
        return refused;
    const Scalar& target = ai_channel_access::storedChannel(nBoardNo, nChannelNo).ShuntTarget;
    sval = target.unit == ai_sensor_getters::kMilliVoltPerVolt ? target.toString()
                                                               : ai_getter_rules::numberText(target.value);
    return 0;
}

int32_t GetChannelPropAiInputOffset_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval)
{
    QORIN_AI_TRACE(listB, 4, nBoardNo, nChannelNo, sval);
    if (const int32_t refused = ai_channel_access::checkAddress(nBoardNo, nChannelNo); refused != 0)
        return refused;
    const tagBOARD_AI_CHANNEL_PROP& stored = ai_channel_access::storedChannel(nBoardNo, nChannelNo);
    const std::string unitText = unitName(static_cast<int32_t>(stored.rangeunit));
    const auto rangeUnit = static_cast<int32_t>(stored.rangeunit);
    if (!ai_sensor_getters::rangePropertyHasUnit(nBoardNo, nChannelNo, rangeUnit))
        return ERR_INTERNAL_ERROR;
    if (isSpecialValue(stored.inputoffset)) {
        sval = ai_getter_rules::numberText(stored.inputoffset);
        return 0;
    }
    const Scalar inRangeUnit = Scalar {stored.inputoffset, rangeUnit & UNIT_KIND_MASK}.convertTo(rangeUnit);
    sval = ai_getter_rules::numberText(inRangeUnit.value) + " " + unitText;
    return 0;
}

int32_t GetChannelPropAiExcitation_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& pcItem,
                                       std::string& sval)
{
    QORIN_AI_TRACE(listD, 4, nBoardNo, nChannelNo, pcItem.c_str(), sval);
    if (const int32_t refused = ai_channel_access::checkAddress(nBoardNo, nChannelNo); refused != 0)
        return refused;
    const tagBOARD_AI_CHANNEL_PROP& stored = ai_channel_access::storedChannel(nBoardNo, nChannelNo);
    const std::string unitText = unitName(static_cast<int32_t>(stored.ExcitationUnit));
    const float excitation = stored.Excitation;
    if (ai_getter_rules::holdsMarker(excitation, ai_sensor_getters::kNotUsed)) {
        sval = ai_getter_rules::numberText(excitation);
        return 0;
    }
    if (ai_getter_rules::isPropertyItself(pcItem.c_str(), channelpropai::aiexcitation)) {
        sval = ai_getter_rules::numberText(excitation) + " " + unitText;
        return 0;
    }
    return ai_getter_rules::unitRequest(qorinTraceScope, channelpropai::aiexcitation, pcItem.c_str(),
                                        Scalar {excitation, unitCodeFromName(unitText)}, sval);
}

int32_t GetChannelPropAiBridgeResistance_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& pcItem,
                                             std::string& sval)
{
    QORIN_AI_TRACE(listD, 4, nBoardNo, nChannelNo, pcItem.c_str(), sval);
    if (const int32_t refused = ai_channel_access::checkAddress(nBoardNo, nChannelNo); refused != 0)
        return refused;
    const float ohms = ai_channel_access::storedChannel(nBoardNo, nChannelNo).bridgeres;
    if (ai_getter_rules::isPropertyItself(pcItem.c_str(), channelpropai::aibridgeres)) {
        sval = ai_getter_rules::numberText(ohms);
        return 0;
    }
    return ai_getter_rules::unitRequest(qorinTraceScope, channelpropai::aibridgeres, pcItem.c_str(),
                                        Scalar {ohms, ai_sensor_getters::kOhm}, sval);
}
