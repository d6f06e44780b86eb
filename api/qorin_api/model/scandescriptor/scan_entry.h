#pragma once

#include <cstdint>
#include <iosfwd>

namespace acq_common {

// One sample of a scan: which channel it belongs to, where it lies (bits from the start of
// the scan) and which bits of its 32-bit word it occupies.
struct ScanEntry {
    static constexpr uint32_t noIndex = 0xFFFFFFFF;

    int32_t ChannelType = 0;
    uint32_t ChannelNr = 0;
    uint32_t Offset = 0;
    uint64_t DataMask = 0;
    uint32_t DataSize = 0;
    uint32_t BoardReadDataIdx = noIndex;

    ScanEntry() = default;
    explicit ScanEntry(int32_t channelType) : ChannelType(channelType) {}
    ScanEntry(int32_t channelType, uint32_t channelNr, uint32_t offset, uint64_t dataMask, uint32_t dataSize)
        : ChannelType(channelType), ChannelNr(channelNr), Offset(offset), DataMask(dataMask), DataSize(dataSize)
    {
    }
    ScanEntry(int32_t channelType, uint32_t channelNr, uint32_t offset, uint64_t dataMask, uint32_t dataSize,
              uint32_t boardReadDataIdx)
        : ChannelType(channelType), ChannelNr(channelNr), Offset(offset), DataMask(dataMask), DataSize(dataSize),
          BoardReadDataIdx(boardReadDataIdx)
    {
    }

    bool isValid() const { return ChannelType <= 9 && DataMask != 0 && DataSize != 0; }

    // Folds other into this entry: other's channel type and mask bits, the given number,
    // offset and size, index 0. Answers whether the result is valid.
    bool merge(const ScanEntry& other, uint32_t channelNr, uint32_t offset, uint32_t dataSize);

    bool operator==(const ScanEntry&) const = default;
};

// One diagnostic line: "ChannelType = 0, ChannelNr = 3, Offset = 40, DataSize = 24,
// BoardReadDataIdx = 4294967295, DataMask = ffffff00" and a newline.
std::ostream& operator<<(std::ostream& out, const ScanEntry& entry);

} // namespace acq_common
