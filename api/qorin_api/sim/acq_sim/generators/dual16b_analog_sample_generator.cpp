/*
 * Packs two sine samples of 16 bits into one 32-bit word per scan. Both are computed from the time
 * since the start, taken from the time base, so no phase is carried between blocks. values_ holds
 * the two angular rates and then the shared scaling factor, in the order of dualKeys, and the
 * parameter methods find their slot through keyIndex.
 */
#include "qorin_api/sim/acq_sim/generators/dual16b_analog_sample_generator.h"

#include "qorin_api/sim/acq_sim/generators/analog_math.h"
#include "qorin_api/sim/acq_sim/generators/generator_params.h"
#include "qorin_api/sim/acq_sim/generators/sample_store.h"

#include <cmath>

namespace acq_sim {

namespace {
// The position of a key here is its index in values_, and generate uses those indexes directly, so
// the order has to stay.
constexpr const char* dualKeys[] = {"SET_RAD_PER_US_0", "SET_RAD_PER_US_1", "SCALING_FACTOR"};

// Microseconds between samples; 0 at a sample rate of 0.
double sampleIntervalUs(uint32_t sampleRate)
{
    return sampleRate == 0 ? 0.0 : 1000000.0 / static_cast<double>(sampleRate);
}

// Bits 16 to 31 of a value, as a 16-bit sample.
uint32_t upperHalf(int32_t value)
{
    // The shift is unsigned to keep the sign from spreading: -1 gives 0xFFFF, where a signed shift
    // would give 0xFFFFFFFF and swamp the other half when the two are joined.
    return static_cast<uint32_t>(value) >> 16;
}
} // namespace

Dual16bAnalogSampleGenerator::Dual16bAnalogSampleGenerator(const ScanEntries& entries,
                                                           IfDataGeneratorTimeBase& timeBase)
    : SampleGeneratorBase(entries, timeBase)
{
}

void Dual16bAnalogSampleGenerator::reset()
{
    // The scaling factor in values_[2] survives a reset; with both rates at 0 the output is 0.
    values_[0] = values_[1] = 0.0;
}

void Dual16bAnalogSampleGenerator::generate(MeasurementBuffer& buffer, int32_t scans)
{
    if (scans <= 0 || !writable(buffer))
        return;
    const auto firstUs = static_cast<double>(timeBase_.currentTimeUs());
    const uint64_t startUs = timeBase_.startTimeUs();
    // The rate cannot change while the board generates: read once, not per scan.
    const double intervalUs = sampleIntervalUs(timeBase_.sampleRate());
    const uint64_t scanSize = buffer.scanSize();
    MeasurementBuffer::Cursor position = firstEntryPosition(buffer, firstEntry());
    for (int32_t k = 0; k < scans; ++k) {
        const double t = intervalUs * k + firstUs;
        // The time is cut to whole microseconds before the start is subtracted: at a rate of 3000
        // and a block starting at 0, scan 1 falls at 333.33 and counts as 333.
        const auto sinceStart = static_cast<double>(static_cast<uint64_t>(t) - startUs);
        // A sine of 1 scaled by 0.5 truncates to 0x3FFFFFFF and leaves 0x3FFF. Scaling above 1
        // clips at the 32-bit limits instead of wrapping.
        uint32_t halves[2];
        for (int h = 0; h < 2; ++h)
            halves[h] = upperHalf(
                analog_math::truncToInt32(std::sin(sinceStart * values_[h]) * 2147483647.0 * values_[2]));
        // The first rate's sample takes the low half, the second's the high half.
        storeWord32(position, halves[1] << 16 | halves[0]);
        position.advance(scanSize);
    }
}

int Dual16bAnalogSampleGenerator::keyIndex(const std::string& key)
{
    for (int i = 0; i < 3; ++i) {
        if (params::keyMatches(key, dualKeys[i]))
            return i;
    }
    return -1;
}

bool Dual16bAnalogSampleGenerator::hasParam(const std::string& key) const
{
    return keyIndex(key) >= 0;
}

std::string Dual16bAnalogSampleGenerator::getParam(const std::string& key) const
{
    const int index = keyIndex(key);
    return index < 0 ? std::string() : params::formatDouble(values_[index]);
}

bool Dual16bAnalogSampleGenerator::setParam(const std::string& key, const std::string& value)
{
    const int index = keyIndex(key);
    if (index < 0)
        return false;
    values_[index] = params::parseDouble(value);
    return true;
}

} // namespace acq_sim
