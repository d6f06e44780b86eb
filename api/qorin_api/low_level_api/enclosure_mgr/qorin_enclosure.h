#pragma once

#include "qorin_api/low_level_api/enclosure/enc_ident_data.h"
#include "qorin_api/low_level_api/enclosure/enc_option.h"

#include <array>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

// Enclosure families; enumeration finds KALO2 behind a known bridge, KALO3 by its controllers.
enum EncFamilyCode : uint32_t {
    ENC_FAMILY_UNKNOWN = 0,
    ENC_FAMILY_KALO2 = 1,
    ENC_FAMILY_KALO3 = 2,
    ENC_FAMILY_FENRA = 3,
    ENC_FAMILY_PELTRA = 4,
    ENC_FAMILY_MORVPA = 5,
};

struct EncFamilyRow {
    EncFamilyCode code;
    std::string_view name;
};

inline constexpr std::array<EncFamilyRow, 6> kEncFamilies {{
    {ENC_FAMILY_UNKNOWN, ""},
    {ENC_FAMILY_KALO2, "KALO2"},
    {ENC_FAMILY_KALO3, "KALO3"},
    {ENC_FAMILY_FENRA, "FENRA"},
    {ENC_FAMILY_PELTRA, "PELTRA"},
    {ENC_FAMILY_MORVPA, "MORVPA"},
}};

// The scalar fields a reset gives fixed values; EncIdent depends on the reset's flag.
enum class EnclosureResetField { PciVendorId, PciDeviceId, DeviceNo, EncIdent, EncOptId, EncType, EncVersion, SerialNumber };

struct EnclosureResetRow {
    EnclosureResetField field;
    uint32_t value;         // flag clear
    uint32_t valueWithFlag; // flag set
};

inline constexpr std::array<EnclosureResetRow, 8> kEnclosureResetColumn {{
    {EnclosureResetField::PciVendorId, 0xFFFF, 0xFFFF},
    {EnclosureResetField::PciDeviceId, 0xFFFF, 0xFFFF},
    {EnclosureResetField::DeviceNo, 0xFFFFFFFF, 0xFFFFFFFF},
    {EnclosureResetField::EncIdent, 0xFFFFFFF0, 0x01FFFFF0},
    {EnclosureResetField::EncOptId, 0, 0},
    {EnclosureResetField::EncType, 0xFFFFFFFF, 0xFFFFFFFF},
    {EnclosureResetField::EncVersion, 0xFFFFFFFF, 0xFFFFFFFF},
    {EnclosureResetField::SerialNumber, 0xFFFFFFFF, 0xFFFFFFFF},
}};

// Option names and values one enclosure type and version offers.
struct EncOptionValueDesc {
    int32_t value = 0;
    std::string name;
};

struct EncOptionDesc {
    int32_t id = 0;
    std::string name;
    int32_t defaultValue = 0;
    std::vector<EncOptionValueDesc> values;
};

struct EncOptionCatalogueEntry {
    int32_t encType = 0;
    int32_t encVersion = 0;
    std::vector<EncOptionDesc> options;
};

struct E2PromDetail {
    uint32_t maxNettoSize = 0;
    uint32_t physByteOffset = 0;
};

// One enclosure (chassis): its identity from the identification EEPROM, its place on the PCI
// bus, its slot numbering and its property document. Copies share the property document.
class QorinEnclosure : public IfEnclosureRecord {
public:
    static constexpr uint32_t kSlotCount = 32;
    using DocumentPtr = std::shared_ptr<pugi::xml_document>;

    QorinEnclosure() = default;
    QorinEnclosure(const QorinEnclosure&) = default;
    QorinEnclosure& operator=(const QorinEnclosure&) = default;
    ~QorinEnclosure() override = default;

    // IfEnclosureRecord
    int GetEncHandle() const override { return encHandle_; }
    void setEncHandle(int handle) override { encHandle_ = handle; }
    // Identity, options, serial number, location, texts and the EEPROM area; the PCI bus
    // count becomes 1. Nothing else changes.
    void assignFromEnclosureData(const EncIdentData& data) override;

    // The fields of the reset column take their values (EncIdent by the flag), the options
    // and the name are emptied, and an attached property document is replaced by an empty
    // one. Slots, bus numbers, user data and slot numbering stay.
    void reset(bool flag);

    // Takes the identity an "EncIdentData" element holds (encIdentDataFromXml), as the
    // enclosure's StoreData wrote it: EncOptId and user data only when the element holds them;
    // the PCI fields stay.
    void loadFromXml(const pugi::xml_node& node);

    // Appends, in catalogue order, a default entry for every option the enclosure lacks.
    void addDefaultOptions(const EncOptionCatalogueEntry& entry);

