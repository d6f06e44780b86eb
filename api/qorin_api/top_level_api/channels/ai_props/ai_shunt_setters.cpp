#include "qorin_api/top_level_api/channels/ai_props/ai_shunt_setters.h"

#include "qorin_api/log/logging_to_uni.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/top_level_api/PropertyXML/ai_property_names.h"
#include "qorin_api/top_level_api/PropertyXML/reference_properties.h"
#include "qorin_api/top_level_api/channels/ai_props/ai_channel_access.h"
#include "qorin_api/top_level_api/channels/ai_props/ai_range_setter.h"
#include "qorin_api/top_level_api/channels/ai_props/ai_trace_items.h"
#include "qorin_api/top_level_api/parameters/param_text/prop_call.h"

#include <boost/algorithm/string/predicate.hpp>

namespace ai_shunt_setters {

constexpr int32_t kOhm = 0x30000;
constexpr int32_t kAmpereKind = 0x20000;

// The shunt types that the stored input type of an addressed channel offers.
struct ShuntChoice {
    const PropertyMap* modeProperties = nullptr;
    tagBOARD_AI_CHANNEL_PROP* stored = nullptr;
    Prop::Property types;
};

// 0, the address's refusal, or ERR_INTERNAL_ERROR (logged) when the channel's mode has no
// properties.
template <class Scope>
int32_t findShuntChoice(Scope& qorinTraceScope, int nBoardNo, int nChannelNo, ShuntChoice& choice)
{
    if (const int32_t refused = ai_channel_access::checkAddress(nBoardNo, nChannelNo); refused != 0)
        return refused;
    choice.modeProperties = prop_util::getChannelModeProperties(
        PropCall(nBoardNo, nChannelNo).document(), nChannelNo, PropChannelAI,
        ai_channel_access::modeName(nBoardNo, nChannelNo));
    if (choice.modeProperties == nullptr) {
        QORIN_LOG_ERROR("Mode props not found");
        return ERR_INTERNAL_ERROR;
    }
    choice.stored = &ai_channel_access::storedChannel(nBoardNo, nChannelNo);
    Prop::Property controlling;
    if (const auto found = choice.modeProperties->find(channelpropai::aiinputtype);
        found != choice.modeProperties->end())
        controlling = found->second;
    prop_util::makeReferenceValueInt(choice.types, &controlling, static_cast<int>(choice.stored->InputType),
                                     choice.modeProperties, channelpropai::aishunttype);
    return 0;
}

// A single "shuntresistance..." property marked Config="Derived" is computed elsewhere.
bool isResistanceDerived(const PropertyMap& modeProperties)
{
    const PropertyMap resistances = prop_util::copyWithPrefix(modeProperties, channelpropai::aishuntresistance);
    if (resistances.size() != 1)
        return false;
    const ValueVariant* config = prop_util::getAttribute(&resistances.begin()->second, "Config");
    return config != nullptr && boost::iequals(config->toString(), "Derived");
}

} // namespace ai_shunt_setters

int32_t SetChannelPropAiShuntType(int nBoardNo, int nChannelNo, const tagBOARD_AI_CHANNEL_PROP* AiChnProp)
{
    QORIN_AI_TRACE(listA, 3, nBoardNo, nChannelNo);
    ai_shunt_setters::ShuntChoice choice;
    if (const int32_t refused = ai_shunt_setters::findShuntChoice(qorinTraceScope, nBoardNo, nChannelNo, choice))
        return refused;
    tagBOARD_AI_CHANNEL_PROP& stored = *choice.stored;
    const auto element = prop_util::findElement(choice.types.getElements(), ValueVariant(AiChnProp->shunttype));
    if (element == choice.types.getElements().end())
        return ERROR_AI_SHUNTTYPE_NOT_VALID;
    ai_channel_access::changeFlag(nBoardNo, nChannelNo) = 1;
    stored.shunttype = AiChnProp->shunttype;
    if (const ValueVariant* resistance = element->getAttributes().find(channelpropai::aishuntresistance)) {
        stored.shuntresistance = {resistance->getF(), ai_shunt_setters::kOhm};
        if (!Scalar {stored.RangeMax, static_cast<int32_t>(stored.rangeunit)}.hasKind(ai_shunt_setters::kAmpereKind))
            return 0;
        const tagBOARD_AI_CHANNEL_PROP current = stored;
        return SetChannelPropAiRange(nBoardNo, nChannelNo, &current);
    }
    if (!ai_shunt_setters::isResistanceDerived(*choice.modeProperties))
        stored.shuntresistance = {ai_channel_access::kNotUsedFloat, UNIT_PLAIN};
    return 0;
}

int32_t SetChannelPropAiShuntResistance(int nBoardNo, int nChannelNo, const tagBOARD_AI_CHANNEL_PROP* AiChnProp)
{
    QORIN_AI_TRACE(listA, 3, nBoardNo, nChannelNo);
    ai_shunt_setters::ShuntChoice choice;
    if (const int32_t refused = ai_shunt_setters::findShuntChoice(qorinTraceScope, nBoardNo, nChannelNo, choice))
        return refused;
    tagBOARD_AI_CHANNEL_PROP& stored = *choice.stored;
    const Scalar requested = AiChnProp->shuntresistance;
    bool offered = false;
    for (const IDElement& element : choice.types.getElements()) {
        const ValueVariant* resistance = element.getAttributes().find(channelpropai::aishuntresistance);
        if (element.getValue().toDW() == stored.shunttype && resistance != nullptr &&
            Scalar {resistance->getF(), ai_shunt_setters::kOhm} == requested) {
            offered = true;
            break;
        }
    }
    if (!offered)
        return ERROR_AI_SHUNTRESISTANCE_NOT_VALID;
    const tagBOARD_AI_CHANNEL_PROP current = stored;
    const int32_t result = SetChannelPropAiRange(nBoardNo, nChannelNo, &current);
    if (stored.shuntresistance != requested) {
        ai_channel_access::changeFlag(nBoardNo, nChannelNo) = 1;
        stored.shuntresistance = requested;
    }
    return result;
}
