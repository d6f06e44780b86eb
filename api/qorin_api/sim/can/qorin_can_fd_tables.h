#pragma once

#include "qorin_api/sim/sim_register_tables.h"

#include <array>
#include <cstdint>

namespace sim::can_fd {

constexpr uint32_t channelCount = 4;

// Transceiver interface block (channel control block) of channel k at 0x6300 + 0x20 k, eight
// registers; their reset values are SimCanFdChannelBlockImage.
constexpr uint32_t xcvrBlockBase = 0x6300;
constexpr uint32_t xcvrBlockStride = 0x20;
constexpr uint32_t xcvrStatus = 0x04;
constexpr uint32_t xcvrReset = 0x08;
constexpr uint32_t xcvrCommand = 0x0C;
constexpr uint32_t xcvrSpi = 0x10;

// SPI access word of the transceiver interface.
constexpr uint32_t spiDataMask = 0xFF;
constexpr uint32_t spiWriteBit = 1u << 8;
constexpr uint32_t spiAddressShift = 9;
constexpr uint32_t spiAddressMask = 0x7F;
constexpr uint32_t spiStartBit = 1u << 16;

// The transceiver's register file; its first bytes name the chip.
constexpr uint32_t xcvrRegisterCount = 97;
constexpr std::array<char, 8> xcvrIdentity = {'T', 'C', 'A', 'N', '1', '4', '6', '9'};

// Controller core of channel k at 0x7000 + 0x1000 k: 39 registers +0x00 to +0x98.
constexpr uint32_t coreBlockBase = 0x7000;
constexpr uint32_t coreBlockStride = 0x1000;
constexpr uint32_t coreResetMode = 0x04;
constexpr uint32_t coreBitTiming = 0x24;
constexpr uint32_t coreDataBitTiming = 0x28;
constexpr uint32_t coreRegister68 = 0x68;
// Reset values: SimCanFdResetImage. The read-only directory of the IP cores is
// SimCanFdInfoBlock: per channel a pointer word at +0x10 + 4 k and a four-word descriptor at
// +0x20 + 0x10 k.

// Board registers the CAN-FD model answers.
constexpr uint32_t timeSecondsRegister = 0x0C00;
constexpr uint32_t timeNanosecondsRegister = 0x0C08;
constexpr uint32_t plainRegister = 0x40C0;

} // namespace sim::can_fd
