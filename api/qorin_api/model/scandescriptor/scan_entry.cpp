/*
 * Folds entries into one combined entry and prints an entry as a line of text.
 */
#include "qorin_api/model/scandescriptor/scan_entry.h"

#include <ostream>

namespace acq_common {

bool ScanEntry::merge(const ScanEntry& other, uint32_t channelNr, uint32_t offset, uint32_t dataSize)
{
    ChannelType = other.ChannelType;
    ChannelNr = channelNr;
    Offset = offset;
    DataSize = dataSize;
    // Only the mask accumulates: merging 0x2 and then 0x4 leaves 0x6, while the other fields hold
    // what the last call gave them.
    DataMask |= other.DataMask;
    BoardReadDataIdx = 0;
    return isValid();
}

std::ostream& operator<<(std::ostream& out, const ScanEntry& entry)
{
    out << std::dec << "ChannelType = " << entry.ChannelType << ", ChannelNr = " << entry.ChannelNr
        << ", Offset = " << entry.Offset << ", DataSize = " << entry.DataSize
        << ", BoardReadDataIdx = " << entry.BoardReadDataIdx << ", DataMask = " << std::hex << entry.DataMask
        << std::dec << '\n';
    return out;
}

} // namespace acq_common
