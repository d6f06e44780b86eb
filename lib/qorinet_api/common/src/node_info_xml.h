#pragma once

// The node-info XML messages: a node's self-description and its peer's, and the compact
// discovery request. Element names, order and value formats are the wire format.

#include "qorinet_api/common/src/qorinet_ports.h"

#include <cstdint>
#include <string>
#include <vector>

#include <pugixml.hpp>

namespace qorinet_api {

inline constexpr uint32_t kNodeInfoCmdVersion = 131586;  // 0x20202
inline constexpr uint32_t kLogServerCmdVersion = 514;    // 0x202
inline constexpr uint32_t kNodeModeDhcp = 4352;          // 0x1100

// The first slot number of an enclosure's boards; a board's slot index counts from it.
inline constexpr int32_t kFirstBoardSlotNumber = 2;

// The slot number of a slot index; an index not known (negative) stays as it is.
constexpr int32_t slotNumberOfIndex(int32_t slotIndex)
{
    return slotIndex < 0 ? slotIndex : slotIndex + kFirstBoardSlotNumber;
}

struct NodeBoardInfo {
    std::string boardName;
    std::string boardSerial;
    std::string boardFirmware;
    int32_t enclosureIndex = -1;
    int32_t slotIndex = -1; // -1: not known
};

struct NodeEnclosureInfo {
    std::string name;
    std::string serial;
    int32_t slotCount = 0;
};

// Builders append and return the element they describe; a standard exception on the way gives
// a null handle, with what was appended before it left in place. Each text goes in as xmlText
// (node_info_bounds.h) makes it.
pugi::xml_node buildNetBaseXml(pugi::xml_node parent, uint32_t cmdVersion, const std::string& swVersion,
                               const std::string& netAddr, uint32_t netmask, const QORINetPorts& ports,
                               const std::string& clientAddr, uint32_t mode, const std::string& hwAddr);
// Returns the parent.
pugi::xml_node buildNetClientXml(pugi::xml_node parent, uint32_t cmdVersion, const std::string& swVersion,
                                 const std::string& netAddr, const std::string& netMask, uint32_t ctrlPort);
pugi::xml_node buildNodeXml(pugi::xml_node parent, uint32_t boardCount, bool simulation, uint32_t enclosureCount,
                            const std::string& name, uint32_t syncState, const std::string& api,
                            const std::string& driver, const std::string& enclosureAccess,
                            const std::string& firmware, const std::vector<std::string>& features);
pugi::xml_node buildBoardListXml(pugi::xml_node node, const std::vector<NodeBoardInfo>& boards);
pugi::xml_node buildEnclosureListXml(pugi::xml_node node, const std::vector<NodeEnclosureInfo>& enclosures);
pugi::xml_node buildNetBaseScanXml(pugi::xml_node parent, uint32_t cmdVersion, const std::string& swVersion,
                                   const std::string& netAddr, uint32_t netmask, uint32_t port);

// The serialised form: compact, UTF-8, with the version 1.0 declaration.
std::string nodeInfoToString(const pugi::xml_document& document);

// Parsers read "Cmd" below the node given. False, outputs untouched, without the message
// element; a missing value leaves its output as it was. A value that is no decimal number, or
// whose number does not fit 32 bits, throws std::invalid_argument or std::out_of_range
// ("stoul", "stoi"); outputs filled before it keep their new values.
bool parseNetBaseXml(const pugi::xml_node& document, uint32_t& cmdVersion, std::string& swVersion,
                     std::string& netAddr, std::string& netMask, uint32_t& ctrlPort, uint32_t& dataPort,
                     std::string& clientAddr, uint32_t& mode, std::string& hwAddr);
bool parseNetClientXml(const pugi::xml_node& document, uint32_t& cmdVersion, std::string& swVersion,
                       std::string& netAddr, std::string& netMask);
bool parseNodeXml(const pugi::xml_node& document, uint32_t& enclosureCount, uint32_t& boardCount, bool& simulation,
                  std::string& name, uint32_t& syncState, std::string& api, std::string& driver,
                  std::string& enclosureAccess, std::string& firmware, std::string& firstEnclosureSerial,
                  std::vector<std::string>& features);

} // namespace qorinet_api
