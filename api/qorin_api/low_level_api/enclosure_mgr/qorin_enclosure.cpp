#include "qorin_api/low_level_api/enclosure_mgr/qorin_enclosure.h"

#include "uni/api_support/conversion.h"
#include "xml_wrapper/xpugi.h"

#include <algorithm>

namespace qorin_enclosure_detail {

// "0x" or "0X" reads hexadecimal, else decimal; 0 when it does not read.
uint32_t hexOrDecimal(const pugi::xml_node& node)
{
    const std::string text = xpugi::getNodeText(node);
    uint32_t value = 0;
    if (text.starts_with("0x") || text.starts_with("0X"))
        uni::parseHexOrDecimal32(text, value, 0); // reads hexadecimal only
    else
        uni::parseUInt32(text, value, 0);
    return value;
}

uint32_t unsignedDecimal(const std::string& text)
{
    uint32_t value = 0;
    uni::parseUInt32(text, value, 0);
    return value;
}

EncOption optionFromXml(const pugi::xml_node& element)
{
    EncOption option;
    option.id = encOptionIdFromName(xpugi::getAttribute(element, "Name"));
    option.value = unsignedDecimal(xpugi::getNodeText(element.child("Value")));
    int32_t word = 0;
    uni::parseInt32(xpugi::getNodeText(element.child("Array").child("A")), word, 0);
    option.array.push_back(static_cast<uint16_t>(word));
    return option;
}

} // namespace qorin_enclosure_detail

void QorinEnclosure::assignFromEnclosureData(const EncIdentData& data)
{
    encType_ = data.type;
    encVersion_ = data.version;
    encIdent_ = data.identityCode;
    encOptId_ = data.secondIdentityWord;
    options_ = data.options;
    serialNumber_ = static_cast<uint32_t>(data.serialNumber);
    busNo_ = static_cast<uint32_t>(data.locationBus);
    deviceNo_ = static_cast<uint32_t>(data.locationDev);
    userData_ = data.userData;
    name_ = data.name;
    maxNettoSize_ = data.imageSize;
    physByteOffset_ = data.physByteOffset;
    pciBusCount_ = 1;
}

void QorinEnclosure::applyResetRow(const EnclosureResetRow& row, bool flag)
{
    const uint32_t value = flag ? row.valueWithFlag : row.value;
    switch (row.field) {
    case EnclosureResetField::PciVendorId:
        pciVendorId_ = value;
        break;
    case EnclosureResetField::PciDeviceId:
        pciDeviceId_ = value;
        break;
    case EnclosureResetField::DeviceNo:
        deviceNo_ = value;
        break;
    case EnclosureResetField::EncIdent:
        encIdent_ = value;
        break;
    case EnclosureResetField::EncOptId:
        encOptId_ = value;
        break;
    case EnclosureResetField::EncType:
        encType_ = static_cast<int32_t>(value);
        break;
    case EnclosureResetField::EncVersion:
        encVersion_ = static_cast<int32_t>(value);
        break;
    case EnclosureResetField::SerialNumber:
        serialNumber_ = value;
        break;
    }
}

void QorinEnclosure::reset(bool flag)
{
    for (const EnclosureResetRow& row : kEnclosureResetColumn)
        applyResetRow(row, flag);
    options_.clear();
    name_.clear();
    // Others may still hold the old document: it is swapped, never emptied in place.
    if (xmlDocument_)
        xmlDocument_ = std::make_shared<pugi::xml_document>();
}

void QorinEnclosure::loadFromXml(const pugi::xml_node& node)
{
    using namespace qorin_enclosure_detail;
    name_ = xpugi::getAttribute(node, "Name");
    encIdent_ = hexOrDecimal(node.child("EncName"));
    options_.clear();
    for (const pugi::xpath_node& option : xpugi::selectNodes(node, "Options/EncOption")) {
        if (option.node().type() == pugi::node_element)
            options_.push_back(optionFromXml(option.node()));
    }
    encType_ = static_cast<int32_t>(unsignedDecimal(xpugi::getNodeText(node.child("EncType"))));
    encVersion_ = static_cast<int32_t>(unsignedDecimal(xpugi::getNodeText(node.child("EncVersion"))));
    busNo_ = unsignedDecimal(xpugi::getNodeText(node.child("BusNumber")));
    deviceNo_ = unsignedDecimal(xpugi::getNodeText(node.child("DevNumber")));
    const pugi::xml_node detail = node.child("E2PromDetail");
    maxNettoSize_ = unsignedDecimal(xpugi::getAttributeText(detail.attribute("MaxNettoSize")));
    physByteOffset_ = unsignedDecimal(xpugi::getAttributeText(detail.attribute("PhysByteOffset")));
    serialNumber_ = hexOrDecimal(node.child("SerialNumber"));
}

void QorinEnclosure::addDefaultOptions(const EncOptionCatalogueEntry& entry)
{
    for (const EncOptionDesc& desc : entry.options) {
        const auto id = static_cast<uint32_t>(desc.id);
        const bool present = std::ranges::any_of(options_, [id](const EncOption& option) { return option.id == id; });
        if (!present)
            options_.push_back({id, static_cast<uint32_t>(desc.defaultValue), {}});
    }
}

int32_t QorinEnclosure::getStarHubSlotIndex() const
{
    // Wraps instead of overflowing for values read from a document.
    return static_cast<int32_t>(static_cast<uint32_t>(starHubSlot_) - static_cast<uint32_t>(slotNoOffset_));
}

void QorinEnclosure::setSlotValue(uint32_t position, uint8_t value)
{
    if (position < kSlotCount)
        slotValues_[position] = value;
}
