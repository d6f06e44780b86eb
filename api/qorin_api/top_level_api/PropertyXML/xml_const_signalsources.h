#pragma once

// The shared channel properties of a board property document: "SourceChannel_A_CONST", the
// constants a source channel can take ("Const<n>"), and "FGenProperties", the function
// generators' look-up tables ("LookupCsv<n>"). Each becomes a group of the board's
// shared-channel record under its name as written, each child a property of the group under
// its name as written.

#include "qorin_api/model/property_tree/prop_tree.h"

#include <pugixml.hpp>

// The group and its indexed children. -1 for a null board or a group name already present
// (the first group stays).
int process_const_signalsources(pugi::xml_node xml_node, Prop::Board* board_prop, int nPassThroughParameter);
int process_fgen_properties(pugi::xml_node xml_node, Prop::Board* board_prop, int nPassThroughParameter);

// A constant of group `group`: attributes, float values (numbers, "Auto", "Off") and
// settings; it replaces an earlier one of its name.
int process_const_signalsources_const(pugi::xml_node xml_node, Prop::Board* board_prop, int channel, int index,
                                      const char* group);
// A look-up table of group `group`: an empty property; nothing of the element is read.
int process_fgen_properties_lookupcsv(pugi::xml_node xml_node, Prop::Board* board_prop, int channel, int index,
                                      const char* group);
