#include "qorin_api/sim/one_wire/ds2431.h"

namespace qorin_api_sim::ds2431 {

namespace {

constexpr uint16_t kPageProtection = 0x80;
constexpr uint16_t kCopyProtection = 0x84;
constexpr uint8_t kProtected = 0x55;
constexpr uint8_t kEepromMode = 0xAA;
constexpr uint16_t kPageSize = 32;

} // namespace

Device::Device(uint64_t serialNumber)
    : ScratchpadEeprom({kFamilyCode, kMemorySize, kDataSize, kRowSize, true}, serialNumber)
{
}

void Device::onTargetWritten()
{
    setEndingOffset(startOffset());
    es_ = static_cast<uint8_t>((es_ | kPartialFlag) & ~kCopyDone);
}

void Device::onRowComplete()
{
    if (startOffset() == 0)
        es_ &= static_cast<uint8_t>(~kPartialFlag);
}

uint8_t Device::lastOffsetRead() const
{
    // A start beyond the ending offset (TA1 changed by Read Memory) reads to the row's end.
    return startOffset() <= endingOffset() ? endingOffset() : offsetMask();
}

bool Device::isPageProtected(uint16_t address) const
{
    const uint8_t copyProtection = memory_[kCopyProtection];
    if (copyProtection != kProtected && copyProtection != kEepromMode)
        return false;
    return memory_[kPageProtection + address / kPageSize] == kProtected;
}

bool Device::copy()
{
    const uint16_t address = targetAddress();
    if (address >= kMemorySize || (es_ & kPartialFlag) != 0 || isPageProtected(address))
        return false;
    copyFromScratchpad(kRowSize);
    return true;
}

} // namespace qorin_api_sim::ds2431
