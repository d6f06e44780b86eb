#pragma once

// The USART boot loader protocol as the library's MCU access speaks it: commands with their
// complement, addresses with their XOR, lengths N with N XOR 0xFF, data with their XOR.

#include "qorin_api/sim/mcu/mcu_stm32.h"

#include <vector>

namespace mcu_test {

constexpr uint8_t kAck = 0x79;
constexpr uint8_t kNack = 0x1F;

class BootLoaderLink {
public:
    explicit BootLoaderLink(IfMCU& mcu) : mcu_(mcu) {}

    std::vector<uint8_t> send(const std::vector<uint8_t>& bytes)
    {
        for (uint8_t byte : bytes)
            mcu_.writeByte(byte);
        return drain();
    }
    std::vector<uint8_t> drain()
    {
        std::vector<uint8_t> replies;
        while (!mcu_.isRxEmpty())
            replies.push_back(mcu_.readByte());
        return replies;
    }

    static std::vector<uint8_t> command(uint8_t code) { return {code, static_cast<uint8_t>(~code)}; }
    static std::vector<uint8_t> address(uint32_t value)
    {
        std::vector<uint8_t> bytes = {static_cast<uint8_t>(value >> 24), static_cast<uint8_t>(value >> 16),
                                      static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)};
        bytes.push_back(bytes[0] ^ bytes[1] ^ bytes[2] ^ bytes[3]);
        return bytes;
    }
    // The replies to the whole Read Memory of count bytes.
    std::vector<uint8_t> readMemory(uint32_t at, uint8_t count)
    {
        std::vector<uint8_t> bytes = command(0x11);
        const std::vector<uint8_t> addressBytes = address(at);
        bytes.insert(bytes.end(), addressBytes.begin(), addressBytes.end());
        const uint8_t n = static_cast<uint8_t>(count - 1);
        bytes.push_back(n);
        bytes.push_back(static_cast<uint8_t>(n ^ 0xFF));
        return send(bytes);
    }
    // The replies to the whole Write Memory.
    std::vector<uint8_t> writeMemory(uint32_t at, const std::vector<uint8_t>& data)
    {
        std::vector<uint8_t> bytes = command(0x31);
        const std::vector<uint8_t> addressBytes = address(at);
        bytes.insert(bytes.end(), addressBytes.begin(), addressBytes.end());
        uint8_t checksum = static_cast<uint8_t>(data.size() - 1);
        bytes.push_back(checksum);
        for (uint8_t byte : data) {
            bytes.push_back(byte);
            checksum ^= byte;
        }
        bytes.push_back(checksum);
        return send(bytes);
    }

private:
    IfMCU& mcu_;
};

// Three ACKs (command, address, length) and the bytes read.
inline std::vector<uint8_t> readReplies(const std::vector<uint8_t>& data)
{
    std::vector<uint8_t> replies = {kAck, kAck, kAck};
    // Room first: one allocation, and GCC 12 no longer sees a copy past the three ACKs.
    replies.reserve(replies.size() + data.size());
    replies.insert(replies.end(), data.begin(), data.end());
    return replies;
}

} // namespace mcu_test
