#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace km43d {

// Stand-in for uart::ScopedUartAccess (the UART backends replace it): the board's MCU UART
// opened for one user while it exists.
class IfBoxUartSession {
public:
    virtual ~IfBoxUartSession() = default;
    // 0 when the UART is open.
    virtual int openStatus() const = 0;
    virtual void flushRx() = 0;
    // False when a byte could not be sent.
    virtual bool send(const uint8_t* bytes, size_t count) = 0;
    // 0 with a byte received; any other value when none arrived.
    virtual int readByte(uint8_t& byte) = 0;
};

// Stand-in for the board UART set-up (setBdRateToHW, setFreeRunning) and the opening of a
// scoped UART access; the UART backends (top_level_api/uart/) replace it.
class IfBoxUart {
public:
    virtual ~IfBoxUart() = default;
    virtual int setBdRateToHW(int board, int channel, uint32_t baud) = 0;
    virtual int setFreeRunning(int board, int channel) = 0;
    virtual std::shared_ptr<IfBoxUartSession> open(int board) = 0;
    // The pause between a command and its answer.
    virtual void waitMicroseconds(uint32_t microseconds) = 0;
};

} // namespace km43d
