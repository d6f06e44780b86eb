#pragma once

#include "qorin_api/low_level_api/board_access/uart_backend.h"
#include "qorin_api/low_level_api/buffers/dma_buffer.h"
#include "qorin_api/low_level_api/driver_status.h"

#include <set>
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
    bool supportsAutoBaud(int) override { return autoBaud; }
    // Rates outside `rates` (when it is not empty) are refused.
    uint32_t setBaudRate(uint32_t baud) override
    {
        rateWrites.push_back(baud);
        if (!rates.empty() && rates.count(baud) == 0)
            return 513;
        baudRate = baud;
        return ApiSuccess;
    }
    uint32_t getBaudRate() override { return baudRate; }
    uint32_t getConfiguredBaudRate(int) override { return configuredBaudRate; }
    uint32_t setSyncCounter(int code) override
    {
        syncCounterWrites.push_back(code);
        return code >= 1 && code <= 4 ? static_cast<uint32_t>(ApiSuccess) : 513U;
    }

    int channelCount = 2;
    bool started = true;
    bool channelZeroActive = false;
    uint32_t answer = ApiSuccess;
    std::vector<Write> writes;
    bool dmaMode = false;
    DmaBuffer dmaBuffer;
    bool autoBaud = false;
    std::set<uint32_t> rates;
    uint32_t baudRate = 0;
    uint32_t configuredBaudRate = 115200;
    std::vector<uint32_t> rateWrites;
    std::vector<int> syncCounterWrites;
};

} // namespace qn_testing
