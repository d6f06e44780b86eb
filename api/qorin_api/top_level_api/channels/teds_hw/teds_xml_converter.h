#pragma once

// A sensor's TEDS knowledge as a "TEDSData" XML element and back: the chip's memory, the
// sensor-adapter data and the decoded TEDS content.

#include "qorin_api/top_level_api/channels/teds_hw/snx_data.h"
#include "qorin_api/top_level_api/channels/teds_hw/teds_data.h"

#include <pugixml.hpp>

#include <memory>
#include <string>

namespace teds {
struct TEDSDescription;
}

class TEDSXmlConverter {
public:
    explicit TEDSXmlConverter(std::shared_ptr<teds::IfTEDSData> data) : data_(std::move(data)) {}

    // Written as "SNXInfo"; whether the channel's board offers the adapter's preferred mode.
    void setAdapterData(std::shared_ptr<IfSNXData> adapter, bool preferredModeSupported);
    // Reported by writing, filled by reading.
    void setDescription(std::shared_ptr<teds::TEDSDescription> description) { description_ = std::move(description); }

    // An empty document without TEDS data.
    std::shared_ptr<pugi::xml_document> toXmlDocument() const;
    std::string toXmlString() const;

    // The node's one "TEDSData" child, else the node itself. False for a structure that does not
    // fit the chip's regions. Malformed hex texts raise boost's hex decode errors, malformed
    // numbers boost::bad_lexical_cast.
    bool readXml(pugi::xml_node node);
    // False as well for a text that is not XML or nests deeper than a client's document may
    // (xpugi::kMaxClientDepth), and for a document whose root is neither "TEDSData" nor holds
    // exactly one "TEDSData" child.
    bool readXmlText(const char* text);

private:
    void writeTEDSInfo(pugi::xml_node parent) const;
    void readTEDSInfo(pugi::xml_node info);

    std::shared_ptr<teds::IfTEDSData> data_;
    std::shared_ptr<IfSNXData> adapter_;
    std::shared_ptr<teds::TEDSDescription> description_;
    bool preferredModeSupported_ = false;
};

// Exact chip names; 0 for the empty name, 1 for any other text.
teds::TEDSChipType chipTypeFromName(const std::string& name);
// Empty for chip type codes outside 1-7.
std::string chipTypeName(const teds::IfTEDSData& data);
// Hexadecimal, most significant byte first.
uint64_t parseSerialNumberText(const std::string& text);
