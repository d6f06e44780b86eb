#pragma once

// The extended TEDS operations of an analog-input channel: read one sensor's TEDS or the whole
// chain on the channel's 1-Wire line and keep the decoded XML in the board's TEDS document,
// write the kept TEDS back, re-encode edited descriptions, and initialise a sensor from one.
// Results are API codes (0, positive error, negative warning).

#include "qorin_api/top_level_api/src/xpath_texts.h"

#include <pugixml.hpp>

#include <cstdint>
#include <memory>
#include <vector>

class IfSNXData;
namespace teds {
class IfTEDSData;
}

// Integer commands 1030, 1031, 1032 and 1034; the command value is the channel.
int32_t CmdBoardAiTEDSExRead(int nBoardNo, int nChannelNo);
int32_t CmdBoardAiTEDSExWrite(int nBoardNo, int nChannelNo);
int32_t CmdBoardAiTEDSExSynchronize(int nBoardNo, int nChannelNo);
int32_t CmdBoardAiTEDSExReadChain(int nBoardNo, int nChannelNo);

// The decoded "TEDSData" document, or the "TEDSChain" document of the chain, in `out`.
int32_t GetTEDSReadEx_Xml(int nBoardNo, int nChannelNo, std::shared_ptr<pugi::xml_document>& out);
int32_t GetTEDSReadExChain_Xml(int nBoardNo, int nChannelNo, std::shared_ptr<pugi::xml_document>& out);
// Encodes the description (a "TEDSData" element, or a node holding one) into the data's
// "EEPROM" image and writes it to the sensor; the channel's element is replaced once the
// sensor took it.
int32_t TEDSExInitialize(int nBoardNo, int nChannelNo, const std::shared_ptr<teds::IfTEDSData>& data,
                         pugi::xml_node description);
// Decodes read TEDS data into a "TEDSData" document and, for a sensor adapter, its data
// (null otherwise); always 0.
int32_t TEDSExDecode(int nBoardNo, int nChannelNo, const std::shared_ptr<teds::IfTEDSData>& data,
                     std::shared_ptr<pugi::xml_document>& out, std::shared_ptr<IfSNXData>& adapter);

// The bytes of the region named "EEPROM"; empty without one.
std::vector<uint8_t> GetTEDSEepromRegion(const teds::IfTEDSData& data);
// False, changing nothing, without a region named "EEPROM".
bool SetTEDSEepromRegion(teds::IfTEDSData& data, const std::vector<uint8_t>& bytes);

// The one element the chain selector picks among the node's children: 0, ERROR_TEDS_NOT_FOUND
// (none, or not a "TEDSData" element), ERROR_TEDS_MORE_THAN_ONE, or ERR_PARAM_INVALID for a
// selector whose evaluation passed what one request may spend.
int32_t selectTedsChainMember(pugi::xml_node node, const char* selector, pugi::xml_node& match);
// The same of a selector's answer, evaluated among the other texts of its request.
int32_t tedsChainMemberOf(const XPathAnswer& answer, pugi::xml_node& match);
