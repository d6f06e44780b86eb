/*
 * Turns the channels in use into a bit-by-bit map of one block of the acquisition buffer.
 * subScanCount fixes how many sub-scans the block holds; updateScanDescriptor then carries one
 * running bit offset through them, placing board counters, counters, analog inputs and digital
 * inputs in that order. Each group method gets the offset where its group starts and returns the
 * one where the next starts, so the order of the calls is the layout.
 */
#include "qorin_api/top_level_api/boards/PELTRA/scandescriptor_tirvo.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/log/logging_to_uni.h"
#include "qorin_api/top_level_api/scandescriptor/scan_layout_support.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <numeric>
#include <string>
#include <vector>

namespace tirvo_layout {

using namespace scan_layout;

// The dividers the data path can code; any other one makes it sample the channel every scan.
constexpr std::array<int32_t, 7> codedDividers {1, 5, 10, 20, 25, 50, 100};

// Sub-scans count from 1, so the first carries channels of every divider, and divider 5 takes k =
// 1, 6, 11 and so on. Zero has to be answered before the modulo, which would divide by it; an
// unset divider means every sub-scan.
bool takesPart(int32_t divider, uint32_t k)
{
    if (divider == 0 || divider == kParamNotUsed)
        return true;
    return (k - 1) % static_cast<uint32_t>(divider) == 0;
}

// takesPart holds for k = 1 whatever the divider, so a channel's New store comes before its Append
// stores.
Store storeFor(uint32_t k)
{
    return k == 1 ? Store::New : Store::Append;
}

bool counterUsed(const QorinCounterChannelBlock& block)
{
    return isSet(block.used) || isSet(block.subCounterUsed);
}

// Counters (kind Counter) or board counters (BoardCounter) that take part in sub-scan k; the
// sub-channel words of counters carry the sub-scan, those of board counters 0.
uint32_t addCountersOfSubScan(const QorinDeviceRecord& record, int kind, uint32_t k, uint32_t pos,
                              ScanEntryMap& entries)
{
    for (uint32_t i = 0; i < counterCountOf(record, kind); ++i) {
        const QorinCounterChannelBlock& block = counterBlock(record, kind, i);
        // A counter left out of this sub-scan does not move pos, so the next one closes up and
        // sub-scans can differ in length.
        if (counterUsed(block) && takesPart(block.sampleRateDivider, k))
            pos = addCounterWords(block, kind, i, pos, kind == BoardCounter ? 0 : k - 1, storeFor(k), entries);
    }
    return pos;
}

struct UsedDivider {
    std::string channel;
    int32_t divider;
};

std::vector<UsedDivider> usedDividers(const QorinDeviceRecord& record)
{
    std::vector<UsedDivider> dividers;
    // An unset divider is dropped, which leaves the block length as it is; a 0 is kept and makes
    // subScanCount answer 0.
    const auto add = [&](int kind, uint32_t channel, int32_t divider) {
        if (divider != kParamNotUsed)
            dividers.push_back({channelName(kind, channel), divider});
    };
    // Of the board counters only the first sets the block length.
    if (boardCounterCount(record) != 0 && counterUsed(record.m_board_counters[0]))
        add(BoardCounter, 0, record.m_board_counters[0].sampleRateDivider);
    for (uint32_t i = 0; i < counterCount(record); ++i) {
        if (counterUsed(record.m_counter_channels[i]))
            add(Counter, i, record.m_counter_channels[i].sampleRateDivider);
    }
    for (uint32_t c = 0; c < analogCount(record); ++c) {
        if (isSet(record.m_ai_channels[c].Used))
            add(Analog, c, record.m_ai_channels[c].SampleRateDivider);
    }
    for (uint32_t c = 0; c < digitalInputCount(record); ++c) {
        if (isSet(record.m_di_channels[c].used))
            add(Discret, c, record.m_di_channels[c].sampleRateDivider);
    }
    return dividers;
}

} // namespace tirvo_layout

// Builds the least common multiple step by step: dividers 10 and 25 take n from 1 to 10, then to
// 10 / 5 * 25 = 50. Without any divider n stays 1.
std::optional<int64_t> ScanDescriptorTIRVO::subScanCount(const QorinDeviceRecord& record)
{
    using namespace tirvo_layout;
    const std::vector<UsedDivider> dividers = usedDividers(record);
    const auto uncoded = std::find_if(dividers.begin(), dividers.end(), [](const UsedDivider& used) {
        return std::find(codedDividers.begin(), codedDividers.end(), used.divider) == codedDividers.end();
    });
    if (uncoded != dividers.end()) {
        QORIN_LOG_ERROR("{} has the sample-rate divider {}, which the data path does not know: it samples "
                        "the channel every scan",
                        uncoded->channel, uncoded->divider);
    }
    int64_t n = 1;
    for (const UsedDivider& used : dividers) {
        // Widened before abs, since the smallest int32_t has no positive counterpart in 32 bits.
        const int64_t d = std::abs(static_cast<int64_t>(used.divider));
        if (d == 0)
            return 0;
        // Dividing first and checking the limit at each step keeps n at 10000 or less on entry, so
        // the product fits 64 bits for any 32-bit divider.
        n = n / std::gcd(n, d) * d;
        if (n > kMaxSubScans) {
            QORIN_LOG_ERROR("The sample-rate dividers make a block of more than {} scans; no layout", kMaxSubScans);
            return std::nullopt;
        }
    }
    return n;
}

