#pragma once

// What the layout builders share: the channel settings they read from the board's record, the
// entry names, storing nodes and the word rules.

#include "qorin_api/low_level_api/device_table.h"
#include "qorin_api/model/scandescriptor/scan_descriptor_data.h"

#include <cstdint>
#include <string>

class QorinBoard;

namespace scan_layout {

inline constexpr uint32_t kWordBits = 32;

// The board's record; an unbound board reads as one without channels.
const QorinDeviceRecord& recordOf(const QorinBoard& board);

// Channel counts of the record, bounded by the blocks the record holds.
uint32_t analogCount(const QorinDeviceRecord& record);
uint32_t counterCount(const QorinDeviceRecord& record);
uint32_t boardCounterCount(const QorinDeviceRecord& record);
uint32_t digitalInputCount(const QorinDeviceRecord& record);
// Counters (kind Counter) or board counters (kind BoardCounter).
uint32_t counterCountOf(const QorinDeviceRecord& record, int kind);
const QorinCounterChannelBlock& counterBlock(const QorinDeviceRecord& record, int kind, uint32_t channel);

// Sample width of a stream: rate entry 0 (`ResolutionAI`) or 1 (`ResolutionAO`); 0 when the
// record holds no such entry.
uint32_t streamResolution(const QorinDeviceRecord& record, size_t stream);

// A setting flag counts only when it is exactly 1.
inline bool isSet(int32_t flag)
{
    return flag == 1;
}

inline uint32_t alignToWord(uint32_t bits)
{
    return (bits + kWordBits - 1) / kWordBits * kWordBits;
}

// Back-to-back samples advance by their width only for 16, 24 and 32 bits.
inline uint32_t packedAdvance(uint32_t width)
{
    return width == 16 || width == 24 || width == 32 ? width : 0;
}

// "AI3", "CNT0", "BoardCNT1", "Discret5": the channel's name in the text targets.
std::string channelName(int kind, uint32_t channel);

// How a node is stored under its name: into a new one-element list (a name already present
// keeps its list), or appended to the list already stored (later TIRVO sub-scans).
enum class Store { New, Append };
void storeNode(ScanEntryMap& entries, const ScanDescriptorData& node, Store how);
// Appends a sub-channel node to the first node stored under its name.
void addSubNode(ScanEntryMap& entries, const ScanDescriptorData& child);

// The value word and the sub-channel word(s) of one counter or board counter at pos; returns
// the offset after them. Counters carry four sub-channel nodes (28-bit value and the A, B and
// Z bits) with the given sub-channel number, board counters one 32-bit node.
uint32_t addCounterWords(const QorinCounterChannelBlock& block, int kind, uint32_t channel, uint32_t pos,
                         uint32_t subChannel, Store how, ScanEntryMap& entries);

// Every counter (kind Counter) or board counter (kind BoardCounter) of the record whose value
// or sub-channel word is used, from pos on.
uint32_t addCounterGroup(const QorinDeviceRecord& record, int kind, uint32_t pos, ScanEntryMap& entries);

// Digital inputs in byte groups of groupSize consecutive inputs; only groups with a used input
// take their byte. Returns the offset after the last byte taken.
uint32_t addByteGroupedInputs(const QorinDeviceRecord& record, uint32_t groupSize, uint32_t start,
                              ScanEntryMap& entries);

// The four channel groups of a layout in the order analog, counters, board counters, digital
// inputs, each starting where the previous one ended; returns the offset after the last.
template <class Layout>
uint32_t addGroupsInOrder(Layout& layout, const QorinBoard& board, ScanEntryMap& entries)
{
    uint32_t pos = layout.addAnalogEntries(board, 0, entries);
    pos = layout.addCounterEntries(board, pos, entries);
    pos = layout.addBoardCounterEntries(board, pos, entries);
    return layout.addDiscreteEntries(board, pos, entries);
}

} // namespace scan_layout
