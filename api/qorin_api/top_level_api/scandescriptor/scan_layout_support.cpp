#include "qorin_api/top_level_api/scandescriptor/scan_layout_support.h"

#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/top_level_api/parameters/param_text/make_target_string.h"

#include <algorithm>

namespace scan_layout {

namespace {
uint32_t bounded(int32_t count, int blocks)
{
    return static_cast<uint32_t>(std::clamp(count, 0, blocks));
}
} // namespace

uint32_t counterCountOf(const QorinDeviceRecord& record, int kind)
{
    return kind == BoardCounter ? boardCounterCount(record) : counterCount(record);
}

const QorinCounterChannelBlock& counterBlock(const QorinDeviceRecord& record, int kind, uint32_t channel)
{
    return kind == BoardCounter ? record.m_board_counters.at(channel) : record.m_counter_channels.at(channel);
}

const QorinDeviceRecord& recordOf(const QorinBoard& board)
{
    static const QorinDeviceRecord noChannels;
    const QorinDeviceRecord* record = board.getDeviceRecord();
    return record != nullptr ? *record : noChannels;
}

uint32_t analogCount(const QorinDeviceRecord& record)
{
    return bounded(record.m_channel_counts.ai, kAiChannelBlocks);
}

uint32_t counterCount(const QorinDeviceRecord& record)
{
    return bounded(record.m_channel_counts.cnt, kCounterChannelBlocks);
}

uint32_t boardCounterCount(const QorinDeviceRecord& record)
{
    return bounded(record.m_channel_counts.boardCnt, kBoardCounterChannelBlocks);
}

uint32_t digitalInputCount(const QorinDeviceRecord& record)
{
    return bounded(record.m_channel_counts.dio, kDiChannelBlocks);
}

uint32_t streamResolution(const QorinDeviceRecord& record, size_t stream)
{
    return stream < record.m_sample_rates.size() ? record.m_sample_rates[stream].resolution : 0;
}

std::string channelName(int kind, uint32_t channel)
{
    // The text targets number the channel types apart from the scan kinds.
    const uint32_t channelType = kind == Counter ? 3 : kind == BoardCounter ? 9 : kind == Discret ? 8 : 2;
    return MakeTargetStringChannel(channelType, static_cast<int32_t>(channel));
}

void storeNode(ScanEntryMap& entries, const ScanDescriptorData& node, Store how)
{
    if (how == Store::New)
        entries.try_emplace(node.getName(), std::vector<ScanDescriptorData> {node});
    else
        entries.at(node.getName()).push_back(node);
}

void addSubNode(ScanEntryMap& entries, const ScanDescriptorData& child)
{
    entries.at(child.getName()).front().addChild(child);
}

uint32_t addCounterWords(const QorinCounterChannelBlock& block, int kind, uint32_t channel, uint32_t pos,
                         uint32_t subChannel, Store how, ScanEntryMap& entries)
{
    const std::string name = channelName(kind, channel);
    ScanDescriptorData node(name, kind, channel, 0, 0);
    if (isSet(block.used)) {
        node.setOffset(pos);
        node.setSize(kWordBits);
        storeNode(entries, node, how);
        pos += kWordBits;
    }
    if (isSet(block.subCounterUsed)) {
        // Without its value word the node only carries the sub-channels.
        if (!isSet(block.used))
            storeNode(entries, node, how);
        if (kind == BoardCounter) {
            addSubNode(entries, ScanDescriptorData(name, BoardCounterSub, channel, pos, kWordBits));
        } else {
            addSubNode(entries, ScanDescriptorData(name, CounterSub, channel, pos, 28, subChannel));
            addSubNode(entries, ScanDescriptorData(name, CounterSubA, channel, pos + 28, 1, subChannel));
            addSubNode(entries, ScanDescriptorData(name, CounterSubB, channel, pos + 29, 1, subChannel));
            addSubNode(entries, ScanDescriptorData(name, CounterSubZ, channel, pos + 30, 1, subChannel));
        }
        pos += kWordBits;
    }
    return pos;
}

uint32_t addCounterGroup(const QorinDeviceRecord& record, int kind, uint32_t pos, ScanEntryMap& entries)
{
    for (uint32_t i = 0; i < counterCountOf(record, kind); ++i)
        pos = addCounterWords(counterBlock(record, kind, i), kind, i, pos, 0, Store::New, entries);
    return pos;
}

uint32_t addByteGroupedInputs(const QorinDeviceRecord& record, uint32_t groupSize, uint32_t start,
                              ScanEntryMap& entries)
{
    const uint32_t count = digitalInputCount(record);
    uint32_t bytesTaken = 0;
    for (uint32_t first = 0; first < count; first += groupSize) {
        const uint32_t end = std::min(count, first + groupSize);
        bool taken = false;
        for (uint32_t c = first; c < end; ++c) {
            if (!isSet(record.m_di_channels[c].used))
                continue;
            const uint32_t offset = start + 8 * bytesTaken + c % groupSize;
            storeNode(entries, ScanDescriptorData(channelName(Discret, c), Discret, c, offset, 1), Store::New);
            taken = true;
        }
        if (taken)
            ++bytesTaken;
    }
    return start + 8 * bytesTaken;
}

} // namespace scan_layout
