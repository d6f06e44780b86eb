#include "qorin_api/top_level_api/channels/teds_hw/teds_data.h"

#include <array>

namespace teds {

const std::string kRegionEEPROM = "EEPROM";
const std::string kRegionApplicationRegister = "APPLICATIONREGISTER";

namespace {

constexpr uint64_t kSerialUnset = ~uint64_t {0};
constexpr uint64_t kSerialMax = 0xFFFFFFFFFFFFull;

struct RegionPreset {
    TEDSChipType type;
    bool applicationRegister;
    uint8_t pageCount;
    uint32_t pageSizeBits;
    uint8_t addressLength;
    uint8_t scratchpadSize;
    bool writeable;
    bool crcAfterWrite;
};

// In region order per chip type.
constexpr std::array<RegionPreset, 7> kPresets {{
    {kChipDS2431, false, 4, 256, 2, 8, true, true},
    {kChipDS2433, false, 16, 256, 2, 32, true, true},
    {kChipDS2430A, true, 1, 64, 1, 8, true, false},
    {kChipDS2430A, false, 1, 256, 1, 32, true, false},
    {kChipDS28EC20, false, 80, 256, 2, 32, true, true},
    {kChipDS2432, false, 4, 256, 2, 0, false, false},
    {kChipDS2406, false, 4, 256, 2, 1, true, true},
}};

} // namespace

MemoryRegion::MemoryRegion(std::string name, uint8_t firstPage, uint8_t pageCount, uint32_t pageSizeBits,
                           uint32_t regionSizeBits, uint8_t addressLength, uint8_t scratchpadSize, bool writeable,
                           bool crcAfterWrite)
{
    if (static_cast<uint64_t>(pageSizeBits) * pageCount != regionSizeBits)
        return;
    firstPage_ = firstPage;
    pageCount_ = pageCount;
    pageSizeBits_ = pageSizeBits;
    regionSizeBits_ = regionSizeBits;
    addressLength_ = addressLength;
    scratchpadSize_ = scratchpadSize;
    writeable_ = writeable;
    crcAfterWrite_ = crcAfterWrite;
    name_ = std::move(name);
}

uint32_t packIOPorts(const std::optional<IOPortsData>& ports)
{
    if (!ports)
        return 0;
    return ports->ChannelA | (static_cast<uint32_t>(ports->ChannelB) << 8) | (1u << 16);
}

TEDSData::TEDSData(const TEDSData& other)
{
    copyContents(other);
}

TEDSData& TEDSData::operator=(const TEDSData& other)
{
    if (this != &other)
        copyContents(other);
    return *this;
}

void TEDSData::copyContents(const TEDSData& other)
{
    type_ = other.type_;
    serial_ = other.serial_;
    romCode_ = other.romCode_;
    data_ = other.data_;
    regions_ = other.regions_;
}

void TEDSData::assignFrom(const IfTEDSData& other)
{
    if (const auto* source = dynamic_cast<const TEDSData*>(&other))
        *this = *source;
}

bool TEDSData::setTEDSType(TEDSChipType type)
{
    if (type_ != kChipNone || type < kChipUnsupported || type > kChipDS2406)
        return false;
    regions_.clear();
    for (const RegionPreset& preset : kPresets)
        if (preset.type == type)
            regions_.emplace_back(preset.applicationRegister ? kRegionApplicationRegister : kRegionEEPROM, 0,
                                  preset.pageCount, preset.pageSizeBits, preset.pageSizeBits * preset.pageCount,
                                  preset.addressLength, preset.scratchpadSize, preset.writeable, preset.crcAfterWrite);
    type_ = type;
    data_.resize(regions_.size());
    return true;
}

bool TEDSData::setSerialNumber(uint64_t serial)
{
    if (serial > kSerialMax || serial_ != kSerialUnset)
        return false;
    serial_ = serial;
    return true;
}

uint32_t TEDSData::getEndPage(uint32_t region) const
{
    return static_cast<uint32_t>(regions_[region].firstPage()) + regions_[region].pageCount();
}

} // namespace teds
