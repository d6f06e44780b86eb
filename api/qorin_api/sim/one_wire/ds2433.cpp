#include "qorin_api/sim/one_wire/ds2433.h"

namespace qorin_api_sim::ds2433 {

Device::Device(uint64_t serialNumber)
    : ScratchpadEeprom({kFamilyCode, kMemorySize, kMemorySize, kRowSize, false}, serialNumber)
{
}

void Device::onWriteCommand()
{
    es_ &= static_cast<uint8_t>(~(kCopyDone | kPartialFlag));
}

void Device::onTargetWritten()
{
    setEndingOffset(startOffset());
}

void Device::onResetDuringWrite()
{
    es_ |= kPartialFlag;
}

uint8_t Device::lastOffsetRead() const
{
    return offsetMask();
}

bool Device::copy()
{
    if (targetAddress() >= kMemorySize)
        return false;
    const uint8_t start = static_cast<uint8_t>(targetAddress() & offsetMask());
    if ((es_ & kPartialFlag) == 0) {
        copyFromScratchpad(kRowSize - start);
    } else if (endingOffset() > start) {
        // Only the bytes written; an ending offset below the start copies nothing.
        copyFromScratchpad(endingOffset() - start);
    }
    return true;
}

} // namespace qorin_api_sim::ds2433
