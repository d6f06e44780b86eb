#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The FPGA configuration flash as the EEPROM backend uses it. Mixed success values: readFlash
// answers the driver status (512), the others 0 or an API result code.
class IfFpgaFlashBackend {
public:
    virtual uint32_t readFlash(uint32_t address, void* destination, uint32_t length) = 0;
    virtual uint32_t writeFlash(uint32_t address, const void* source, uint32_t length, bool verify) = 0;
    virtual uint32_t eraseSector(uint32_t sector) = 0;
    // The 64 KiB sector that holds an image offset.
    virtual uint32_t sectorOfOffset(size_t offset) = 0;
    // 1 opens the flash for writing, 0 protects it.
    virtual uint32_t setWriteEnable(int enable) = 0;

protected:
    ~IfFpgaFlashBackend() = default;
};

inline constexpr uint32_t kFlashSectorSize = 0x10000;

// The 16 MiB configuration flash of a board, through its driver: the image lives in sectors
// 240 to 255. Erase and protection go through the flash controller registers of BAR 3.
class FpgaBackend final : public IfFpgaFlashBackend {
public:
    static constexpr uint32_t kFlashSize = 0x1000000;
    static constexpr uint32_t kFirstImageSector = 240;
    static constexpr uint32_t kStatusRegister = 0x01000000;
    static constexpr uint32_t kOperationRegister = 0x0100000C;
    // Operation codes of the low byte; the sector or protection bits go above.
    static constexpr uint32_t kOpWriteEnable = 4;
    static constexpr uint32_t kOpErase = 2;
    static constexpr uint32_t kOpProtect = 3;
    static constexpr int kErasePolls = 100;
    static constexpr int kPollIntervalMs = 100;

    explicit FpgaBackend(int boardNo, int barIndex = 3) : barIndex_(barIndex), boardNo_(boardNo) {}

    uint32_t readFlash(uint32_t address, void* destination, uint32_t length) override;
    uint32_t writeFlash(uint32_t address, const void* source, uint32_t length, bool verify) override;
    uint32_t eraseSector(uint32_t sector) override;
    uint32_t sectorOfOffset(size_t offset) override;
    uint32_t setWriteEnable(int enable) override;

private:
    // The board's driver handle, looked up anew each call; -1 when there is no usable one.
    int64_t handle() const;
    static bool fits(uint32_t address, uint32_t length)
    {
        return length <= kFlashSize && address <= kFlashSize - length;
    }

    int barIndex_;
    int boardNo_;
};

// A flash of 1 MiB in memory, zero at creation, for simulated boards.
class SimFpgaBackend final : public IfFpgaFlashBackend {
public:
    static constexpr uint32_t kFlashSize = 0x100000;

    SimFpgaBackend() : memory_(kFlashSize, 0) {}

    uint32_t readFlash(uint32_t address, void* destination, uint32_t length) override;
    uint32_t writeFlash(uint32_t address, const void* source, uint32_t length, bool verify) override;
    uint32_t eraseSector(uint32_t sector) override;
    uint32_t sectorOfOffset(size_t offset) override { return static_cast<uint32_t>(offset >> 16); }
    uint32_t setWriteEnable(int enable) override;

    bool isProtected() const { return protected_; }

private:
    static bool fits(uint32_t address, uint32_t length)
    {
        return length <= kFlashSize && address <= kFlashSize - length;
    }

    bool protected_ = false;
    std::vector<uint8_t> memory_;
};