int ScanDescriptorTIRVO::updateScanDescriptor(const QorinBoard& board, ScanEntryMap& entries)
{
    using namespace scan_layout;
    QORIN_TRACE_SCOPE(3, "");
    const std::optional<int64_t> n = subScanCount(recordOf(board));
    // Runs before the check, so a refused count also ends with an empty layout; the caller can
    // tell by the scan size 0, as the result is 0 either way.
    restart(entries);
    if (!n || *n < 1) {
        setScanSize(0);
        return 0;
    }
    uint32_t pos = 0;
    for (uint32_t k = 1; k <= static_cast<uint32_t>(*n); ++k) {
        pos = addBoardCounterEntries(board, k, pos, entries);
        pos = addCounterEntries(board, k, pos, entries);
        pos = addAnalogEntries(board, k, pos, entries);
        pos = addDiscreteEntries(board, k, pos, entries);
        pos = alignToWord(pos);
    }
    // pos counts bits, the scan size bytes.
    setScanSize(pos / 8);
    return 0;
}

uint32_t ScanDescriptorTIRVO::addBoardCounterEntries(const QorinBoard& board, uint32_t k, uint32_t pos,
                                                     ScanEntryMap& entries)
{
    return tirvo_layout::addCountersOfSubScan(scan_layout::recordOf(board), BoardCounter, k, pos, entries);
}

uint32_t ScanDescriptorTIRVO::addCounterEntries(const QorinBoard& board, uint32_t k, uint32_t pos,
                                                ScanEntryMap& entries)
{
    return tirvo_layout::addCountersOfSubScan(scan_layout::recordOf(board), Counter, k, pos, entries);
}

uint32_t ScanDescriptorTIRVO::addAnalogEntries(const QorinBoard& board, uint32_t k, uint32_t pos,
                                               ScanEntryMap& entries)
{
    using namespace tirvo_layout;
    const QorinDeviceRecord& record = recordOf(board);
    // The resolution of stream 0 serves all analog channels; the node records it, while
    // packedAdvance decides how far on the next channel lies.
    const uint32_t width = streamResolution(record, 0);
    for (uint32_t c = 0; c < analogCount(record); ++c) {
        const tagBOARD_AI_CHANNEL_PROP& channel = record.m_ai_channels[c];
        if (!isSet(channel.Used) || !takesPart(channel.SampleRateDivider, k))
            continue;
        storeNode(entries, ScanDescriptorData(channelName(Analog, c), Analog, c, pos, width), storeFor(k));
        pos += packedAdvance(width);
    }
    return pos;
}

// With inputs 0 and 9 in use, 0 lies at pos, 9 at pos + 8 + 1, and the group takes 8 + 4 = 12
// bits. With 9 alone the unused first eight take no space: it lies at pos + 1 and the group takes
// 4 bits.
uint32_t ScanDescriptorTIRVO::addDiscreteEntries(const QorinBoard& board, uint32_t k, uint32_t pos,
                                                 ScanEntryMap& entries)
{
    using namespace tirvo_layout;
    const QorinDeviceRecord& record = recordOf(board);
    const uint32_t count = digitalInputCount(record);
    if (count == 0)
        return pos;
    // Inputs 0-7, 8-11 and 12 and above take 8, 4 and 8 bits when one of them is in the scan.
    std::array<bool, 3> groupUsed {};
    uint32_t base = 0;
    uint32_t added = 0;
    for (uint32_t c = 0; c < count; ++c) {
        if (c % 8 == 0 && added != 0) {
            base += 8;
            added = 0;
        }
        const QorinDiChannelBlock& input = record.m_di_channels[c];
        if (!isSet(input.used) || !takesPart(input.sampleRateDivider, k))
            continue;
        storeNode(entries, ScanDescriptorData(channelName(Discret, c), Discret, c, pos + base + c % 8, 1),
                  storeFor(k));
        groupUsed[c < 8 ? 0 : c < 12 ? 1 : 2] = true;
        ++added;
    }
    return pos + (groupUsed[0] ? 8 : 0) + (groupUsed[1] ? 4 : 0) + (groupUsed[2] ? 8 : 0);
}
