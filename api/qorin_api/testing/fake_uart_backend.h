#pragma once

#include "qorin_api/low_level_api/board_access/uart_backend.h"
#include "qorin_api/low_level_api/buffers/dma_buffer.h"
#include "qorin_api/low_level_api/driver_status.h"

#include <vector>

namespace qn_testing {

// Stands in for a board's UART backend (the bus backends' UART backends replace it): records
// each write and answers what the test set.
class FakeUartBackend : public qorin::IfUartBackend {
public:
    struct Write {
        int channel;
        std::vector<uint8_t> bytes;
    };

    int getChannelCount() override { return channelCount; }
    bool isStarted() override { return started; }
    bool isChannelActive(int channel) override { return channel == 0 && channelZeroActive; }
    uint32_t writeBytes(int channel, const uint8_t* bytes, size_t count) override
    {
        writes.push_back({channel, std::vector<uint8_t>(bytes, bytes + count)});
        return answer;
    }
    void setDmaMode(bool dma) override { dmaMode = dma; }
    DmaBuffer& getDmaBuffer() override { return dmaBuffer; }

    int channelCount = 2;
    bool started = true;
    bool channelZeroActive = false;
    uint32_t answer = ApiSuccess;
    std::vector<Write> writes;
    bool dmaMode = false;
    DmaBuffer dmaBuffer;
};

} // namespace qn_testing
