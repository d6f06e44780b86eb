#pragma once

#include <array>
#include <cstdint>

namespace sim::can_fd {

constexpr uint32_t channelCount = 4;

// Transceiver interface block of channel k at 0x6300 + 0x20 k, eight registers.
constexpr uint32_t xcvrBlockBase = 0x6300;
constexpr uint32_t xcvrBlockStride = 0x20;
constexpr uint32_t xcvrStatus = 0x04;
constexpr uint32_t xcvrReset = 0x08;
constexpr uint32_t xcvrCommand = 0x0C;
constexpr uint32_t xcvrSpi = 0x10;
constexpr std::array<uint32_t, 8> xcvrInterfaceDefaults = {0, 4, 0, 0, 0, 0, 0, 0};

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
constexpr std::array<uint32_t, 39> ipCoreDefaults = {
    0x0000CAFD, 0x00000010, 0x00000084, 0, 0, 0, 0, 0, 0, 0x1050A185, // +0x00 .. +0x24
    0x10206183, 0x00001806, 0, 0, 0, 0, 0, 0, 0, 0,                   // +0x28 .. +0x4C
    0, 0, 0, 0x0000000F, 0, 0, 0x00000001, 0, 0x00008888, 0,           // +0x50 .. +0x74
    0x00000001, 0x0000001F, 0x000A0000, 0, 0, 0, 0xDEADBEEF, 0, 0,     // +0x78 .. +0x98
};

// The read-only directory of the IP cores: per channel a pointer word at 0x6410 + 4 k and a
// four-word descriptor at 0x6420 + 0x10 k.
struct DirectoryWord {
    uint32_t offset;
    uint32_t value;
};
constexpr std::array<DirectoryWord, 24> ipCoreDirectory = {{
    {0x6400, 0x01040010}, {0x6404, 0x20555443}, {0x6408, 0x204E4143}, {0x640C, 0x00004446},
    {0x6410, 0x00100020}, {0x6414, 0x00100030}, {0x6418, 0x00100040}, {0x641C, 0x00100050},
    {0x6420, 0x00007000}, {0x6424, 0x07270E00}, {0x6428, 0x00000000}, {0x642C, 0x01006300},
    {0x6430, 0x10008000}, {0x6434, 0x07270E00}, {0x6438, 0x00000000}, {0x643C, 0x01006320},
    {0x6440, 0x20009000}, {0x6444, 0x07270E00}, {0x6448, 0x00000000}, {0x644C, 0x01006340},
    {0x6450, 0x3000A000}, {0x6454, 0x07270E00}, {0x6458, 0x00000000}, {0x645C, 0x01006360},
}};
constexpr uint32_t directoryBase = 0x6400;

// Board registers the CAN-FD model answers.
constexpr uint32_t timeSecondsRegister = 0x0C00;
constexpr uint32_t timeNanosecondsRegister = 0x0C08;
constexpr uint32_t plainRegister = 0x40C0;

} // namespace sim::can_fd
