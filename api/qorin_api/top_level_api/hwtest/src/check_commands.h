/*
 * Names the integer codes passed as the command argument of the IfCheckServices calls; the CAN
 * loopback, for one, reads kAcqState first and sends kResetBoard only when the state is 0.
 */
#pragma once

// The integer commands the checks send through the parameter functions.

namespace hwtest::commands {

inline constexpr int kResetBoard = 3;
inline constexpr int kStartAcquisition = 4;
inline constexpr int kStopAcquisition = 5;
inline constexpr int kUpdateParamAll = 16;
inline constexpr int kBufferEndPointer = 33;
inline constexpr int kBufferAvailNoSample = 37;
inline constexpr int kBufferActSamplePos = 38;
inline constexpr int kBufferFreeNoSample = 39;
inline constexpr int kBufferTotalMemSize = 40;
inline constexpr int kBufferOneScanSize = 42;
inline constexpr int kAcqState = 0x32;
inline constexpr int kBufferBlockSize = 258;
inline constexpr int kBufferBlockCount = 263;

} // namespace hwtest::commands
