/*
 * Turns a byte vector into a stream of unsigned fields, with a cursor counted in bits, so a field
 * may begin or end inside a byte. readBasicTeds takes its five fields from wherever the cursor
 * stands and leaves it 64 bits further on.
 */
#pragma once

// An independent reader of TEDS bit streams for the tests: least significant bit of each byte
// first.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace teds_test {

class TedsBitReader {
public:
    explicit TedsBitReader(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}

    // The first bit read becomes bit 0 of the result: bytes 0x34, 0x12 give read(4) = 0x4 and then
    // read(8) = 0x23. count must not exceed 64; past the end, at() throws.
    uint64_t read(unsigned count)
    {
        uint64_t value = 0;
        for (unsigned i = 0; i < count; ++i, ++position_) {
            const unsigned bit = (bytes_.at(position_ / 8) >> (position_ % 8)) & 1U;
            value |= uint64_t {bit} << i;
        }
        return value;
    }
    uint32_t readFloatBits() { return static_cast<uint32_t>(read(32)); }
    float readFloat() { return std::bit_cast<float>(readFloatBits()); }
    void seek(std::size_t bit) { position_ = bit; }
    std::size_t position() const { return position_; }

private:
    std::vector<uint8_t> bytes_;
    std::size_t position_ = 0;
};

// The version 2 Basic TEDS.
struct BasicTeds {
    uint64_t manufacturer, model, letterCode, versionNumber, serial;
};

inline BasicTeds readBasicTeds(TedsBitReader& reader)
{
    BasicTeds basic {};
    basic.manufacturer = reader.read(14);
    basic.model = reader.read(15);
    basic.letterCode = reader.read(5);
    basic.versionNumber = reader.read(6);
    basic.serial = reader.read(24);
    return basic;
}

} // namespace teds_test
