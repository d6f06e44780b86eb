#include "qorin_api/top_level_api/scandescriptor/scandescriptor_qorin_ao_out.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/top_level_api/scandescriptor/scan_layout_support.h"

namespace {
constexpr int32_t streamOutputMode = 56;
}

int ScanDescriptorAnalogOut1::updateScanDescriptor(const QorinBoard& board, ScanEntryMap& entries)
{
    using namespace scan_layout;
    QORIN_TRACE_SCOPE(3, "");
    restart(entries);
    const QorinDeviceRecord& record = recordOf(board);
    const uint32_t width = streamResolution(record, 1);
    uint32_t pos = 0;
    uint32_t listed = 0;
    for (uint32_t c = 0; c < analogCount(record); ++c) {
        const tagBOARD_AI_CHANNEL_PROP& channel = record.m_ai_channels[c];
        if (!isSet(channel.Used) || static_cast<int32_t>(channel.Mode & 0xFFFF) != streamOutputMode)
            continue;
        storeNode(entries, ScanDescriptorData(channelName(Analog, c), Analog, c, pos, width), Store::New);
        pos += packedAdvance(width);
        ++listed;
    }
    setScanSize(4 * listed);
    return 0;
}
