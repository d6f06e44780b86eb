#pragma once

// The counter signal sources of a board property document ("CounterSignalSources"): one
// signal per "Signal" child, kept in the board's counter signal-source record under its
// "Name" with all its attributes and its "Threshold" and "ReTrigger" trigger levels.

#include "qorin_api/model/property_tree/prop_tree.h"

#include <pugixml.hpp>

// The "Signal" children of the element. -1 for a null board.
int process_signalsources(pugi::xml_node xml_node, Prop::Board* board_prop, int nPassThroughParameter);

// One signal under its "Name" as written (a signal without one is skipped with 0). -1 for a
// name already present, whose first signal stays.
int process_signalsources_signal(pugi::xml_node xml_node, Prop::Board* board_prop);

// A trigger level of signal mode_name, stored under the element's name as written and
// replacing an earlier one of that name. -1 for a null board or an absent signal.
int process_signalsources_signal_threshold_retrigger(pugi::xml_node xml_node, Prop::Board* board_prop,
                                                     const char* mode_name);
