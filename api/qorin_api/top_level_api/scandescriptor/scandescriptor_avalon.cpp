#include "qorin_api/top_level_api/scandescriptor/scandescriptor_avalon.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/top_level_api/scandescriptor/scan_layout_support.h"

using namespace scan_layout;

ScanDescriptorAvalon::ScanDescriptorAvalon(uint32_t bufferDirection, uint32_t diGroupSize)
    : ScanDescriptorBase(bufferDirection), diGroupSize_(diGroupSize == 0 ? 8 : diGroupSize)
{
}

int ScanDescriptorAvalon::updateScanDescriptor(const QorinBoard& board, ScanEntryMap& entries)
{
    QORIN_TRACE_SCOPE(3, "");
    restart(entries);
    addGroupsInOrder(*this, board, entries);
    // The channel updaters' configuration, whole 32-bit words.
    const auto bytes = static_cast<uint32_t>(board.getScanState().totalBytes());
    setScanSize((bytes + 3U) / 4U * 4U);
    return 0;
}

uint32_t ScanDescriptorAvalon::addAnalogEntries(const QorinBoard& board, uint32_t pos, ScanEntryMap& entries)
{
    const QorinDeviceRecord& record = recordOf(board);
    const uint32_t width = streamResolution(record, 0);
    for (uint32_t c = 0; c < analogCount(record); ++c) {
        if (!isSet(record.m_ai_channels[c].Used))
            continue;
        storeNode(entries, ScanDescriptorData(channelName(Analog, c), Analog, c, pos, width), Store::New);
        pos += packedAdvance(width);
    }
    return pos;
}

uint32_t ScanDescriptorAvalon::addCounterEntries(const QorinBoard& board, uint32_t pos, ScanEntryMap& entries)
{
    return addCounterGroup(recordOf(board), Counter, pos, entries);
}

uint32_t ScanDescriptorAvalon::addBoardCounterEntries(const QorinBoard& board, uint32_t pos, ScanEntryMap& entries)
{
    return addCounterGroup(recordOf(board), BoardCounter, pos, entries);
}

uint32_t ScanDescriptorAvalon::addDiscreteEntries(const QorinBoard& board, uint32_t pos, ScanEntryMap& entries)
{
    return addByteGroupedInputs(recordOf(board), diGroupSize_, pos, entries);
}
