#include "qorin_api/sim/acq_sim/generators/sample_store.h"

namespace acq_sim {

namespace {
void toLittleEndian(uint32_t value, uint8_t (&bytes)[4])
{
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<uint8_t>(value >> (8 * i));
}

uint32_t fromLittleEndian(const uint8_t* bytes, int count)
{
    uint32_t value = 0;
    for (int i = 0; i < count; ++i)
        value |= static_cast<uint32_t>(bytes[i]) << (8 * i);
    return value;
}
} // namespace

void storeMasked16(const MeasurementBuffer::Cursor& at, uint32_t value, uint16_t mask)
{
    uint8_t old[2];
    at.load(old, 2);
    const uint32_t word = (value & mask) | (fromLittleEndian(old, 2) & ~uint32_t {mask});
    storeLowBytes(at, word, 2);
}

void storeMasked32(const MeasurementBuffer::Cursor& at, uint32_t value, uint32_t mask)
{
    uint8_t old[4];
    at.load(old, 4);
    storeWord32(at, (value & mask) | (fromLittleEndian(old, 4) & ~mask));
}

void storeLowBytes(const MeasurementBuffer::Cursor& at, uint32_t value, uint32_t bytes)
{
    uint8_t out[4];
    toLittleEndian(value, out);
    at.store(out, bytes < 4 ? bytes : 4);
}

void storeWord32(const MeasurementBuffer::Cursor& at, uint32_t value)
{
    storeLowBytes(at, value, 4);
}

AnalogSampleStore::AnalogSampleStore(uint32_t dataSize, uint64_t mask)
    : kind_(Kind::LowBytes), mask_(static_cast<uint32_t>(mask)), bytes_((dataSize + 7) / 8)
{
    if (dataSize <= 16 && bytes_ >= 2)
        kind_ = Kind::Masked16;
    else if (dataSize > 16 && bytes_ >= 4)
        kind_ = Kind::Masked32;
}

void AnalogSampleStore::operator()(const MeasurementBuffer::Cursor& at, int32_t value) const
{
    const auto word = static_cast<uint32_t>(value);
    switch (kind_) {
    case Kind::Masked16:
        storeMasked16(at, word, static_cast<uint16_t>(mask_));
        break;
    case Kind::Masked32:
        storeMasked32(at, word, mask_);
        break;
    case Kind::LowBytes:
        storeLowBytes(at, word, bytes_);
        break;
    }
}

AnalogWidth analogWidth(uint32_t dataSize)
{
    if (dataSize == 16)
        return {0x7FFF, 0xFFFF};
    if (dataSize == 24)
        return {0x7FFFFF, 0xFFFFFFFF};
    return {0x7FFFFFFF, 0xFFFFFFFF};
}

} // namespace acq_sim
