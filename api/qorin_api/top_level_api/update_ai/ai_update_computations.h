#pragma once

// Small computations the board-family analog-input updaters and the AI mode engine share.

#include "qorin_api/top_level_api/parameters/channel_prop_support/channel_prop_support.h"

#include <pugixml.hpp>

#include <array>
#include <cstdint>
#include <limits>
#include <utility>

namespace cal {
class IfCalAccess;
}

// Bit n set for the special (sensor-adapter) AI mode n: 13 to 49, 53, 57 and 59.
inline constexpr uint64_t kSpecialAiModeMask = 0x0A23FFFFFFFFE000;
bool isSpecialAiMode(uint32_t mode);

// Group delay of the IIR low-pass filters: (100000 / fc) * factor ns, factors of the orders
// 2..14 (odd orders have none).
inline constexpr double kNoDelayFactor = std::numeric_limits<double>::quiet_NaN();
inline constexpr std::array<double, 13> kBesselDelayFactors {
    2166, kNoDelayFactor, 3363, kNoDelayFactor, 4301, kNoDelayFactor, 5059,
    kNoDelayFactor, 5706, kNoDelayFactor, 6289, kNoDelayFactor, 6823};
inline constexpr std::array<double, 13> kButterworthDelayFactors {
    2250, kNoDelayFactor, 4158, kNoDelayFactor, 6147, kNoDelayFactor, 8155,
    kNoDelayFactor, 10170, kNoDelayFactor, 12190, kNoDelayFactor, 14210};
// The delay in ns at the cut-off fc (Hz); 0 for an order without a factor.
double besselFilterDelayNs(uint32_t order, double fc);
double butterworthFilterDelayNs(uint32_t order, double fc);

// The value at x of the line through (x0, y0) and (x1, y1), truncated toward zero; beyond the
// 64-bit range the nearest end, NaN gives 0.
int64_t interpolateDacWord(double x1, double x0, double y1, double y0, float x);

// The whole decimal number of "Property[@Name='AmplifierType']" below the node; -1 when there
// is none or its text is not such a number.
int getAmplifierType(pugi::xml_node node);

// The channel's hardware range of the range definition (kind 1) and of the base calibration
// (kind 2), from the board's calibration access; both {-1, NaN} when either look-up fails.
std::pair<_sValNode, _sValNode> getHWRangePair(int board, int channel, cal::IfCalAccess& cal);

// word with byte byteIndex (counted modulo 4, 0 the least significant) replaced by value.
uint32_t replaceByte(uint32_t word, uint32_t byteIndex, uint8_t value);
