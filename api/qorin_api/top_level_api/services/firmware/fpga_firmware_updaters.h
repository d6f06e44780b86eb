#pragma once

// The updaters of the base board's FPGA configuration, one per board generation, and the
// micro-controller's bootloader updater. Only the firmware unit and its tests use the classes.

#include "qorin_api/top_level_api/e2prom/fpga_flash_backend.h"
#include "qorin_api/top_level_api/services/firmware/firmware_updater.h"

#include <memory>

// Streams the image through the registers of BAR 1.
class FirmwareUpdater_BaseFirmware_Cyclone3 final : public IfFirmwareUpdater {
public:
    explicit FirmwareUpdater_BaseFirmware_Cyclone3(int nBoardNo) : boardNo_(nBoardNo) {}
    int WriteFirmware(const uint8_t* image, size_t size, uint32_t checksum) override;

private:
    void setBits(uint32_t offset, uint32_t bits) const;
    // Sleeps 10 ms between reads; false when the busy bit is still set after 10000 sleeps.
    bool waitUntilIdle() const;

    int boardNo_;
};

// Writes 64 KiB sectors through the driver's flash requests, bytes bit-reversed, and leaves
// the flash protected.
class FirmwareUpdater_BaseFirmware_Avalon final : public IfFirmwareUpdater {
public:
    FirmwareUpdater_BaseFirmware_Avalon(int nBoardNo, int64_t handle) : handle_(handle), flash_(nBoardNo, kBarIndex) {}
    int WriteFirmware(const uint8_t* image, size_t size, uint32_t checksum) override;
    bool hasWriteProtection() const override { return true; }
    int setWriteEnable(int enable) override;
    int getWriteEnable(int& enable) override;

private:
    static constexpr uint32_t kBarIndex = 3;

    void unprotect();
    int eraseSector(uint32_t sector);
    int writeSectors(const uint8_t* image, uint32_t size);

    int64_t handle_;
    FpgaBackend flash_;
};

// Writes the node's MTD device.
class FirmwareUpdater_BaseFirmware_Lattice_1 final : public IfFirmwareUpdater {
public:
    int WriteFirmware(const uint8_t* image, size_t size, uint32_t checksum) override;
};

// Programs the STM32 through its bootloader.
class FirmwareUpdater_MCUFirmware_STM32 final : public IfFirmwareUpdater {
public:
    explicit FirmwareUpdater_MCUFirmware_STM32(std::shared_ptr<mcu_access::IfMCUAccess> mcu) : mcu_(std::move(mcu)) {}
    bool supportsSimulation() const override { return true; }
    int WriteFirmware(const uint8_t* image, size_t size, uint32_t checksum) override;

private:
    std::shared_ptr<mcu_access::IfMCUAccess> mcu_;
};
