#pragma once

#include "qorin_api/sim/acq_sim/measurement_buffer.h"

#include <cstdint>

namespace acq_sim {

// Sample stores at a ring position. Multi-byte words are little-endian and continue at
// the ring's start when they reach its end.

// The word at the position becomes (value AND mask) OR (old AND NOT mask).
void storeMasked16(const MeasurementBuffer::Cursor& at, uint32_t value, uint16_t mask);
void storeMasked32(const MeasurementBuffer::Cursor& at, uint32_t value, uint32_t mask);
// The low bytes of value, least significant first (bytes at most 4).
void storeLowBytes(const MeasurementBuffer::Cursor& at, uint32_t value, uint32_t bytes);
void storeWord32(const MeasurementBuffer::Cursor& at, uint32_t value);

// The width rule of the analog samples, chosen once from a data size: up to 16 bits a
// masked 16-bit word (two bytes or more) or the low bytes; above 16 bits a masked 32-bit
// word (four bytes or more) or the low bytes (three for 24 bits).
class AnalogSampleStore {
public:
    AnalogSampleStore(uint32_t dataSize, uint64_t mask);
    void operator()(const MeasurementBuffer::Cursor& at, int32_t value) const;

private:
    enum class Kind { Masked16, Masked32, LowBytes };
    Kind kind_;
    uint32_t mask_;
    uint32_t bytes_;
};

// Amplitude and write mask of an analog channel of the given data size.
struct AnalogWidth {
    int32_t amplitude;
    uint64_t mask;
};
AnalogWidth analogWidth(uint32_t dataSize);

} // namespace acq_sim
