#pragma once

// The receive FIFO of a simulated board UART: the bytes a device on the UART has sent and the
// library has not read yet. Its depth is the one container here, and the device gives it: a
// byte that finds the FIFO holding its depth is lost and the bytes already in it stay, as a
// full receive FIFO loses what arrives (the simulated boards' UARTs report no overrun, so
// neither does this). Not thread-safe: its device calls it from one thread at a time.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>

namespace qorin_api_sim::uart {

class UartReceiveFifo {
public:
    explicit UartReceiveFifo(std::size_t depth) : depth_(depth) {}

    std::size_t depth() const { return depth_; }
    std::size_t size() const { return bytes_.size(); }
    bool empty() const { return bytes_.empty(); }

    // False, and the byte is lost, when the FIFO is full.
    bool push(uint8_t byte)
    {
        if (bytes_.size() >= depth_)
            return false;
        bytes_.push_back(byte);
        return true;
    }
    // The oldest byte, taken out; nothing when the FIFO is empty.
    std::optional<uint8_t> pop()
    {
        if (bytes_.empty())
            return std::nullopt;
        const uint8_t byte = bytes_.front();
        bytes_.pop_front();
        return byte;
    }

private:
    std::size_t depth_;
    std::deque<uint8_t> bytes_;
};

} // namespace qorin_api_sim::uart
