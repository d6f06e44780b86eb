#pragma once

// The board information section "__API": values of a board that only the library knows
// (board number, firmware revisions, EEPROM state, PCI location, CAN data), imported by the
// property template under the context name "__API".

#include <pugixml.hpp>

// Appends "Board" with its values to root and answers it. The KEY is the board's KEY element
// of its merge result. Opens the board's device for the call when it is closed, and closes it
// again on every path. Throws "Singleton not instantiated" without the board or enclosure
// manager.
pugi::xml_node GenerateBoardApiSection(int nBoardNo, pugi::xml_node root, const pugi::xml_node& key);
