#pragma once

#include <pugixml.hpp>

#include <cstdint>
#include <memory>

// The document an XML target names: the base (29), connector (30), self-calibration (33)
// EEPROM document, the property document (31) or the TEDS document (34) of board number, the
// document of enclosure number (32), or the EEPROM document of the board's peripheral device
// index (68); the root is its document element. ERR_BOARD_NO_NOT_VALID for a number outside
// 0 .. 129; ERR_TARGET_UNKNOWN or ERR_INTERNAL_ERROR (as the type says) when the document is
// missing or holds no element. Throws "Singleton not instantiated" without the board or
// enclosure manager.
int32_t GetXmlTargetDocument(std::shared_ptr<pugi::xml_document>& document, int32_t number, int32_t index,
                             int32_t type);
int32_t GetXmlTargetRoot(pugi::xml_node* root, int32_t number, int32_t index, int32_t type);
