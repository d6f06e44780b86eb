#pragma once

// The codes and the front-end word bits that the 8652 multi-input board's strategies share.

#include <cstdint>

namespace multi8652 {

// AI modes.
inline constexpr uint32_t kModeVoltage = 1;
inline constexpr uint32_t kModeBridge = 5;
inline constexpr uint32_t kModeCurrent = 6;
inline constexpr uint32_t kModeExcCurrentMonitor = 10;
inline constexpr uint32_t kModeExcVoltMonitor = 11;
inline constexpr uint32_t kModeCan = 12;

// Input types.
inline constexpr uint32_t kInputShort = 0;
inline constexpr uint32_t kInputCalSource = 1;
inline constexpr uint32_t kInputSingleEnded = 3;
inline constexpr uint32_t kInputDifferential = 4;
inline constexpr uint32_t kInputFullBridge = 5;
inline constexpr uint32_t kInputHalfBridge = 7;
inline constexpr uint32_t kInputQuarterBridge3W = 9;
inline constexpr uint32_t kInputQuarterBridge4W = 10;
inline constexpr uint32_t kInputExcCurrent = 31;
inline constexpr uint32_t kInputExcVoltage = 32;
inline constexpr uint32_t kInputExtRef = 33;
inline constexpr uint32_t kInputCurrentLoop = 34;
inline constexpr uint32_t kInputThreeWire = 35;
inline constexpr uint32_t kInputThreeWireType2 = 36;
inline constexpr uint32_t kInputCurrentLoop2 = 37;

// Unit kinds.
inline constexpr int32_t kVoltKind = 0x10000;
inline constexpr int32_t kAmpereKind = 0x20000;
inline constexpr int32_t kMilliampere = 0x21003;

// The chips on each channel's I2C segment.
inline constexpr int kExpanderAddress = 0x44;       // TCA6424
inline constexpr int kExcitationDacAddress = 0x1E;  // AD5667R

// The channel's TCA6424 word.
inline constexpr uint32_t kBridgeCompletionBits = 0x3;
inline constexpr uint32_t kShuntBits = 0xC;
inline constexpr uint32_t kRangeBits = 0x6410;
inline constexpr uint32_t kRangeLowest = 0x2000;
inline constexpr uint32_t kModeInputBits = 0x8AE0;
inline constexpr uint32_t kDifferentialInput = 0x8800;
inline constexpr uint32_t kHighPassBit = 0x100;
inline constexpr uint32_t kExcitationRangeHold = 0x1000; // bit 12
inline constexpr uint32_t kLowPassBits = 0x30000;
inline constexpr uint32_t kLowPassNarrow = 0x10000; // bit 16
inline constexpr uint32_t kLowPassWide = 0x20000;   // bit 17
inline constexpr uint32_t kCarriedBits = 0xC0000;   // bits 18-19, never composed
inline constexpr uint32_t kComposedBit = 0x100000;  // bit 20
inline constexpr uint32_t kExcitationOn = 0x200000; // bit 21
inline constexpr uint32_t kBelow27VStd = 0x400000;  // bit 22, standard board
inline constexpr uint32_t kBelow27VCustA = 0x2;     // bit 1, custom-A board
inline constexpr uint32_t kRouteCalSource = 0x400000; // bit 22 of channel 6, custom-A board
inline constexpr uint32_t kRouteExtRef = 0x800000;    // bit 23 of channel 6, custom-A board
// A channel used as a CAN supply output.
inline constexpr uint32_t kCanSupplyWord = 0x60880F;

// The lowest current DAC word the normal current range takes.
inline constexpr uint32_t kExcitationCurrentFloor = 18724;

} // namespace multi8652
