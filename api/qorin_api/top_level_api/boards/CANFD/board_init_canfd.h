#pragma once

// The hardware initialisation of the CAN-FD board: per channel the core and transceiver
// resets, the transceiver set-up through the channel's SPI controller, and the core's mode
// settings.

#include <cstdint>

namespace canfd_board {

// One channel's register of one step list; `active` clears when an operation on it fails, and
// the later steps on the same list skip the channel.
struct CanFdChannelRegister {
    int32_t board;
    int32_t channel;
    int32_t offset;
    bool active;
};

// The core registers and the SPI controller block of channel ch (BAR 1).
inline constexpr uint32_t kCoreModeSettings = 0x7004;
inline constexpr uint32_t kCoreRegister68 = 0x7068;
inline constexpr uint32_t kCoreStride = 0x1000;
inline constexpr uint32_t kSpiControl = 0x6304;
inline constexpr uint32_t kTransceiverReset = 0x6308;
inline constexpr uint32_t kSpiReadSelect = 0x630C;
inline constexpr uint32_t kSpiStride = 0x20;
// Each wait reads at most this often, 1 ms apart.
inline constexpr int kWaitReads = 201;
// The board carries at most this many channels.
inline constexpr int kCanFdChannels = 4;

// 0, or ERR_INTERNAL_ERROR when any operation on any channel failed; a failure never stops the
// sequence.
int32_t initQorinCANFD(int boardno);

} // namespace canfd_board
