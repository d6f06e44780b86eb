/*
 * Computes the words and sizes the function generator needs from waveform numbers, percentages and
 * ratios. Built-in waveforms have fixed geometry and length, while patterns take theirs from a
 * board register and the device record. patternLength needs the geometry that geometryOf gives for
 * the same waveform, because it compares slot sizes. The word functions scale in float and go
 * through truncated before they are cut to 24 bits.
 */
#include "qorin_api/top_level_api/boards/47XX_AO/ao_47xx_generator_math.h"

#include "qorin_api/low_level_api/board_device/board_registers.h"
#include "qorin_api/top_level_api/PropertyXML/ai_property_names.h"
#include "qorin_api/top_level_api/boards/47XX_AO/ao_47xx_tables.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <string>

namespace paramupdateai {

using namespace qorin_47xx_ao;

namespace {
constexpr uint32_t kBuiltInSlotBytes = 0x10000;
constexpr uint32_t kBuiltInPhaseWidth = 48;
constexpr uint64_t kBuiltInLength = 65536;
constexpr uint32_t kMaxWord = 0xFFFFFF;
// Full scale with 24 fraction bits needs 48 bits, hence the 64-bit type.
constexpr uint64_t kSlopeNumerator = uint64_t {0xFFFFFF} << 24;
constexpr double kTruncationLimit = 0x1p62;

// floor(log2 v) - 23; 0 for a slope below 2^24, which the cut to 32 bits can leave.
uint32_t slopeShift(uint32_t v)
{
    const int bits = std::bit_width(v) - 1;
    return bits > 23 ? static_cast<uint32_t>(bits - 23) : 0u;
}
} // namespace

bool isBuiltInWave(uint32_t waveForm)
{
    return waveForm == kSine || waveForm == kSquare || waveForm == kTriangle;
}

bool isPatternWave(uint32_t waveForm)
{
    return waveForm >= kPattern0 && waveForm <= kPattern3;
}

bool usable(Scalar value, int32_t unitKind)
{
    return value.hasKind(unitKind) && std::isfinite(value.value);
}

PatternGeometry geometryOf(int board, uint32_t waveForm)
{
    if (isBuiltInWave(waveForm))
        return {kBuiltInSlotBytes, kBuiltInPhaseWidth};
    if (!isPatternWave(waveForm))
        return {};
    return ao_pattern_geometry::unpack(BoardRegisterRead(board, kBar, kGeometryRegister));
}

uint64_t patternLength(const QorinDeviceRecord& record, uint32_t waveForm, PatternGeometry geometry)
{
    if (isBuiltInWave(waveForm))
        return kBuiltInLength;
    if (!isPatternWave(waveForm))
        return 0;
    const auto table = record.m_function_generators.find(channelpropai::ailookupcsv + std::to_string(waveForm - kPattern0));
    // A different slot size means the memory was laid out anew since the load, so the old sample
    // count no longer applies.
    if (table == record.m_function_generators.end() || table->second.loadedSlotBytes != geometry.slotBytes)
        return 0;
    return table->second.loadedSamples;
}

int64_t truncated(double value)
{
    // Clamping comes before the cast because converting a double outside the int64_t range is
    // undefined.
    return static_cast<int64_t>(std::clamp(std::trunc(value), -kTruncationLimit, kTruncationLimit));
}

uint32_t squareDutyWord(float percent)
{
    const auto duty = static_cast<uint32_t>(truncated(static_cast<double>(percent / 100.0F * 16777216.0F)));
    // 50 % gives 0x800000; 100 % gives 0x1000000, one more than 24 bits hold, and is limited to
    // 0xFFFFFF.
    return std::min(duty, kMaxWord);
}

TriangleWords triangleWords(float symmetryPercent)
{
    uint64_t rise = static_cast<uint64_t>(truncated(static_cast<double>(symmetryPercent / 100.0F * 16777216.0F)));
    uint32_t riseSlope = 0;
    uint64_t fall = 0;
    // This bound leaves fall at 1 or more, so the division below never meets zero. A negative
    // symmetry has wrapped to a huge unsigned value and takes the other branch.
    if (rise <= kMaxWord - 1) {
        riseSlope = static_cast<uint32_t>(kSlopeNumerator / std::max<uint64_t>(rise, 1));
        fall = kMaxWord - rise;
    } else {
        riseSlope = 0x1000000;
        rise = kMaxWord;
        fall = 1;
    }
    const auto fallSlope = static_cast<uint32_t>(kSlopeNumerator / fall);
    const uint32_t u1 = slopeShift(riseSlope);
    const uint32_t u2 = slopeShift(fallSlope);
    // Each slope is shifted down to at most 24 bits and its shift stored in the header. For 50 %:
    // rise 0x800000, slopes 0x1FFFFFE and 0x2000002, shifts 1 and 2, so the words are 0x8201,
    // 0x800000, 0xFFFFFF and 0x800000.
    return {{0x8000u | (u2 << 8) | u1, static_cast<uint32_t>(rise), riseSlope >> u1, fallSlope >> u2}};
}

uint32_t generatorWord(float ratio)
{
    // A ratio of 1 gives 0xFFFFFF and -1 gives 0x000001.
    return static_cast<uint32_t>(truncated(static_cast<double>(ratio * 16777215.0F))) & kMaxWord;
}

} // namespace paramupdateai
