#pragma once

// The settings a listed firmware's History applies after a successful update.

#include <pugixml.hpp>

#include <string>

// One Replace element: an "@attribute" target goes through the XML parameter setter, an
// element target replaces that element of the board's base or connector EEPROM document (in
// memory). subTarget: the sub-target as the caller wrote it.
int applyFirmwareReplace(int nBoardNo, const std::string& subTarget, pugi::xml_node replace);
