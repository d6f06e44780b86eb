/*
 * Accepts a bridge resistance only if the channel's stored input type permits it, then stores it
 * and has the shunt recomputed. The permitted values are built anew on each call from the mode's
 * input type property, so the input type has to be in the record before the resistance is set. A
 * value that is not listed is still tried against the limits of the same node, and markers are
 * kept out of that numeric test.
 */
#include "qorin_api/top_level_api/channels/ai_props/ai_bridge_resistance.h"

#include "qorin_api/log/logging_to_uni.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/top_level_api/PropertyXML/ai_property_names.h"
#include "qorin_api/top_level_api/channels/ai_props/ai_channel_access.h"
#include "qorin_api/top_level_api/channels/ai_props/ai_dependent_nodes.h"
#include "qorin_api/top_level_api/channels/ai_props/ai_filter_value_setters.h"
#include "qorin_api/top_level_api/channels/ai_props/ai_shunt_update.h"
#include "qorin_api/top_level_api/channels/ai_props/ai_trace_items.h"
#include "qorin_api/top_level_api/parameters/channel_prop_support/channel_prop_support.h"
#include "qorin_api/top_level_api/parameters/param_text/prop_call.h"

namespace ai_bridge_resistance {

bool isMarker(float value)
{
    return value == static_cast<float>(SYMBOL_OFF) || value == static_cast<float>(SYMBOL_AUTO) ||
           value == static_cast<float>(SYMBOL_PARAM_NOT_KNOWN) || value == ai_channel_access::kNotUsedFloat;
}

} // namespace ai_bridge_resistance

int32_t SetChannelPropAiBridgeResistance(int nBoardNo, int nChannelNo, const tagBOARD_AI_CHANNEL_PROP& AiChnProp)
{
    using namespace ai_channel_access;
    QORIN_AI_TRACE(listA, 3, nBoardNo, nChannelNo);
    if (const int32_t refused = checkAddress(nBoardNo, nChannelNo); refused != 0)
        return refused;
    tagBOARD_AI_CHANNEL_PROP& stored = storedChannel(nBoardNo, nChannelNo);
    // A stored not-used marker means the current settings have no bridge resistance, so the
    // request is dropped and the marker stays.
    if (stored.bridgeres == kNotUsedFloat)
        return WARNING_AI_BRIDGERESISTANCE_NOT_USED;
    QorinBoard* board = &PropCall(nBoardNo, nChannelNo).board();
    const PropertyMap* modeProperties = prop_util::getChannelModeProperties(
        board->getProperties(), nChannelNo, PropChannelAI, modeName(nBoardNo, nChannelNo));
    if (modeProperties == nullptr) {
        QORIN_LOG_ERROR("Mode props not found");
        return ERR_INTERNAL_ERROR;
    }
    const auto inputType = modeProperties->find(channelpropai::aiinputtype);
    if (inputType == modeProperties->end()) {
        QORIN_LOG_ERROR("InputType props not found");
        return ERR_INTERNAL_ERROR;
    }
    const Prop::Property allowed =
        makeDependentNode(inputType->second, stored.InputType, modeProperties, channelpropai::aibridgeres,
                          &toFloatElementValue);
    const float requested = AiChnProp.bridgeres;
    // Copied before the clamp, which receives the address of the stored value; comparing the
    // request with the record afterwards could hide a change.
    const float old = stored.bridgeres;
    uint8_t& flag = changeFlag(nBoardNo, nChannelNo);
    if (!isListed(allowed, requested)) {
        // Tested after the list, so a listed Off or Auto still passes. The not-used marker is the
        // number 2147482624.0 and would otherwise be measured against the limits as a resistance.
        if (ai_bridge_resistance::isMarker(requested))
            return ERROR_AI_BRIDGERESISTANCE_NOT_VALID;
        switch (ClampToProgLimits(&flag, &stored.bridgeres, allowed, requested)) {
        case kLimitOk:
            break;
        case kLimitTooHigh:
            return ERROR_AI_BRIDGERESISTANCE_TO_HIGH;
        case kLimitTooLow:
            return ERROR_AI_BRIDGERESISTANCE_TO_LOW;
        default:
            return ERROR_AI_BRIDGERESISTANCE_NOT_VALID;
        }
    }
    if (old == requested)
        return 0;
    flag = 1;
    stored.bridgeres = requested;
    // The record must already hold the new resistance here, because the updater is given the
    // record and not the request.
    return updateChannelShunt(qorinTraceScope, *board, stored);
}
