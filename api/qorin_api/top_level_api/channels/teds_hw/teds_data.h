#pragma once

// What the system knows about the 1-Wire memory chip of one sensor: chip type, ROM code and
// serial number, the layout of the memory regions, their bytes and the IO port state. A plain
// data object, used by one thread at a time.

#include "qorin_api/low_level_api/board/teds_io_ports.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace teds {

using TEDSChipType = uint32_t;
using rompagedata_t = std::vector<uint8_t>;

enum : TEDSChipType {
    kChipNone = 0,
    kChipUnsupported = 1,
    kChipDS2431 = 2,
    kChipDS2433 = 3,
    kChipDS2430A = 4,
    kChipDS28EC20 = 5,
    kChipDS2432 = 6,
    kChipDS2406 = 7,
};

// The chip names of the TEDS XML document, by chip type (index 0: no chip yet).
inline constexpr const char* OneWireChipTable[] = {"",        "Unsupported TEDS", "DS2431", "DS2433",
                                                   "DS2430A", "DS28EC20",         "DS2432", "DS2406"};

extern const std::string kRegionEEPROM;              // "EEPROM"
extern const std::string kRegionApplicationRegister; // "APPLICATIONREGISTER"

class MemoryRegion {
public:
    MemoryRegion() = default;
    // Arguments whose region size differs from page size x page count give an all-zero record.
    MemoryRegion(std::string name, uint8_t firstPage, uint8_t pageCount, uint32_t pageSizeBits, uint32_t regionSizeBits,
                 uint8_t addressLength, uint8_t scratchpadSize, bool writeable, bool crcAfterWrite);

    uint8_t firstPage() const { return firstPage_; }
    uint8_t pageCount() const { return pageCount_; }
    uint32_t pageSizeBits() const { return pageSizeBits_; }
    uint32_t regionSizeBits() const { return regionSizeBits_; }
    uint8_t addressLength() const { return addressLength_; }
    uint8_t scratchpadSize() const { return scratchpadSize_; }
    bool writeable() const { return writeable_; }
    void setWriteable(bool writeable) { writeable_ = writeable; }
    bool crcAfterWrite() const { return crcAfterWrite_; }
    const std::string& name() const { return name_; }

private:
    uint8_t firstPage_ = 0;
    uint8_t pageCount_ = 0;
    uint32_t pageSizeBits_ = 0;
    uint32_t regionSizeBits_ = 0;
    uint8_t addressLength_ = 0;
    uint8_t scratchpadSize_ = 0;
    bool writeable_ = false;
    bool crcAfterWrite_ = false;
    std::string name_;
};

// The IO port state packed: bits 0-7 ChannelA, 8-15 ChannelB, 16-23 present.
uint32_t packIOPorts(const std::optional<IOPortsData>& ports);

// Region indexes below getMemoryRegionCount (and below the region-data count for the memory
// data) are the caller's to keep.
class IfTEDSData {
public:
    virtual ~IfTEDSData() = default;
    // Copies everything but the IO port state from a TEDSData; another implementation changes
    // nothing.
    virtual void assignFrom(const IfTEDSData& other) = 0;
    // Once only: false for a code outside 1..7 or when a type is set already.
    virtual bool setTEDSType(TEDSChipType type) = 0;
    virtual TEDSChipType getTEDSType() const = 0;
    // Once only and at most 48 bits.
    virtual bool setSerialNumber(uint64_t serial) = 0;
    virtual uint64_t getSerialNumber() const = 0;
    virtual uint32_t getMemoryRegionCount() const = 0;
    virtual std::string getMemoryRegionName(uint32_t region) const = 0;
    virtual uint32_t getMemoryRegionSize(uint32_t region) const = 0;
    virtual uint32_t getMemoryRegionSizeBits(uint32_t region) const = 0;
    virtual uint32_t getFirstPage(uint32_t region) const = 0;
    virtual uint32_t getEndPage(uint32_t region) const = 0;
    virtual uint32_t getPageCount(uint32_t region) const = 0;
    virtual uint32_t getPageSizeBits(uint32_t region) const = 0;
    virtual uint32_t getPageSize(uint32_t region) const = 0;
    virtual bool isWriteable(uint32_t region) const = 0;
    virtual void setWriteable(uint32_t region, bool writeable) = 0;
    virtual uint32_t getAddressLength(uint32_t region) const = 0;
    virtual uint32_t getScratchpadSize(uint32_t region) const = 0;
    virtual void setROMCode(const rompagedata_t& code) = 0;
    virtual rompagedata_t getROMCode() const = 0;
    virtual void setMemoryData(uint32_t region, const rompagedata_t& bytes) = 0;
    virtual rompagedata_t getMemoryData(uint32_t region) const = 0;
    virtual bool hasMemoryData(uint32_t region) const = 0;
    virtual bool hasWriteCRC(uint32_t region) const = 0;
    virtual bool supportsMemoryWrite() const = 0;
    virtual bool hasIOPorts() const = 0;
    virtual void setIOPorts(const std::optional<IOPortsData>& ports) = 0;
    virtual uint32_t getIOPorts() const = 0;
};

