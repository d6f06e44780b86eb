#pragma once

#include "qorin_api/sim/acq_sim/measurement_buffer.h"

#include <bit>
#include <cstdint>
#include <cstring>

namespace acq_sim {

static_assert(std::endian::native == std::endian::little, "samples are stored in the host's byte order");

// Sample stores at a ring position. Multi-byte words are little-endian and continue at
// the ring's start when they reach its end. Inline: they run once per sample.

// The low bytes of value, least significant first (bytes at most 4).
inline void storeLowBytes(const MeasurementBuffer::Cursor& at, uint32_t value, uint32_t bytes)
{
    const uint8_t out[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                            static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
    at.store(out, bytes < 4 ? bytes : 4);
}

inline void storeWord32(const MeasurementBuffer::Cursor& at, uint32_t value)
{
    storeLowBytes(at, value, 4);
}

// The word at the position becomes (value AND mask) OR (old AND NOT mask).
inline void storeMasked16(const MeasurementBuffer::Cursor& at, uint32_t value, uint16_t mask)
{
    uint8_t old[2];
    at.load(old, 2);
    const uint32_t oldWord = old[0] | static_cast<uint32_t>(old[1]) << 8;
    storeLowBytes(at, (value & mask) | (oldWord & ~uint32_t {mask}), 2);
}

inline void storeMasked32(const MeasurementBuffer::Cursor& at, uint32_t value, uint32_t mask)
{
    uint8_t old[4];
    at.load(old, 4);
    const uint32_t oldWord = old[0] | static_cast<uint32_t>(old[1]) << 8 | static_cast<uint32_t>(old[2]) << 16 |
                             static_cast<uint32_t>(old[3]) << 24;
    storeWord32(at, (value & mask) | (oldWord & ~mask));
}

// The width rule of the analog samples, chosen once from a data size: up to 16 bits a
// masked 16-bit word (two bytes or more) or the low bytes; above 16 bits a masked 32-bit
// word (four bytes or more) or the low bytes (three for 24 bits).
class AnalogSampleStore {
public:
    AnalogSampleStore(uint32_t dataSize, uint64_t mask);
    void operator()(const MeasurementBuffer::Cursor& at, int32_t value) const
    {
        visit([&](const auto& store) { store(at, value); });
    }

    // Calls use(store) with a store of this width alone, so that a loop inside use is
    // compiled once per width, without a width test per sample.
    template <class Use>
    void visit(Use&& use) const
    {
        switch (kind_) {
        case Kind::Masked16:
            return use(Masked16 {static_cast<uint16_t>(mask_)});
        case Kind::Masked32:
            return use(Masked32 {mask_});
        case Kind::LowBytes3:
            return use(LowBytes<3> {});
        case Kind::LowBytes1:
            return use(LowBytes<1> {});
        case Kind::Nothing:
            break;
        }
        return use(LowBytes<0> {});
    }

private:
    enum class Kind { Masked16, Masked32, LowBytes3, LowBytes1, Nothing };

    // Each store writes `bytes` bytes: through a cursor anywhere in the ring, or straight
    // into memory where the bytes lie before the ring's end.
    // The word at the position becomes (value AND mask) OR (old AND NOT mask).
    template <class Word>
    struct Masked {
        static constexpr uint64_t bytes = sizeof(Word);
        Word mask;
        void operator()(const MeasurementBuffer::Cursor& at, int32_t value) const
        {
            if constexpr (sizeof(Word) == 2)
                storeMasked16(at, static_cast<uint32_t>(value), mask);
            else
                storeMasked32(at, static_cast<uint32_t>(value), mask);
        }
        void operator()(uint8_t* at, int32_t value) const
        {
            Word old;
            std::memcpy(&old, at, sizeof old);
            const auto word = static_cast<Word>((static_cast<uint32_t>(value) & mask) | (old & ~uint32_t {mask}));
            std::memcpy(at, &word, sizeof word);
        }
    };
    using Masked16 = Masked<uint16_t>;
    using Masked32 = Masked<uint32_t>;
    template <uint32_t Bytes>
    struct LowBytes {
        static constexpr uint64_t bytes = Bytes;
        void operator()(const MeasurementBuffer::Cursor& at, int32_t value) const
        {
            if constexpr (Bytes > 0)
                storeLowBytes(at, static_cast<uint32_t>(value), Bytes);
        }
        // The low bytes of the value are its first bytes in memory; written from the value in
        // its register, as a 16-bit and an 8-bit word, rather than copied out of memory.
        void operator()(uint8_t* at, int32_t value) const
        {
            static_assert(Bytes == 0 || Bytes == 1 || Bytes == 3, "the widths of the analog rule");
            const auto word = static_cast<uint32_t>(value);
            if constexpr (Bytes == 3) {
                const auto low = static_cast<uint16_t>(word);
                std::memcpy(at, &low, sizeof low);
                at[2] = static_cast<uint8_t>(word >> 16);
            } else if constexpr (Bytes == 1) {
                at[0] = static_cast<uint8_t>(word);
            }
        }
    };

    Kind kind_;
    uint32_t mask_;
};

// Amplitude and write mask of an analog channel of the given data size.
struct AnalogWidth {
    int32_t amplitude;
    uint64_t mask;
};
AnalogWidth analogWidth(uint32_t dataSize);

} // namespace acq_sim
