/*
 * Steps through a borrowed or owned byte buffer with one cursor, a byte pointer plus a bit index,
 * that reads and writes share. A null cursor marks the end: both constructors set it for an empty
 * buffer, and stepping past the last byte sets it, so readers, writers and bitsLeft test it before
 * touching memory.
 */
#include "qorin_api/top_level_api/teds/teds_bit_stream.h"

namespace teds {

BitStream::BitStream(const uint8_t* bytes, std::size_t length)
    : length_(bytes == nullptr ? 0 : length), start_(bytes), cursor_(length_ == 0 ? nullptr : bytes)
{
}

// The initialisers run in the order the header declares the members, so owned_ must stay ahead of
// start_, which takes its pointer.
BitStream::BitStream(std::size_t length)
    : length_(length), owned_(new uint8_t[length]()), start_(owned_.get()), cursor_(length == 0 ? nullptr : start_)
{
}

void BitStream::advance()
{
    if (bitIndex_ < 7) {
        ++bitIndex_;
        return;
    }
    bitIndex_ = 0;
    if (++cursor_ >= start_ + length_)
        cursor_ = nullptr;
}

uint64_t BitStream::readBits(uint64_t width)
{
    uint64_t value = 0;
    uint64_t placed = 0;
    // Byte-aligned fields, the Basic TEDS among them, go a byte at a time.
    if (bitIndex_ == 0) {
        for (; width >= 8 && cursor_ != nullptr; width -= 8, placed += 8) {
            // Shifting a 64-bit value by 64 or more is undefined, so later bits are consumed but
            // not stored.
            if (placed < 64)
                value |= uint64_t {*cursor_} << placed;
            if (++cursor_ >= start_ + length_)
                cursor_ = nullptr;
        }
    }
    for (; width > 0 && cursor_ != nullptr; --width, ++placed) {
        if (placed < 64)
            value |= uint64_t {(*cursor_ >> bitIndex_) & 1U} << placed;
        advance();
    }
    return value;
}

unsigned BitStream::readBit()
{
    if (cursor_ == nullptr)
        return 0;
    const unsigned bit = (*cursor_ >> bitIndex_) & 1U;
    advance();
    return bit;
}

bool BitStream::writeBit(unsigned value)
{
    if (!canWrite())
        return false;
    uint8_t& byte = owned_[static_cast<std::size_t>(cursor_ - start_)];
    const auto mask = static_cast<uint8_t>(1U << bitIndex_);
    byte = (value & 1U) != 0 ? static_cast<uint8_t>(byte | mask) : static_cast<uint8_t>(byte & ~mask);
    advance();
    return true;
}

bool BitStream::writeBits(uint64_t width, uint64_t value)
{
    for (uint64_t bit = 0; bit < width; ++bit) {
        if (!writeBit(bit < 64 ? static_cast<unsigned>(value >> bit) : 0U))
            return false;
    }
    return true;
}

uint64_t BitStream::bitsLeft() const
{
    if (cursor_ == nullptr)
        return 0;
    // With ten bytes and the cursor at byte 8, bit 2, this is 2 * 8 - 2 = 14.
    return static_cast<uint64_t>(start_ + length_ - cursor_) * 8 - bitIndex_;
}

} // namespace teds
