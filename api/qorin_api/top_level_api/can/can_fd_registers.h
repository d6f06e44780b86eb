#pragma once

#include <cstdint>
#include <functional>

// The BAR 1 map of the CAN-FD boards: board time, bus fault and LED registers, one transceiver
// block and one FPGA CAN-FD core per channel, and the channel info directory.
namespace can::qorin_can_fd {

inline constexpr uint32_t kBar = 1;
inline constexpr int kChannels = 4;

inline constexpr uint32_t kBoardTimeSeconds = 0x0C00;
inline constexpr uint32_t kBoardTimeNanoseconds = 0x0C08;
inline constexpr uint32_t kReferenceSeconds = 0x0C10;
inline constexpr uint32_t kReferenceNanoseconds = 0x0C18;
inline constexpr uint32_t kLedType = 0x40C0;
inline constexpr uint32_t kInfoBase = 0x6400;

// Transceiver block of a channel.
inline constexpr uint32_t kTransceiverControl = 0x00; // bit 0 termination, bits 9..8 internal loopback
inline constexpr uint32_t kTransceiverMode = 0x04;    // bits 2..0 mode, bit 5 channel used
inline constexpr uint32_t kTransceiverRawAccess = 0x10;
inline constexpr uint32_t kRawAccessBusy = 1U << 16;

// Core register window of a channel.
inline constexpr uint32_t kCoreMode = 0x04;
inline constexpr uint32_t kCoreInterruptEnable = 0x14;
inline constexpr uint32_t kCoreBitTiming = 0x24;
inline constexpr uint32_t kCoreBitTimingFd = 0x28;
inline constexpr uint32_t kCoreStatus = 0x2C;
inline constexpr uint32_t kCoreTimestampControl = 0x68;
inline constexpr uint32_t kCoreStopValue = 0x74;
inline constexpr uint32_t kCorePriority = 0x78;
inline constexpr uint32_t kCoreErrorCounter = 0x9C;

inline constexpr uint32_t kCoreReady = 1U << 16;  // in the core status register
inline constexpr uint32_t kCoreEnable = 1U << 22; // in the mode register

enum class RegisterRegion { Core, Transceiver, Info, InfoDirectory, ChannelInfoBlock, Absolute, BusFault };

// Reads a BAR 1 register (0 when the read failed).
using RegisterReader = std::function<uint32_t(uint32_t address)>;

// The byte address of `offset` in the region of `channel`; the directory regions read their
// offsets from the board.
uint32_t boardRegisterAddress(const RegisterReader& read, int channel, uint32_t offset, RegisterRegion region);

} // namespace can::qorin_can_fd
