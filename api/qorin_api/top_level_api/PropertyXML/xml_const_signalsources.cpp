/*
 * Fills the board's shared-channel record from two kinds of group element, constants and look-up
 * tables. For each kind a group handler adds the group under the element's name, and ProcessNode
 * then hands the children to a child handler with that name as pass-through. The child handler
 * finds the group again by name, so it works only once the group is in the record. The two handler
 * maps are built from their row tables on the first call and shared by later ones.
 */
#include "qorin_api/top_level_api/PropertyXML/xml_const_signalsources.h"

#include "qorin_api/top_level_api/PropertyXML/ai_enum_dictionary.h"
#include "qorin_api/top_level_api/PropertyXML/ai_property_names.h"
#include "qorin_api/top_level_api/PropertyXML/channel_element_readers.h"
#include "qorin_api/top_level_api/PropertyXML/property_trace_items.h"

namespace xml_const_signalsources {

const PropertyHandlerDesc constRows[] = {
    {channelpropai::aiconst, true, &process_const_signalsources_const},
    {},
};

const PropertyHandlerDesc lookupRows[] = {
    {channelpropai::ailookupcsv, true, &process_fgen_properties_lookupcsv},
    {},
};

PropertyHandlerMap constSet;
PropertyHandlerMap lookupSet;

// The group of the element's name, its children to set. Only the modes of the shared-channel
// record are used.
int readSharedGroup(pugi::xml_node xml_node, Prop::Board* board_prop, const PropertyHandlerMap& set)
{
    if (board_prop == nullptr)
        return -1;
    ModeMap& groups = board_prop->sharedChannelProps.modes;
    // try_emplace leaves a group that is already there untouched, so a second element of the same
    // name ends here with none of its children read.
    const auto [group, added] = groups.try_emplace(xml_node.name());
    if (!added)
        return -1;
    // The pass-through points into the group's own key, so the group must stay in the map while
    // its children are handled. The cast only fits the parameter type; the child handlers take the
    // name as const.
    return ProcessNode(xml_node, &set, board_prop, 0, const_cast<char*>(group->first.c_str()));
}

// The group's property of the child's name, made empty; null for a null board or group.
Prop::Property* emptySharedProperty(pugi::xml_node xml_node, Prop::Board* board_prop, const char* group)
{
    if (board_prop == nullptr || group == nullptr)
        return nullptr;
    ModeMap& groups = board_prop->sharedChannelProps.modes;
    // Looked up with find, since the index operator would quietly add a group for an unknown name.
    const auto found = groups.find(group);
    if (found == groups.end())
        return nullptr;
    // The index operator makes the property when it is missing. Emptying it next means a second
    // "Const0" in a group keeps nothing of the first.
    Prop::Property* property = found->second.properties[xml_node.name()];
    *property = Prop::Property {};
    return property;
}

} // namespace xml_const_signalsources

using namespace xml_const_signalsources;

int process_const_signalsources(pugi::xml_node xml_node, Prop::Board* board_prop, int)
{
    QORIN_TRACE_ITEMS(3, trace_items::xmlNode(xml_node), trace_items::boardProp(board_prop));
    constSet.buildOnce(constRows);
    return readSharedGroup(xml_node, board_prop, constSet);
}

int process_fgen_properties(pugi::xml_node xml_node, Prop::Board* board_prop, int)
{
    QORIN_TRACE_ITEMS(3, trace_items::xmlNode(xml_node), trace_items::boardProp(board_prop));
    lookupSet.buildOnce(lookupRows);
    return readSharedGroup(xml_node, board_prop, lookupSet);
}

int process_const_signalsources_const(pugi::xml_node xml_node, Prop::Board* board_prop, int, int, const char* group)
{
    Prop::Property* property = emptySharedProperty(xml_node, board_prop, group);
    if (property == nullptr)
        return -1;
    fillProperty(*property, xml_node, {ElementReading::F, 0xFFFF0000u, &AiEnumLookup});
    return 0;
}

int process_fgen_properties_lookupcsv(pugi::xml_node xml_node, Prop::Board* board_prop, int, int, const char* group)
{
    // The property's presence under its name is the whole result, so a repeat simply leaves it
    // empty again.
    return emptySharedProperty(xml_node, board_prop, group) == nullptr ? -1 : 0;
}
