/*
 * Finds the values a setting may take when they depend on another setting.
 * findPropertyGenericDependentNode starts from the setting's name and reads the controlling value
 * from the stored record; makeDependentNode is handed the controlling property and its value. Both
 * return a property built for the call, so a result kept across a change of the controlling
 * setting is out of date.
 */
#include "qorin_api/top_level_api/channels/ai_props/ai_dependent_nodes.h"

#include "qorin_api/log/logging_to_uni.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/top_level_api/PropertyXML/ai_channel_members.h"
#include "qorin_api/top_level_api/PropertyXML/reference_properties.h"
#include "qorin_api/top_level_api/channels/ai_props/ai_channel_access.h"
#include "qorin_api/top_level_api/channels/ai_props/ai_trace_items.h"
#include "qorin_api/top_level_api/parameters/param_text/prop_call.h"

#include <cstdlib>
#include <string>
#include <utility>

// The address must have passed checkAddress, since the stored record is indexed with it. An empty
// property stands for a missing mode as well as for a name nobody references; only the first is
// logged.
Prop::Property findPropertyGenericDependentNode(int nBoardNo, int nChannelNo, const char* name)
{
    QORIN_AI_TRACE(listC, 4, nBoardNo, nChannelNo);
    Prop::Board* board = PropCall(nBoardNo, nChannelNo).document();
    const char* mode = ai_channel_access::modeName(nBoardNo, nChannelNo);
    // A property the mode has under this name wins, and no reference is then followed.
    if (const Prop::Property* own = prop_util::getChannelModeProperty(board, nChannelNo, PropChannelAI, mode, name))
        return *own;
    const PropertyMap* modeProperties = prop_util::getChannelModeProperties(board, nChannelNo, PropChannelAI, mode);
    if (modeProperties == nullptr) {
        QORIN_LOG_ERROR("Mode props not found");
        return {};
    }
    const Prop::Property* referencing = prop_util::getReferenceProperty(modeProperties, name);
    if (referencing == nullptr)
        return {};
    const ValueVariant value =
        GetAIChannelPropMemberValue(ai_channel_access::storedChannel(nBoardNo, nChannelNo),
                                    prop_util::getReferencePropertyName(modeProperties, name));
    Prop::Property dependent;
    prop_util::makeReferenceValue(dependent, referencing, &value, modeProperties, name);
    return dependent;
}

Prop::Property makeDependentNode(const Prop::Property& controlling, uint32_t value, const PropertyMap* modeProperties,
                                 const char* name, ElementValueConverter converter)
{
    Prop::Property dependent;
    // With a "ReferenceNode" the variant is resolved through the mode's properties; without one
    // the list is collected from the controlling elements themselves.
    if (prop_util::getAttribute(&controlling, "ReferenceNode") != nullptr) {
        prop_util::makeReferenceValueInt(dependent, &controlling, static_cast<int>(value), modeProperties, name);
        return dependent;
    }
    const ValueVariant wanted(value);
    for (const IDElement& element : controlling.getElements()) {
        if (element.getValue() != wanted)
            continue;
        const ValueVariant* attribute = element.getAttributes().find(name);
        // An element of the right value without the attribute is skipped and uses up no ID: of
        // three matching elements with the middle one lacking it, the others get 0 and 1.
        if (attribute == nullptr)
            continue;
        IDElement derived(converter(*attribute), element.getAttributes());
        // The attributes were copied from the controlling element with its ID, which has to be
        // replaced by the position in the new list because "Default" below refers to that list.
        derived.getAttributes().setID(static_cast<int>(dependent.getElements().size()));
        dependent.getElements().push_back(std::move(derived));
    }
    // The first collected value becomes the default; an empty list gets none, as index 0 would
    // point at nothing.
    if (!dependent.getElements().empty())
        *dependent.getAttributes()["Default"] = ValueVariant(0U);
    return dependent;
}

ValueVariant toFloatElementValue(const ValueVariant& value)
{
    const std::string text = value.toString();
    // The dictionary is asked first, and its not-known code is what lets a text through to the
    // number parser. Known words other than Off and Auto are no values here and end as the
    // not-known marker.
    const auto code = static_cast<uint32_t>(GetAIEnumDictionary().codeFromName(text.c_str(), 0));
    if (code == SYMBOL_OFF || code == SYMBOL_AUTO)
        return ValueVariant(static_cast<float>(code));
    if (code != SYMBOL_PARAM_NOT_KNOWN)
        return ValueVariant(static_cast<float>(SYMBOL_PARAM_NOT_KNOWN));
    char* end = nullptr;
    const float number = std::strtof(text.c_str(), &end);
    // The whole text must be a number: "350" gives 350.0, while "350x" stops at the x and gives
    // the marker.
    if (text.empty() || end == nullptr || *end != '\0')
        return ValueVariant(static_cast<float>(SYMBOL_PARAM_NOT_KNOWN));
    return ValueVariant(number);
}