    uint32_t getPCIVendorId() const { return pciVendorId_; }
    void setPCIVendorId(uint32_t id) { pciVendorId_ = id; }
    uint32_t getPCIDeviceId() const { return pciDeviceId_; }
    void setPCIDeviceId(uint32_t id) { pciDeviceId_ = id; }
    uint32_t getPciBusCount() const { return pciBusCount_; }
    void setPciBusCount(uint32_t count) { pciBusCount_ = count; }

    void addBusNumber(uint32_t bus) { busNumbers_.insert(bus); }
    bool hasBusNumber(uint32_t bus) const { return busNumbers_.contains(bus); }
    const std::set<uint32_t>& getBusNumbers() const { return busNumbers_; }

    uint32_t getBusNo() const { return busNo_; }
    void setBusNo(uint32_t bus) { busNo_ = bus; }
    uint32_t getDeviceNo() const { return deviceNo_; }
    void setDeviceNo(uint32_t device) { deviceNo_ = device; }

    uint32_t getEncIdent() const { return encIdent_; }
    void setEncIdent(uint32_t ident) { encIdent_ = ident; }
    uint32_t getEncOptId() const { return encOptId_; }
    void setEncOptId(uint32_t optId) { encOptId_ = optId; }
    int32_t getEncType() const { return encType_; }
    void setEncType(int32_t type) { encType_ = type; }
    int32_t getEncVersion() const { return encVersion_; }
    void setEncVersion(int32_t version) { encVersion_ = version; }

    const std::vector<EncOption>& getOptions() const { return options_; }
    std::vector<EncOption>& getOptions() { return options_; }
    void setOptions(std::vector<EncOption> options) { options_ = std::move(options); }

    uint32_t getMaxNettoSize() const { return maxNettoSize_; }
    void setMaxNettoSize(uint32_t size) { maxNettoSize_ = size; }
    uint32_t getPhysByteOffset() const { return physByteOffset_; }
    void setPhysByteOffset(uint32_t offset) { physByteOffset_ = offset; }
    E2PromDetail getE2PromDetail() const { return {maxNettoSize_, physByteOffset_}; }

    uint32_t getSerialNumber() const { return serialNumber_; }
    void setSerialNumber(uint32_t serial) { serialNumber_ = serial; }
    uint32_t getSync() const { return sync_; }
    void setSync(uint32_t sync) { sync_ = sync; }
    int32_t getSlotNoOffset() const { return slotNoOffset_; }
    void setSlotNoOffset(int32_t offset) { slotNoOffset_ = offset; }
    int32_t getStarHubSlot() const { return starHubSlot_; }
    void setStarHubSlot(int32_t slot) { starHubSlot_ = slot; }
    int32_t getStarHubSlotIndex() const;
    int32_t getUserSlotCnt() const { return userSlotCnt_; }
    void setUserSlotCnt(int32_t count) { userSlotCnt_ = count; }
    int32_t getController() const { return controller_; }
    void setController(int32_t controller) { controller_ = controller; }

    // Positions past the last slot read 0 and are not written.
    uint8_t getSlotValue(uint32_t position) const { return position < kSlotCount ? slotValues_[position] : 0; }
    void setSlotValue(uint32_t position, uint8_t value);
    void clearSlotValues() { slotValues_.fill(0); }

    const DocumentPtr& getXmlDocument() const { return xmlDocument_; }
    pugi::xml_document* getXmlDocumentRaw() const { return xmlDocument_.get(); }
    void setXmlDocument(DocumentPtr document) { xmlDocument_ = std::move(document); }

    const std::string& getUserData() const { return userData_; }
    void setUserData(std::string userData) { userData_ = std::move(userData); }
    std::string getName() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    uint32_t getEncFamily() const { return encFamily_; }
    void setEncFamily(uint32_t family) { encFamily_ = family; }

private:
    void applyResetRow(const EnclosureResetRow& row, bool flag);

    uint32_t pciVendorId_ = 0;
    uint32_t pciDeviceId_ = 0;
    uint32_t pciBusCount_ = 0;
    std::set<uint32_t> busNumbers_;
    uint32_t busNo_ = 0;
    uint32_t deviceNo_ = 0;
    uint32_t encIdent_ = 0;
    uint32_t encOptId_ = 0;
    int32_t encType_ = 0;
    int32_t encVersion_ = 0;
    std::vector<EncOption> options_;
    uint32_t maxNettoSize_ = 256;
    uint32_t physByteOffset_ = 0;
    uint32_t serialNumber_ = 0;
    uint32_t sync_ = 0;
    int32_t slotNoOffset_ = 0;
    int32_t starHubSlot_ = 0;
    int32_t userSlotCnt_ = 0;
    int32_t controller_ = 0;
    std::array<uint8_t, kSlotCount> slotValues_ {};
    DocumentPtr xmlDocument_;
    std::string userData_;
    int32_t encHandle_ = 0;
    std::string name_;
    uint32_t encFamily_ = ENC_FAMILY_UNKNOWN;
};
