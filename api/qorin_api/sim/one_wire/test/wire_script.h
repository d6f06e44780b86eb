#pragma once

// 1-Wire sequences as the bridge plays them to one chip, with the answer expected for each
// step, and an independent CRC-16/ARC to check what the chips send.

#include "qorin_api/sim/one_wire/ow_device.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace ow_test {

// A read that must deliver nothing leaves the caller's 0xFF.
struct Op {
    enum Kind { Reset, Write, Read } kind = Write;
    uint8_t byte = 0;
    _drv_return_code answer = ApiSuccess;
    std::optional<uint8_t> delivered;
};

using Script = std::vector<Op>;

inline Op resetPulse() { return {Op::Reset, 0, ApiSuccess, {}}; }
inline Op refusedWrite(uint8_t byte) { return {Op::Write, byte, ApiFailed, {}}; }
inline Op refusedRead() { return {Op::Read, 0, ApiFailed, {}}; }
inline Op readNothing() { return {Op::Read, 0, ApiSuccess, {}}; }

inline Script writes(std::initializer_list<uint8_t> bytes)
{
    Script script;
    for (uint8_t byte : bytes)
        script.push_back({Op::Write, byte, ApiSuccess, {}});
    return script;
}

inline Script writes(const std::vector<uint8_t>& bytes)
{
    Script script;
    for (uint8_t byte : bytes)
        script.push_back({Op::Write, byte, ApiSuccess, {}});
    return script;
}

inline Script reads(const std::vector<uint8_t>& bytes)
{
    Script script;
    for (uint8_t byte : bytes)
        script.push_back({Op::Read, 0, ApiSuccess, byte});
    return script;
}

inline Script join(std::initializer_list<Script> parts)
{
    Script script;
    for (const Script& part : parts)
        script.insert(script.end(), part.begin(), part.end());
    return script;
}

// Reset and Skip ROM, so that the next byte reaches the function layer.
inline Script select() { return join({{resetPulse()}, writes({0xCC})}); }

inline void play(IfOWDevice& chip, const Script& script)
{
    for (std::size_t i = 0; i < script.size(); ++i) {
        const Op& op = script[i];
        SCOPED_TRACE("step " + std::to_string(i));
        switch (op.kind) {
        case Op::Reset:
            EXPECT_TRUE(chip.reset());
            break;
        case Op::Write:
            EXPECT_EQ(chip.writeByte(op.byte), op.answer);
            break;
        case Op::Read: {
            uint8_t value = 0xFF;
            EXPECT_EQ(chip.readByte(&value), op.answer);
            EXPECT_EQ(value, op.delivered.value_or(0xFF));
            break;
        }
        }
    }
}

// CRC-16/ARC bit by bit: reflected 0x8005, start 0, no final inversion.
inline uint16_t crc16Arc(const std::vector<uint8_t>& bytes)
{
    uint16_t crc = 0;
    for (uint8_t byte : bytes) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) != 0 ? static_cast<uint16_t>((crc >> 1) ^ 0xA001) : static_cast<uint16_t>(crc >> 1);
    }
    return crc;
}

// The inverted CRC-16 as the chips send it, low byte first.
inline std::vector<uint8_t> sentCrc(const std::vector<uint8_t>& covered)
{
    const uint16_t inverted = static_cast<uint16_t>(~crc16Arc(covered));
    return {static_cast<uint8_t>(inverted), static_cast<uint8_t>(inverted >> 8)};
}

inline std::vector<uint8_t> concat(std::vector<uint8_t> a, const std::vector<uint8_t>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

inline std::vector<uint8_t> counting(uint8_t first, int count)
{
    std::vector<uint8_t> bytes;
    for (int i = 0; i < count; ++i)
        bytes.push_back(static_cast<uint8_t>(first + i));
    return bytes;
}

// A zeroed memory of the size with the bytes given by address.
inline std::vector<uint8_t> memoryWith(std::size_t size, const std::map<std::size_t, uint8_t>& bytes)
{
    std::vector<uint8_t> memory(size);
    for (const auto& [address, value] : bytes)
        memory[address] = value;
    return memory;
}

} // namespace ow_test
