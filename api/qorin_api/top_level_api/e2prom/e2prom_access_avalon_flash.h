#pragma once

#include "qorin_api/top_level_api/e2prom/fpga_flash_backend.h"
#include "qorin_api/model/eeprom/if_e2prom_access.h"

#include <memory>

// Opens the flash for writing while it exists and protects it again on every way out.
// Throws std::runtime_error "Failed to unprotect Firmware" when the flash cannot be opened.
class Scoped_E2Prom_WriteProtect_Avalon {
public:
    explicit Scoped_E2Prom_WriteProtect_Avalon(std::shared_ptr<IfFpgaFlashBackend> flash);
    virtual ~Scoped_E2Prom_WriteProtect_Avalon();
    Scoped_E2Prom_WriteProtect_Avalon(const Scoped_E2Prom_WriteProtect_Avalon&) = delete;
    Scoped_E2Prom_WriteProtect_Avalon& operator=(const Scoped_E2Prom_WriteProtect_Avalon&) = delete;

private:
    std::shared_ptr<IfFpgaFlashBackend> flash_;
};

// The image in the top 1 MiB of the FPGA configuration flash. Writes go by whole 64 KiB
// sectors (read, erase, program, verify); bytes of a sector outside the range keep their values.
class E2PromAccess_AvalonFlash : public IfE2PromAccess {
public:
    static constexpr size_t kImageSize = 0x100000;

    // The simulated flash while the boards are simulated, else the board's own.
    explicit E2PromAccess_AvalonFlash(int boardNo);
    E2PromAccess_AvalonFlash(int boardNo, std::shared_ptr<IfFpgaFlashBackend> flash);

    bool init(unsigned, uint8_t, uint32_t, uint32_t) override { return true; }
    bool read(const std::shared_ptr<uni::Buffer>& buffer, size_t offset, size_t length, size_t* transferred) override;
    bool write(const std::shared_ptr<uni::Buffer>& buffer, size_t offset, size_t length, size_t* transferred) override;
    bool isValid() override { return true; }
    size_t size() override { return kImageSize; }
    int retryCount() override { return 0; }
    bool erase(int kind) override;

private:
    struct Impl;
    bool writeSectors(const uint8_t* source, size_t offset, size_t length);

    std::shared_ptr<Impl> impl_;
};
