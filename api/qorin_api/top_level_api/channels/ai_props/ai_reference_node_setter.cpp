#include "qorin_api/top_level_api/channels/ai_props/ai_reference_node_setter.h"

#include "qorin_api/log/logging_to_uni.h"
#include "qorin_api/log/result_log.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/top_level_api/PropertyXML/ai_channel_members.h"
#include "qorin_api/top_level_api/PropertyXML/ai_property_names.h"
#include "qorin_api/top_level_api/PropertyXML/reference_properties.h"
#include "qorin_api/top_level_api/channels/ai_props/ai_channel_access.h"
#include "qorin_api/top_level_api/channels/ai_props/ai_dependent_sets.h"
#include "qorin_api/top_level_api/channels/ai_props/ai_prop_value_converters.h"
#include "qorin_api/top_level_api/channels/ai_props/ai_trace_items.h"
#include "qorin_api/top_level_api/parameters/param_text/prop_call.h"
#include "qorin_api/units/result_merge.h"

#include <boost/algorithm/string/predicate.hpp>

namespace ai_reference_node_setter {

// The value an element's "Alias" (a word of the kind) stands for, when one names the requested
// value.
bool resolveAlias(const IDElementVec& elements, int32_t aliasKind, uint32_t& value)
{
    for (const IDElement& element : elements) {
        const ValueVariant* alias = element.getAttributes().find("Alias");
        if (alias == nullptr)
            continue;
        if (static_cast<uint32_t>(GetAIEnumValue(alias->toString().c_str(), aliasKind)) == value) {
            value = element.getValue().toDW();
            return true;
        }
    }
    return false;
}

// The dependent properties set to the defaults of the variants the new value selects.
template <class Scope>
int32_t visitDependents(Scope& qorinTraceScope, int nBoardNo, int nChannelNo, const Prop::Property& property,
                        uint32_t value, const PropertyMap& modeProperties, const std::string& list)
{
    const Prop::Property controlling = property;
    const std::string target = aiChannelTarget(nBoardNo, nChannelNo);
    tagBOARD_AI_CHANNEL_PROP& stored = ai_channel_access::storedChannel(nBoardNo, nChannelNo);
    int32_t result = 0;
    for (const std::string& name : prop_util::splitReferenceList(list)) {
        Prop::Property variant;
        prop_util::makeReferenceValueInt(variant, &controlling, static_cast<int>(value), &modeProperties,
                                         name.c_str());
        const IDElement* byDefault = prop_util::getDefaultElement(&variant);
        if (!boost::iequals(name, channelpropai::airange)) {
            // The member must hold a value the variant allows before its setter runs.
            const ValueVariant current = GetAIChannelPropMemberValue(stored, name);
            if (prop_util::findElementIndex(variant.getElements(), current) < 0) {
                ResetAIChannelPropMember(stored, name);
                if (byDefault != nullptr)
                    SetAIChannelPropMember(stored, name, byDefault->getValue(), &variant);
            }
        }
        if (byDefault == nullptr) {
            ResetAIChannelPropMember(stored, name);
            continue;
        }
        const ValueVariant* unit = prop_util::getAttribute(&variant, "Unit");
        const std::string text =
            chprop_util::getAiPropValueText(byDefault->getValue(), unit != nullptr ? *unit : ValueVariant {}, name);
        const int32_t set = setDependentProperty(target, name, text);
        logNonZero(qorinTraceScope, set);
        result = combineResult(result, set);
    }
    return result;
}

} // namespace ai_reference_node_setter

int setChannelPropGenericReferenceNode(int nBoardNo, int nChannelNo, const char* prop_name, const uint32_t* newValue,
                                       uint32_t* storedMember, int B, int notValid, int32_t aliasKind)
{
    using namespace ai_reference_node_setter;
    QORIN_AI_TRACE(listC, 3, nBoardNo, nChannelNo);
    if (*storedMember == ai_channel_access::kNotUsedCode)
        return -B;
    PropertyMap* modeProperties =
        prop_util::getChannelModeProperties(PropCall(nBoardNo, nChannelNo).document(),
                                            nChannelNo, PropChannelAI, ai_channel_access::modeName(nBoardNo, nChannelNo));
    if (modeProperties == nullptr) {
        QORIN_LOG_ERROR("Mode props not found");
        return ERR_INTERNAL_ERROR;
    }
    const auto found = prop_name != nullptr ? modeProperties->find(prop_name) : modeProperties->end();
    if (found == modeProperties->end()) {
        QORIN_LOG_ERROR("props not found const char* prop_name = '{}' (0x{}),", prop_name != nullptr ? prop_name : "*NA*",
                        static_cast<const void*>(prop_name));
        return ERR_INTERNAL_ERROR;
    }
    const Prop::Property& property = found->second;
    uint32_t value = *newValue;
    if (prop_util::findElementIndex(property.getElements(), ValueVariant(value)) < 0 &&
        !resolveAlias(property.getElements(), aliasKind, value))
        return notValid;
    if (value == *storedMember)
        return 0;
    ai_channel_access::changeFlag(nBoardNo, nChannelNo) = 1;
    *storedMember = value;
    const ValueVariant* references = prop_util::getAttribute(&property, "ReferenceNode");
    if (references == nullptr)
        return 0;
    return visitDependents(qorinTraceScope, nBoardNo, nChannelNo, property, value, *modeProperties,
                           references->toString());
}
