#include "qorin_api/model/scandescriptor/scan_descriptor.h"

namespace acq_common {

namespace {
const ScanEntry noScanEntry;

bool isOfChannel(const ScanEntry& entry, int32_t channelType, uint32_t channelNr)
{
    return entry.ChannelType == channelType && entry.ChannelNr == channelNr;
}
} // namespace

const ScanEntry& ScanDescriptor::find(int32_t channelType, uint32_t channelNr) const
{
    for (const ScanEntry& entry : entries_) {
        if (isOfChannel(entry, channelType, channelNr))
            return entry;
    }
    return noScanEntry;
}

std::vector<ScanEntry> ScanDescriptor::findAll(int32_t channelType, uint32_t channelNr) const
{
    std::vector<ScanEntry> found;
    for (const ScanEntry& entry : entries_) {
        if (isOfChannel(entry, channelType, channelNr))
            found.push_back(entry);
    }
    return found;
}

} // namespace acq_common
