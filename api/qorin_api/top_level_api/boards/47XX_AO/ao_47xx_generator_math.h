#pragma once

// The numbers of the 47XX function generator: pattern memory geometry, pattern lengths and the
// parameter words of the amplitude generator module.

#include "qorin_api/low_level_api/device_table.h"
#include "qorin_api/model/config/ao_pattern_geometry.h"
#include "qorin_api/units/scalar.h"

#include <array>
#include <cstdint>

namespace paramupdateai {

using PatternGeometry = ao_pattern_geometry::Geometry;
using ao_pattern_geometry::phaseScale;

bool isBuiltInWave(uint32_t waveForm);
bool isPatternWave(uint32_t waveForm);
// The value has the unit kind and is a number.
bool usable(Scalar value, int32_t unitKind);
// Sine, square and triangle: {0x10000, 48}; the patterns: the board's geometry register (BAR 1
// 0xAF0); any other waveform {0, 0}.
PatternGeometry geometryOf(int board, uint32_t waveForm);
// 65536 for the built-in waveforms; for pattern k the samples of "LookupCsv<k>" that the pattern
// memory holds, those last loaded while its slots keep the size they were loaded at (0 without
// the table, before a load, and once the memory is laid out anew); 0 otherwise.
uint64_t patternLength(const QorinDeviceRecord& record, uint32_t waveForm, PatternGeometry geometry);
// Truncated toward zero, the magnitude held below 2^62.
int64_t truncated(double value);
// trunc(percent / 100 x 2^24), compared unsigned and limited to 0xFFFFFF.
uint32_t squareDutyWord(float percent);
// The header (bit 15, fall shift at 8-14, rise shift at 0-7), rise count, rise and fall slopes.
struct TriangleWords {
    std::array<uint32_t, 4> words;
};
TriangleWords triangleWords(float symmetryPercent);
// trunc(ratio x 16777215) in 24 bits, negative values as two's complement.
uint32_t generatorWord(float ratio);

} // namespace paramupdateai
