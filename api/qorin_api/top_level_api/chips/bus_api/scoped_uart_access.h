#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace uart {

// Byte access to a board's UART registers for the lifetime of one object, for the devices
// behind the UART (GPS receivers, a micro-controller, a connection box). Construction makes
// sure the board's DMA UART is open and running; destruction undoes only what construction
// did. Calls the internal DMA UART functions directly: users serialise themselves.
class ScopedUartAccess {
public:
    explicit ScopedUartAccess(int board);
    ~ScopedUartAccess();
    ScopedUartAccess(const ScopedUartAccess&) = delete;
    ScopedUartAccess& operator=(const ScopedUartAccess&) = delete;

    // 0, or the API code of the step that failed.
    int open();
    void close();
    bool isOpen() const { return open_; }
    int getStatus() const { return status_; }

    // Discards the received bytes waiting; at most 4096 reads, and none after a failed read.
    void flushRx();
    // Sends the bytes, then pauses delayUs; 0 or ERR_INTERNAL_ERROR.
    int write(const std::vector<uint8_t>& bytes, uint32_t delayUs);
    // {0, byte}, or {ERR_INTERNAL_ERROR, 0} when nothing arrived.
    std::pair<int, uint8_t> readByte();

private:
    // False when the read failed.
    bool readRegister(uint32_t offset, uint32_t& value) const;

    int m_boardno;
    bool wasOpen_ = false;
    bool wasRunning_ = false;
    bool open_ = false;
    int status_ = 0;
};

} // namespace uart
