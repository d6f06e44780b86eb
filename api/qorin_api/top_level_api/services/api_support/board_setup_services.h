#pragma once

// The board's EEPROM documents as a board rebuild and the default EEPROM commands fill them:
// the base and self-calibration documents from the base EEPROM, the connector document from
// the connector EEPROM or from the board listing's defaults. Each answers an API result code;
// a missing board manager throws std::runtime_error.

#include <pugixml.hpp>

#include <cstddef>
#include <cstdint>
#include <vector>

// Opens the board for the read and closes it afterwards. 0 also when the read gave no base
// document (the record's status code then tells ERROR_BASE_EEPROM_READ).
int LoadBaseEEPromXML(int nBoardNo);
// The connector EEPROM read from the board; an unreadable one leaves the document as it was.
int LoadBoardEEPromData(int nBoardNo);
// The listing's default connector document of the record's connector model, installed only
// when complete; 0 and no document when the listing has none for the model.
int LoadDefaultConEEPromXML(int nBoardNo);

// The candidate (index into `candidates`, "ConEEPROM" elements) whose "BoardInfo/ConVersion"
// fits the connector version: on simulated boards with a known version the equal one, else the
// highest below it; otherwise the highest (the later of equal ones). 0 when none fits.
size_t chooseConEEPromDefault(const std::vector<pugi::xml_node>& candidates, uint32_t conVersion, bool simulated);
