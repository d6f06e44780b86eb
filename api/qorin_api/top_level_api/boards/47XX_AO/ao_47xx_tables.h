#pragma once

// The constant data of the 47XX analog-output board: its chips' addresses, the AK4452 start
// image, the register map of the output section (BAR 1 byte offsets) and the codes of the
// analog channel words its channels use.

#include "qorin_api/model/config/ao_pattern_geometry.h"

#include <array>
#include <cstdint>

namespace qorin_47xx_ao {

// Chips of one output channel, behind its multiplexer channel (8-bit addresses).
inline constexpr uint8_t kFirstMux = 0xE0;  // channels 0-3
inline constexpr uint8_t kSecondMux = 0xE2; // channels 4-7 of the expansion board
inline constexpr uint32_t kChannelClock = 0x40000;
inline constexpr uint8_t kTca6408 = 0x40;
inline constexpr uint8_t kAk4452 = 0x20;

// The AK4452 registers 00h-0Ch of a running codec; register 00h is written last with kAk4452Run.
inline constexpr std::array<uint8_t, 13> kAk4452Image {0x0C, 0x22, 0x00, 0xFF, 0xFF, 0x02, 0x00,
                                                      0x02, 0x00, 0x00, 0x0D, 0x0C, 0x00};
inline constexpr uint8_t kAk4452Run = 0x0D;
inline constexpr uint8_t kAk4452Reset = 0x00;

// TCA6408 port bytes: the output path of the two resolutions, bit 0 the current output.
inline constexpr uint8_t kPortHighSpeed = 0x08;
inline constexpr uint8_t kPortHighResolution = 0x16;
inline constexpr uint8_t kPortCurrent = 0x01;

inline constexpr uint32_t kBar = 1;
inline constexpr double kProcessingRate = 5'000'000.0; // samples per second of the output section

constexpr uint32_t rangeAdjustOffsetRegister(int ch) { return 0x180 + 8 * static_cast<uint32_t>(ch); }
constexpr uint32_t rangeAdjustGainRegister(int ch) { return 0x184 + 8 * static_cast<uint32_t>(ch); }
inline constexpr uint32_t kIirSelectRegister = 0x2F0;
inline constexpr std::array<uint32_t, 4> kIirStageRegisters {0x200, 0x210, 0x220, 0x230};
inline constexpr uint32_t kIirFinalRegister = 0x240;
// Bit 8 x (ch mod 4): 1 the high-resolution DAC.
constexpr uint32_t dacMultiplexerRegister(int ch) { return ch < 4 ? 0x310 : 0x314; }
constexpr uint32_t sourceSelectionRegister(int ch) { return 0x500 + 4 * static_cast<uint32_t>(ch); }
constexpr uint32_t constValueRegister(int i) { return 0x520 + 4 * static_cast<uint32_t>(i); }
constexpr uint32_t rmsAvgRegister(int ch) { return 0x540 + 4 * static_cast<uint32_t>(ch); }
constexpr uint32_t coefficientRegister(int i) { return 0x600 + 4 * static_cast<uint32_t>(i); }
inline constexpr uint32_t kCoefficientControlRegister = 0x680;
constexpr uint32_t phaseIncrementLowRegister(int ch) { return 0x800 + 4 * static_cast<uint32_t>(ch); }
constexpr uint32_t phaseOffsetLowRegister(int ch) { return 0x840 + 4 * static_cast<uint32_t>(ch); }
constexpr uint32_t phaseIncrementHighRegister(int ch) { return 0x880 + 4 * static_cast<uint32_t>(ch); }
constexpr uint32_t phaseOffsetHighRegister(int ch) { return 0x8C0 + 4 * static_cast<uint32_t>(ch); }
inline constexpr uint32_t kPatternDataRegister = 0x900;
inline constexpr uint32_t kAmpGenParameterRegister = 0x904;
inline constexpr uint32_t kPatternAddressRegister = 0x950;
inline constexpr uint32_t kAmpGenChannelRegister = 0x954;
constexpr uint32_t generatorGainRegister(int ch) { return 0x980 + 4 * static_cast<uint32_t>(ch); }
constexpr uint32_t generatorOffsetRegister(int ch) { return 0x9C0 + 4 * static_cast<uint32_t>(ch); }
constexpr uint32_t patternLengthRegister(int ch) { return 0xA00 + 4 * static_cast<uint32_t>(ch); }
constexpr uint32_t patternBaseRegister(int ch) { return 0xA20 + 4 * static_cast<uint32_t>(ch); }
inline constexpr uint32_t kGeneratorHoldRegister = 0xAE8;
inline constexpr uint32_t kGeneratorHold = 0xFF;
// Read only: bits 0-23 the pattern slot size in bytes, bits 24-31 the phase accumulator width.
inline constexpr uint32_t kGeometryRegister = ao_pattern_geometry::kRegister;
// Four bits per channel: 0 sine, 1 amplitude generator module, 2 pattern memory.
inline constexpr uint32_t kGeneratorSelectRegister = 0xAF8;

inline constexpr uint32_t kNotSet = 0x7FFFFC00; // PARAM_NOT_USED

// Channel modes (the analog mode codes).
enum AoMode : uint32_t {
    kMonitorOutput = 50,
    kMathOutput = 51,
    kConstOutput = 52,
    kFunctionGenerator = 54,
    kModeOff = 55,
    kStreamOutput = 56,
    kChannelSum = 58,
};

// The dictionary kinds of the output settings (upper 16 bits of their codes); the record holds
// the values below.
inline constexpr int32_t kOutputModeKind = 0x200000;
inline constexpr int32_t kSourceChannelKind = 0x300000;
inline constexpr int32_t kMathOperationKind = 0x400000;
inline constexpr int32_t kOutputValueTypeKind = 0x500000;
inline constexpr int32_t kWindowTypeKind = 0x600000;
inline constexpr int32_t kWaveFormKind = 0x800000;

enum OutputMode : uint32_t { kHighSpeed = 0, kHighResolution = 1 };
// "sourcechannel_a", "sourcechannel_b": AI0-AI7, CONST0-CONST7, PATTERN0-PATTERN7, ZERO.
inline constexpr uint32_t kFirstConst = 8;
inline constexpr uint32_t kFirstPattern = 16;
inline constexpr uint32_t kZero = 24;
enum MathOperation : uint32_t { kAdd = 0, kSub = 1, kMult = 2 };
enum OutputValueType : uint32_t { kAct = 0, kAvg = 1, kRms = 2 };
enum WindowType : uint32_t { kMoving = 0, kFixed = 1 };
enum WaveForm : uint32_t { kSine = 0, kSquare = 1, kTriangle = 2, kPattern0 = 3, kPattern3 = 6 };

// Unit kinds.
inline constexpr int32_t kVolt = 0x10000;
inline constexpr int32_t kAmpere = 0x20000;
inline constexpr int32_t kMilliampere = 0x21003;
inline constexpr int32_t kHertz = 0x40000;
inline constexpr int32_t kSecond = 0x70000;
inline constexpr int32_t kPercent = 0x90000;
inline constexpr int32_t kDegree = 0xC0000;

} // namespace qorin_47xx_ao
