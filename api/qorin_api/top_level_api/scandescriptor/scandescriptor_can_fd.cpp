#include "qorin_api/top_level_api/scandescriptor/scandescriptor_can_fd.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/top_level_api/scandescriptor/scan_layout_support.h"

using namespace scan_layout;

int ScanDescriptorCanFd::updateScanDescriptor(const QorinBoard& board, ScanEntryMap& entries)
{
    QORIN_TRACE_SCOPE(3, "");
    restart(entries);
    setScanSize(alignToWord(addGroupsInOrder(*this, board, entries)) / 8);
    return 0;
}

uint32_t ScanDescriptorCanFd::addAnalogEntries(const QorinBoard&, uint32_t pos, ScanEntryMap&)
{
    return pos;
}

uint32_t ScanDescriptorCanFd::addCounterEntries(const QorinBoard&, uint32_t pos, ScanEntryMap&)
{
    return pos;
}

uint32_t ScanDescriptorCanFd::addBoardCounterEntries(const QorinBoard& board, uint32_t pos, ScanEntryMap& entries)
{
    return addCounterGroup(recordOf(board), BoardCounter, pos, entries);
}

uint32_t ScanDescriptorCanFd::addDiscreteEntries(const QorinBoard& board, uint32_t pos, ScanEntryMap& entries)
{
    return addByteGroupedInputs(recordOf(board), 8, pos, entries);
}
