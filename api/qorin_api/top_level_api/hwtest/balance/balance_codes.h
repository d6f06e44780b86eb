/*
 * Names the integer command codes given to InternalSetParam_i32 and InternalGetParam_i32, and the
 * unit codes. Commands that trigger an action, such as kCmdResetBoard, are sent with the value 0,
 * whereas kCmdBufferBlockSize and kCmdBufferBlockCount carry a real value.
 */
#pragma once

// The command codes and unit codes the balance checks send and read.

#include <cstdint>

namespace balance {

inline constexpr int kCmdResetBoard = 3;
inline constexpr int kCmdStartAcquisition = 4;
inline constexpr int kCmdStopAcquisition = 5;
inline constexpr int kCmdUpdateParamAll = 16;
inline constexpr int kCmdUpdateParamAcqAll = 17;
inline constexpr int kCmdUpdateParamAi = 23;
inline constexpr int kCmdBufferAvailNoSample = 37;
inline constexpr int kCmdBufferOneScanSize = 42;
inline constexpr int kCmdAcqState = 50;
inline constexpr int kCmdUpdateParamARef = 51;
inline constexpr int kCmdBufferBlockSize = 258;
inline constexpr int kCmdBufferBlockCount = 263;
inline constexpr int kCmdSelfCalWrite = 1027;

inline constexpr int32_t kUnitVolt = 0x10000;
inline constexpr int32_t kUnitAmpere = 0x20000;
inline constexpr int32_t kUnitMilliAmpere = 0x21003;

} // namespace balance
