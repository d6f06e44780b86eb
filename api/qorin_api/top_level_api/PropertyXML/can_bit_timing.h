#pragma once

// The CAN bit-timing parameters document: the text form of one CAN-FD bit timing, an element
// "CANBitTimingParameters" whose attributes carry the sample point in percent, "BTL", the two
// time segments and, where wanted, the prescaler. Clients send and receive it, and the board
// document lists the allowed bit timings in it.

#include "qorin_api/low_level_api/device_table.h"
#include "qorin_api/model/property_tree/prop_tree.h"

#include <pugixml.hpp>

#include <string>
#include <vector>

// The first top-level "CANBitTimingParameters" element of the text into out. False for a text
// that is not well-formed, without such an element, or with an attribute that does not read;
// out may then hold the fields read before the failing one.
bool parseCANBitTimingParameters(const std::string& xml, CANBitTimingRecord* out);

// Replaces out with the element for the record, without declaration, indentation or line breaks.
std::string& writeCANBitTimingParameters(std::string& out, const CANBitTimingRecord& timing, bool withPrescaler);

// The attributes of one element, in the order "SamplePoint", "TSeg1", "TSeg2", "BTL",
// "Prescaler", each stored as soon as it is read; false at the first that does not read. The
// sample point is rounded to a tenth of a percent; an absent "Prescaler" gives 0.
bool parseCANBitTimingNode(pugi::xml_node element, CANBitTimingRecord* out);

// Appends "SamplePoint" (percent, two decimals), "BTL", "TSeg1", "TSeg2" and, when asked,
// "Prescaler" (signed decimal) to the element.
void writeCANBitTimingNode(pugi::xml_node element, const CANBitTimingRecord& timing, bool withPrescaler);

// pugixml's raw form of the node (of a document: its children), the form of the document's
// texts: no declaration, indentation or line breaks.
std::string rawXmlText(const pugi::xml_node& node);

// Every top-level element of one text, appended to out in document order. False for a text
// that is not well-formed or at the first element that does not read.
bool parseCANBitTimingParametersList(const char* xml, std::vector<CANBitTimingRecord>* out);
// The same for the text value of each element in turn (a "BitTiming" property's elements).
bool parseCANBitTimingElementTexts(const IDElementVec& elements, std::vector<CANBitTimingRecord>* out);
// One top-level element per record, in order, in one text.
void writeCANBitTimingParametersList(std::string& out, const std::vector<CANBitTimingRecord>& timings,
                                     bool withPrescaler);
// Appends an element "CANBitTimingParameters" holding the record to parent.
void appendCANBitTimingParameters(pugi::xml_node parent, const CANBitTimingRecord& timing, bool withPrescaler);
