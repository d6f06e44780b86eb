#include "qorin_api/top_level_api/channels/ai_props/ai_input_type_setters.h"

#include "qorin_api/log/logging_to_uni.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/top_level_api/PropertyXML/ai_enum_dictionary.h"
#include "qorin_api/model/property_tree/prop_util.h"
#include "qorin_api/top_level_api/PropertyXML/ai_property_names.h"
#include "qorin_api/top_level_api/channels/ai_props/ai_channel_access.h"
#include "qorin_api/top_level_api/channels/ai_props/ai_dependent_nodes.h"
#include "qorin_api/top_level_api/channels/ai_props/ai_dependent_sets.h"
#include "qorin_api/top_level_api/channels/ai_props/ai_shunt_update.h"
#include "qorin_api/top_level_api/channels/ai_props/ai_trace_items.h"
#include "qorin_api/top_level_api/parameters/channel_prop_support/channel_mode_name.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/parameters/param_text/prop_call.h"

#include <optional>

#include <strings.h>

namespace ai_input_type_setters {

constexpr int32_t kAiKindInputType = 0x60000;
constexpr uint32_t kNotUsed = 0x7ffffc00;
constexpr float kNotUsedFloat = 2147482624.0F;

// The stored value of an input type name: the value part of its code, or the whole code of a
// word of every kind.
uint32_t inputTypeValue(const char* text)
{
    return static_cast<uint32_t>(GetAIEnumValue(text, kAiKindInputType));
}

// The type an element of the node stands for when the request names its "Alias"; none when no
// element has that alias.
std::optional<uint32_t> aliasedType(IDElementVec& elements, const ValueVariant& requested)
{
    for (const IDElement& element : elements) {
        const ValueVariant* alias = element.getAttributes().find("Alias");
        if (alias == nullptr)
            continue;
        if (ValueVariant(inputTypeValue(alias->toString().c_str())) != requested)
            continue;
        const auto first = prop_util::findElement(elements, element.getValue());
        return first->getValue().getDW();
    }
    return std::nullopt;
}

} // namespace ai_input_type_setters

int32_t SetChannelPropAiInputType(int nBoardNo, int nChannelNo, const tagBOARD_AI_CHANNEL_PROP& AiChnProp)
{
    using namespace ai_input_type_setters;
    QORIN_AI_TRACE(listA, 3, nBoardNo, nChannelNo);
    if (const int32_t refused = ai_channel_access::checkAddress(nBoardNo, nChannelNo); refused != 0)
        return refused;
    QorinDeviceRecord& record = *deviceRecord(nBoardNo);
    tagBOARD_AI_CHANNEL_PROP& stored = ai_channel_access::storedChannel(nBoardNo, nChannelNo);
    if (stored.InputType == kNotUsed)
        return WARNING_AI_INPUTTYPE_NOT_USED;
    QorinBoard* board = &PropCall(nBoardNo, nChannelNo).board();
    PropertyMap* modeProperties = prop_util::getChannelModeProperties(
        board->getProperties(), nChannelNo, PropChannelAI, GetChannelModeName(&record, nChannelNo, PropChannelAI));
    if (modeProperties == nullptr) {
        QORIN_LOG_ERROR("Mode props not found");
        return ERR_INTERNAL_ERROR;
    }
    const auto found = modeProperties->find(channelpropai::aiinputtype);
    if (found == modeProperties->end()) {
        QORIN_LOG_ERROR("InputType props not found");
        return ERR_INTERNAL_ERROR;
    }
    Prop::Property& node = found->second;
    const ValueVariant requested(AiChnProp.InputType);
    uint32_t type = AiChnProp.InputType;
    if (prop_util::findElementIndex(node.getElements(), requested) < 0) {
        const std::optional<uint32_t> aliased = aliasedType(node.getElements(), requested);
        if (!aliased)
            return ERROR_AI_INPUTTYPE_NOT_VALID;
        type = *aliased;
    }
    if (type == stored.InputType)
        return 0;
    stored.InputType = type;
    record.m_ai_update[static_cast<size_t>(nChannelNo)].changed = 1;
    // A bridge resistance the new type does not allow becomes the type's default, or unused.
    const Prop::Property bridge = makeDependentNode(node, type, modeProperties, channelpropai::aibridgeres,
                                                    &toFloatElementValue);
    if (prop_util::findElementIndex(bridge.getElements(), ValueVariant(stored.bridgeres)) < 0) {
        const IDElement* byDefault = prop_util::getDefaultElement(&bridge);
        stored.bridgeres = byDefault != nullptr ? byDefault->getValue().getF() : kNotUsedFloat;
    }
    if (const ValueVariant* references = prop_util::getAttribute(&node, "ReferenceNode")) {
        const ValueVariant* keep = prop_util::getAttribute(&node, "ReferenceNodeKeepValue");
        const bool keepValue = keep != nullptr && strcasecmp(keep->toString().c_str(), "true") == 0;
        const Prop::Property controlling = node;
        SetReferencedNodesToSameOrDefault(nBoardNo, nChannelNo, references->toString(), {channelpropai::aibridgeres},
                                          keepValue,
                                          controlling, static_cast<int>(type), modeProperties);
    }
    return updateChannelShunt(qorinTraceScope, *board, stored);
}
