#pragma once

#include "qorin_api/low_level_api/device_functions.h"
#include "qorin_api/low_level_api/device_table.h"
#include "qorin_api/top_level_api/e2prom/km43d_uart.h"

#include <memory>
#include <vector>

namespace qn_testing {

// Stand-in for the baud set-up and scoped UART access of the UART backends (top_level_api/uart/
// replaces it): bytes go to the simulated board's UART registers (BAR 2), and the box's bridge
// hears them only while the UART runs at the bridge's own baud rate. Records every command
// sent, every baud rate set and every pause.
class SimulatedBoxUart : public km43d::IfBoxUart {
public:
    static constexpr uint32_t kReceive = 0xC4;
    static constexpr uint32_t kTransmit = 0x144;
    static constexpr uint32_t kNoData = 0x20000000;

    explicit SimulatedBoxUart(uint32_t bridgeBaud = 115200) : bridgeBaud_(bridgeBaud) {}

    int setBdRateToHW(int, int channel, uint32_t baud) override
    {
        bauds.push_back(baud);
        if (channel == 0)
            uartBaud_ = baud;
        return 0;
    }
    int setFreeRunning(int, int) override { return 0; }
    std::shared_ptr<km43d::IfBoxUartSession> open(int board) override
    {
        return std::make_shared<Session>(*this, board);
    }
    void waitMicroseconds(uint32_t microseconds) override { waits.push_back(microseconds); }

    uint32_t bridgeBaud() const { return bridgeBaud_; }

    std::vector<std::vector<uint8_t>> commands;
    std::vector<uint32_t> bauds;
    std::vector<uint32_t> waits;

private:
    class Session : public km43d::IfBoxUartSession {
    public:
        Session(SimulatedBoxUart& uart, int board) : uart_(uart), handle_(deviceRecord(board)->DrvHandle) {}
        int openStatus() const override { return 0; }
        void flushRx() override
        {
            uint8_t byte = 0;
            while (readByte(byte) == 0) {
            }
        }
        bool send(const uint8_t* bytes, size_t count) override
        {
            const std::vector<uint8_t> command(bytes, bytes + count);
            uart_.commands.push_back(command);
            if (!uart_.inStep())
                return true; // sent, but garbled for the bridge
            for (uint8_t byte : command)
                if (DevRegisterWrite(handle_, 2, kTransmit, 0x100u | byte) != 512)
                    return false;
            if (count == 6 && command[0] == 'W' && command[1] == 0x00 && command[3] == 0x01 && command[5] == 'P')
                uart_.bridgeBaud_ = 7372800 / ((command[4] << 8 | command[2]) + 16);
            return true;
        }
        int readByte(uint8_t& byte) override
        {
            uint32_t value = kNoData;
            if (!uart_.inStep() || DevRegisterRead(handle_, 2, kReceive, &value) != 512 || (value & kNoData) != 0)
                return 1;
            byte = static_cast<uint8_t>(value);
            return 0;
        }

    private:
        SimulatedBoxUart& uart_;
        void* handle_;
    };

    bool inStep() const { return uartBaud_ == bridgeBaud_; }

    uint32_t bridgeBaud_;
    uint32_t uartBaud_ = 0;
};

} // namespace qn_testing
