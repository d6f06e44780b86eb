#pragma once

// The bit-level cursor over a TEDS memory image. Bit 0 of a byte comes first, and a value of
// any width is stored least significant bit first, so a field may start and end anywhere in
// a byte. Reads past the end give zero bits; writes past the end, or into a stream that
// reads the caller's bytes, are refused.

#include <cstddef>
#include <cstdint>
#include <memory>

namespace teds {

class BitStream {
public:
    // Reads the caller's bytes, which must outlive the stream; every write is refused.
    BitStream(const uint8_t* bytes, std::size_t length);
    // Owns a zero-filled image of length bytes.
    explicit BitStream(std::size_t length);

    BitStream(const BitStream&) = delete;
    BitStream& operator=(const BitStream&) = delete;

    // The next width bits, least significant first; missing bits past the end read as 0.
    // Wider than 64 bits: all of them are consumed and the low 64 returned.
    uint64_t readBits(uint64_t width);
    unsigned readBit();

    // False once the end is reached or for a reading stream; bits written before stay.
    bool writeBit(unsigned value);
    // The width low bits of value (zero bits beyond 64).
    bool writeBits(uint64_t width, uint64_t value);

    bool hasData() const { return cursor_ != nullptr; }
    bool canWrite() const { return cursor_ != nullptr && owned_ != nullptr; }
    // Bits between the cursor and the end: what a count read from the image may still cover.
    uint64_t bitsLeft() const;

    const uint8_t* data() const { return start_; }
    // data() + length, or null without a buffer.
    const uint8_t* end() const { return length_ == 0 ? nullptr : start_ + length_; }

private:
    void advance();

    std::size_t length_;
    std::unique_ptr<uint8_t[]> owned_;
    const uint8_t* start_;
    const uint8_t* cursor_;
    unsigned bitIndex_ = 0;
};

} // namespace teds
