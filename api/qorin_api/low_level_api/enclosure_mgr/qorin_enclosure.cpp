#include "qorin_api/low_level_api/enclosure_mgr/qorin_enclosure.h"

#include "qorin_api/low_level_api/enclosure_ident/enc_ident_xml.h"

#include <algorithm>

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
    EncIdentData identity = encIdentDataFromXml(node);
    if (!node.child("EncOptId"))
        identity.secondIdentityWord = encOptId_;
    if (!node.child("UserData"))
        identity.userData = userData_;
    // The PCI fields are the enumeration's.
    const uint32_t busCount = pciBusCount_;
    assignFromEnclosureData(identity);
    pciBusCount_ = busCount;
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
