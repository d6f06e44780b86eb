#pragma once

// Readers of the simulated enclosure and board definitions: XML texts whose root children
// named "ID<n>" ("IDDEMO": the virtual target) describe enclosure n or board n.

#include <string>

// Fills the enclosure records. keepCount false rebuilds the enclosure count from the entries.
// ERROR_XML_PARSING_FAILED when the text does not parse (the count is already 0 then).
int ApplySimulatedEnclosures(const std::string& definitions, bool keepCount);
// Fills the board information blocks, first completing the controller entries of enclosure 0
// from the board listing. keepCount false rebuilds the board count and runs the slot check.
// ERROR_XML_PARSING_FAILED when the text does not parse (the count is left as it was).
int ApplySimulatedBoards(const std::string& definitions, bool keepCount);

// The virtual target's keys: only the "IDDEMO" entry is taken (board slot 128, enclosure 64);
// an "ID<n>" entry is logged and ignored, so that a client's key never redescribes an
// installed board or enclosure. ERROR_XML_PARSING_FAILED when the text does not parse.
int ApplyVirtualBoardKey(const std::string& key);
int ApplyVirtualEnclosureKey(const std::string& key);