class TEDSData final : public IfTEDSData {
public:
    TEDSData() = default;
    // Copies leave the IO port state out: a copy has none, an assignment keeps its own.
    TEDSData(const TEDSData& other);
    TEDSData& operator=(const TEDSData& other);

    void assignFrom(const IfTEDSData& other) override;
    bool setTEDSType(TEDSChipType type) override;
    TEDSChipType getTEDSType() const override { return type_; }
    bool setSerialNumber(uint64_t serial) override;
    uint64_t getSerialNumber() const override { return serial_; }
    uint32_t getMemoryRegionCount() const override { return static_cast<uint32_t>(regions_.size()); }
    std::string getMemoryRegionName(uint32_t region) const override { return regions_[region].name(); }
    uint32_t getMemoryRegionSize(uint32_t region) const override { return regions_[region].regionSizeBits() >> 3; }
    uint32_t getMemoryRegionSizeBits(uint32_t region) const override { return regions_[region].regionSizeBits(); }
    uint32_t getFirstPage(uint32_t region) const override { return regions_[region].firstPage(); }
    uint32_t getEndPage(uint32_t region) const override;
    uint32_t getPageCount(uint32_t region) const override { return regions_[region].pageCount(); }
    uint32_t getPageSizeBits(uint32_t region) const override { return regions_[region].pageSizeBits(); }
    uint32_t getPageSize(uint32_t region) const override { return regions_[region].pageSizeBits() / 8; }
    bool isWriteable(uint32_t region) const override { return regions_[region].writeable(); }
    void setWriteable(uint32_t region, bool writeable) override { regions_[region].setWriteable(writeable); }
    uint32_t getAddressLength(uint32_t region) const override { return regions_[region].addressLength(); }
    uint32_t getScratchpadSize(uint32_t region) const override { return regions_[region].scratchpadSize(); }
    void setROMCode(const rompagedata_t& code) override { romCode_ = code; }
    rompagedata_t getROMCode() const override { return romCode_; }
    void setMemoryData(uint32_t region, const rompagedata_t& bytes) override { data_[region] = bytes; }
    rompagedata_t getMemoryData(uint32_t region) const override { return data_[region]; }
    bool hasMemoryData(uint32_t region) const override { return region < data_.size(); }
    bool hasWriteCRC(uint32_t region) const override { return regions_[region].crcAfterWrite(); }
    bool supportsMemoryWrite() const override { return !regions_.empty() && type_ != kChipDS2406; }
    bool hasIOPorts() const override { return type_ == kChipDS2406; }
    void setIOPorts(const std::optional<IOPortsData>& ports) override { ports_ = ports; }
    uint32_t getIOPorts() const override { return packIOPorts(ports_); }

private:
    void copyContents(const TEDSData& other);

    TEDSChipType type_ = kChipNone;
    uint64_t serial_ = ~uint64_t {0};
    rompagedata_t romCode_;
    std::vector<rompagedata_t> data_;
    std::vector<MemoryRegion> regions_;
    std::optional<IOPortsData> ports_;
};

} // namespace teds
