#include "qorin_api/top_level_api/scandescriptor/scandescriptor_cyclone3.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/top_level_api/scandescriptor/scan_layout_support.h"

namespace cyclone3_layout {

using namespace scan_layout;

uint32_t addAnalogGroup(const QorinDeviceRecord& record, ScanEntryMap& entries)
{
    const uint32_t count = analogCount(record);
    const uint32_t width = streamResolution(record, 0);
    const auto used = [&](uint32_t c) { return c < count && isSet(record.m_ai_channels[c].Used); };
    const auto store = [&](uint32_t c, uint32_t offset) {
        storeNode(entries, ScanDescriptorData(channelName(Analog, c), Analog, c, offset, width), Store::New);
    };
    uint32_t pos = 0;
    if (width == 16) {
        // A pair fills one word; a pair with neither channel used takes none.
        for (uint32_t first = 0; first < count; first += 2) {
            if (!used(first) && !used(first + 1))
                continue;
            for (uint32_t c = first; c < first + 2; ++c, pos += 16) {
                if (used(c))
                    store(c, pos);
            }
        }
        return pos;
    }
    for (uint32_t c = 0; c < count; ++c) {
        if (!used(c))
            continue;
        store(c, width == 24 ? pos + 8 : pos);
        pos += kWordBits;
    }
    return pos;
}

} // namespace cyclone3_layout

int ScanDescriptorCyclone3::updateScanDescriptor(const QorinBoard& board, ScanEntryMap& entries)
{
    using namespace scan_layout;
    QORIN_TRACE_SCOPE(3, "");
    restart(entries);
    const QorinDeviceRecord& record = recordOf(board);
    uint32_t pos = alignToWord(cyclone3_layout::addAnalogGroup(record, entries));
    pos = alignToWord(addCounterGroup(record, Counter, pos, entries));
    pos = alignToWord(addCounterGroup(record, BoardCounter, pos, entries));
    for (uint32_t c = 0; c < digitalInputCount(record); ++c) {
        if (isSet(record.m_di_channels[c].used))
            storeNode(entries, ScanDescriptorData(channelName(Discret, c), Discret, c, pos + c, 1), Store::New);
    }
    // The channel updaters' configuration, as they wrote it.
    setScanSize(static_cast<uint32_t>(board.getScanState().totalBytes()));
    return 0;
}
