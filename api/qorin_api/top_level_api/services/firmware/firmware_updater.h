#pragma once

// Writers of one firmware image into one programmable part of a board, chosen by the board's
// FPGA type or its micro-controller; created for one update or protection request.

#include <cstddef>
#include <cstdint>
#include <memory>

namespace mcu_access {
class IfMCUAccess;
}

class IfFirmwareUpdater {
public:
    virtual bool supportsSimulation() const { return false; }
    virtual ~IfFirmwareUpdater() = default;
    // checksum: the sum of all image bytes modulo 2^32.
    virtual int WriteFirmware(const uint8_t* image, size_t size, uint32_t checksum) = 0;
    virtual bool hasWriteProtection() const { return false; }
    // 1 allows writing, 0 protects.
    virtual int setWriteEnable(int enable);
    // out: 1 writable, 0 protected.
    virtual int getWriteEnable(int& enable);
};

// Protects the updater's flash again when it goes out of scope.
class Scoped_Firmware_WriteProtect {
public:
    explicit Scoped_Firmware_WriteProtect(IfFirmwareUpdater* updater) : updater_(updater) {}
    virtual ~Scoped_Firmware_WriteProtect();
    Scoped_Firmware_WriteProtect(const Scoped_Firmware_WriteProtect&) = delete;
    Scoped_Firmware_WriteProtect& operator=(const Scoped_Firmware_WriteProtect&) = delete;

private:
    IfFirmwareUpdater* updater_;
};

// The FPGA configuration updater by the board's FPGA type: 1 Avalon, 2 Lattice_1, any other
// the legacy register stream. Throws "Singleton not instantiated" without the board manager.
std::unique_ptr<IfFirmwareUpdater> CreateBaseFirmwareUpdater(int nBoardNo);
// The STM32 bootloader updater over the board's MCU access.
std::unique_ptr<IfFirmwareUpdater> CreateMcuFirmwareUpdater(std::shared_ptr<mcu_access::IfMCUAccess> mcu);

// Bit 0 becomes bit 7, bit 1 bit 6 and so on: the Avalon flash takes its bytes mirrored.
constexpr uint8_t reverseBits(uint8_t value)
{
    uint8_t reversed = 0;
    for (int bit = 0; bit < 8; ++bit)
        reversed = static_cast<uint8_t>(reversed | (((value >> bit) & 1U) << (7 - bit)));
    return reversed;
}
