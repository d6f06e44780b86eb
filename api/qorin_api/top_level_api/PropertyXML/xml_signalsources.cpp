/*
 * Fills the board's counter signal-source record in three steps: the list element, its "Signal"
 * children, and the trigger levels of each signal. Each step passes its element's children to
 * ProcessNode with its own handler map, built on the first call. The signal handler adds the entry
 * and passes its name on, and the trigger level handler uses that name to find the entry again.
 */
#include "qorin_api/top_level_api/PropertyXML/xml_signalsources.h"

#include "qorin_api/low_level_api/board/trigger_level_property_names.h"
#include "qorin_api/top_level_api/PropertyXML/channel_element_readers.h"
#include "qorin_api/top_level_api/PropertyXML/cnt_enum_table.h"
#include "qorin_api/top_level_api/PropertyXML/property_trace_items.h"
#include "qorin_api/top_level_api/PropertyXML/xml_value_readers.h"

#include <string>

namespace xml_signalsources {

// The signal handler takes no integer parameter, so the lambda drops it. The cast to ParamForm
// states which of the handler forms the row holds.
const PropertyHandlerDesc sourceRows[] = {
    {"Signal", false, static_cast<PropertyHandler::ParamForm>(
                          [](pugi::xml_node n, Prop::Board* b, int) { return process_signalsources_signal(n, b); })},
    {},
};

const PropertyHandlerDesc signalRows[] = {
    {triggerlevelprop::Threshold, false, &process_signalsources_signal_threshold_retrigger},
    {triggerlevelprop::ReTrigger, false, &process_signalsources_signal_threshold_retrigger},
    {},
};

PropertyHandlerMap sourceSet;
PropertyHandlerMap signalSet;

} // namespace xml_signalsources

int process_signalsources(pugi::xml_node xml_node, Prop::Board* board_prop, int)
{
    using namespace xml_signalsources;
    QORIN_TRACE_ITEMS(3, trace_items::xmlNode(xml_node), trace_items::boardProp(board_prop));
    sourceSet.buildOnce(sourceRows);
    if (board_prop == nullptr)
        return -1;
    return ProcessNode(xml_node, &sourceSet, board_prop, 0, nullptr);
}

int process_signalsources_signal(pugi::xml_node xml_node, Prop::Board* board_prop)
{
    using namespace xml_signalsources;
    QORIN_TRACE_ITEMS(3, trace_items::xmlNode(xml_node), trace_items::boardProp(board_prop));
    signalSet.buildOnce(signalRows);
    if (board_prop == nullptr)
        return -1;
    const pugi::xml_attribute name = xml_node.attribute("Name");
    // True only when the attribute is absent. A signal written with Name="" goes on and is stored
    // under the empty name.
    if (!name)
        return 0;
    ModeMap& signals = board_prop->counterSignalSources.modes;
    // The entry is claimed before anything is read, so a duplicate is turned away with the first
    // signal's attributes and levels intact.
    const auto [signal, added] = signals.try_emplace(name.value());
    if (!added)
        return -1;
    XML2Attributes(&signal->second.attributes, xml_node);
    // Passes the map's own key, which lives as long as the entry, rather than text belonging to
    // the document.
    return ProcessNode(xml_node, &signalSet, board_prop, 0, const_cast<char*>(signal->first.c_str()));
}

int process_signalsources_signal_threshold_retrigger(pugi::xml_node xml_node, Prop::Board* board_prop,
                                                     const char* mode_name)
{
    using namespace xml_signalsources;
    QORIN_TRACE_ITEMS(3, trace_items::xmlNode(xml_node), trace_items::boardProp(board_prop),
                      (uni::log::CStringItem {" const char* mode_name = '%s' (0x%p),",
                                              " const char* mode_name = %s (0x%p),", mode_name}));
    if (board_prop == nullptr || mode_name == nullptr)
        return -1;
    ModeMap& signals = board_prop->counterSignalSources.modes;
    // An unknown signal is an error here; indexing the map instead would create a signal without
    // attributes.
    const auto signal = signals.find(mode_name);
    if (signal == signals.end())
        return -1;
    Prop::Property& property = *signal->second.properties[xml_node.name()];
    // Clears what an earlier element of this name left, so with two "Threshold" elements in one
    // signal only the second one's content remains.
    property = Prop::Property {};
    fillProperty(property, xml_node, {ElementReading::F, kCntKindAny, &StrToEnum_Cnt});
    return 0;
}
