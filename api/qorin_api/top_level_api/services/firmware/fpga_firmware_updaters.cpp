#include "qorin_api/top_level_api/services/firmware/fpga_firmware_updaters.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/low_level_api/board/backend_interfaces.h"
#include "qorin_api/low_level_api/board_device/board_registers.h"
#include "qorin_api/low_level_api/driver_status.h"
#include "qorin_api/low_level_api/unix/pci_device_node.h"
#include "qorin_api/low_level_api/unix/pci_requests.h"
#include "qorin_api/top_level_api/services/firmware/mtd_device.h"
#include "qorin_api/top_level_api/mcu/mcu_result_log.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/units/configurable_sleep.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace fpga_updaters {

// Legacy register stream (BAR 1).
constexpr uint32_t kLegacyBar = 1;
constexpr uint32_t kCommandRegister = 8;
constexpr uint32_t kControlRegister = 12;
constexpr uint32_t kChecksumRegister = 16;
constexpr uint32_t kDataRegister = 20;
constexpr uint32_t kBusyBit = 0x80;
constexpr int kIdlePolls = 10000;
constexpr int kIdlePollMs = 10;
constexpr size_t kPageBytes = 256;

// Avalon flash controller (BAR 3): the registers and codes of the EEPROM's flash backend.
constexpr uint32_t kProtectedMask = 0x5C;

constexpr size_t kMtdChunk = 10240;

struct FirmwareBufferDelete {
    void operator()(uint8_t* buffer) const { PciFreePageAligned(buffer); }
};

std::shared_ptr<uint8_t> allocatePageAligned(size_t size)
{
    auto* memory = static_cast<uint8_t*>(PciAllocPageAligned(std::max<size_t>(size, 1)));
    if (memory == nullptr)
        return nullptr;
    return {memory, FirmwareBufferDelete {}};
}

} // namespace fpga_updaters

using namespace fpga_updaters;

void FirmwareUpdater_BaseFirmware_Cyclone3::setBits(uint32_t offset, uint32_t bits) const
{
    BoardRegisterWrite(boardNo_, kLegacyBar, offset, BoardRegisterRead(boardNo_, kLegacyBar, offset) | bits);
}

bool FirmwareUpdater_BaseFirmware_Cyclone3::waitUntilIdle() const
{
    // A failed read answers 0 and so counts as idle.
    for (int sleeps = 0; (BoardRegisterRead(boardNo_, kLegacyBar, kControlRegister) & kBusyBit) != 0; ++sleeps) {
        if (sleeps == kIdlePolls)
            return false;
        configurableSleep(kIdlePollMs);
    }
    return true;
}

int FirmwareUpdater_BaseFirmware_Cyclone3::WriteFirmware(const uint8_t* image, size_t size, uint32_t checksum)
{
    setBits(kControlRegister, 0x01);
    if (!waitUntilIdle())
        return ERROR_EEPROM_ERASE_FAILED;
    setBits(kCommandRegister, 0x01);
    configurableSleep(1);
    if (!waitUntilIdle())
        return ERROR_EEPROM_BUSY;
    // The device takes the stream one byte late: the first byte is dropped and 0xFF closes it.
    for (size_t i = 0; i < size; ++i) {
        BoardRegisterWriteByte(boardNo_, kLegacyBar, kDataRegister, i + 1 < size ? image[i + 1] : 0xFF);
        if (i % kPageBytes == kPageBytes - 1) {
            setBits(kControlRegister, 0x02);
            if (!waitUntilIdle())
                return ERROR_EEPROM_WRITE_FAILED;
        }
    }
    setBits(kCommandRegister, 0x01);
    configurableSleep(1);
    setBits(kControlRegister, 0x04);
    if (!waitUntilIdle())
        return ERROR_EEPROM_READ_FAILED;
    return BoardRegisterRead(boardNo_, kLegacyBar, kChecksumRegister) == checksum ? 0 : ERROR_EEPROM_CHECKSUM_FAILED;
}

void FirmwareUpdater_BaseFirmware_Avalon::unprotect()
{
    if (flash_.setWriteEnable(1) != 0)
        throw std::runtime_error("Failed to unprotect Firmware");
}

int FirmwareUpdater_BaseFirmware_Avalon::eraseSector(uint32_t sector)
{
    PciBarSet(handle_, kBarIndex, FpgaBackend::kOperationRegister, (sector << 8) | FpgaBackend::kOpWriteEnable);
    if (PciBarSet(handle_, kBarIndex, FpgaBackend::kOperationRegister, (sector << 8) | FpgaBackend::kOpErase) != ApiSuccess)
        return ERROR_EEPROM_ERASE_FAILED;
    for (int read = 1;; ++read) {
        uint32_t status = 0;
        if (PciBarGet(handle_, kBarIndex, FpgaBackend::kStatusRegister, &status) != ApiSuccess)
            return ERROR_EEPROM_ERASE_FAILED;
        if ((status & 1U) == 0)
            return 0;
        if (read == FpgaBackend::kErasePolls)
            return ApiTimeout;
        configurableSleep(FpgaBackend::kPollIntervalMs);
    }
}

int FirmwareUpdater_BaseFirmware_Avalon::writeSectors(const uint8_t* image, uint32_t size)
{
    for (uint32_t sector = 0, offset = 0; offset < size; ++sector, offset += kFlashSectorSize) {
        const uint32_t chunk = std::min(size - offset, kFlashSectorSize);
        if (const int result = eraseSector(sector); result != 0)
            return result;
        if (const auto result = flash_.writeFlash(offset, image + offset, chunk, true); result != 0)
            return static_cast<int>(result);
    }
    return 0;
}

int FirmwareUpdater_BaseFirmware_Avalon::WriteFirmware(const uint8_t* image, size_t size, uint32_t)
{
    if (!PciIsValidHandle(handle_))
        return ERR_INVALID_BOARD_NO;
    const std::shared_ptr<uint8_t> mirrored = allocatePageAligned(size);
    if (!mirrored)
        return ERR_INTERNAL_ERROR;
    std::transform(image, image + size, mirrored.get(), reverseBits);
    try {
        const Scoped_Firmware_WriteProtect protectAfter(this);
        unprotect();
        return writeSectors(mirrored.get(), static_cast<uint32_t>(size));
    } catch (const std::runtime_error&) {
        return ERROR_EEPROM_PROTECT_FAILED;
    }
}

int FirmwareUpdater_BaseFirmware_Avalon::setWriteEnable(int enable)
{
    return static_cast<int>(flash_.setWriteEnable(enable));
}

int FirmwareUpdater_BaseFirmware_Avalon::getWriteEnable(int& enable)
{
    uint32_t status = 0;
    if (PciBarGet(handle_, kBarIndex, FpgaBackend::kStatusRegister, &status) != ApiSuccess)
        return ERROR_EEPROM_READ_PROTECT_STATUS_FAILED;
    enable = (status & kProtectedMask) != 0 ? 0 : 1;
    return 0;
}

namespace fpga_updaters {

int writeMtd(IfMtdDevice& mtd, const uint8_t* image, size_t size)
{
    uint32_t blockSize = 0;
    uint64_t capacity = 0;
    if (!mtd.geometry(blockSize, capacity) || blockSize == 0)
        return ERR_INTERNAL_ERROR;
    // Refused before the erase: an image the device cannot hold would leave it blank.
    if (size > capacity)
        return ERROR_FIRMWARE_FILE_ERROR;
    const auto blocks = static_cast<uint32_t>(size / blockSize + (size % blockSize != 0 ? 1 : 0));
    if (!mtd.erase(0, blockSize * blocks))
        return ERR_INTERNAL_ERROR;
    if (size == 0)
        return mtd.rewind() ? 0 : ERR_INTERNAL_ERROR;
    size_t written = 0;
    while (written < size) {
        const ssize_t done = mtd.write(image + written, std::min(kMtdChunk, size - written));
        if (done <= 0)
            return ERR_INTERNAL_ERROR;
        written += static_cast<size_t>(done);
    }
    if (written != size || !mtd.rewind())
        return ERR_INTERNAL_ERROR;
    std::vector<uint8_t> chunk(kMtdChunk);
    for (size_t offset = 0; offset < size; offset += kMtdChunk) {
        const size_t want = std::min(kMtdChunk, size - offset);
        if (mtd.read(chunk.data(), want) != static_cast<ssize_t>(want) ||
            std::memcmp(chunk.data(), image + offset, want) != 0)
            return ERR_INTERNAL_ERROR;
    }
    return 0;
}

} // namespace fpga_updaters

int FirmwareUpdater_BaseFirmware_Lattice_1::WriteFirmware(const uint8_t* image, size_t size, uint32_t)
{
    IfMtdDevice& mtd = mtdDevice();
    if (!mtd.exists() || !mtd.open())
        return ERR_INTERNAL_ERROR;
    const int result = writeMtd(mtd, image, size);
    mtd.close();
    return result;
}

int FirmwareUpdater_MCUFirmware_STM32::WriteFirmware(const uint8_t* image, size_t size, uint32_t)
{
    QORIN_TRACE_ITEMS(0);
    if (!mcu_)
        return ERR_INTERNAL_ERROR;
    // Warnings are logged and the sequence goes on; an error ends it.
    const auto step = [&](int32_t result) { return mcu_access::logged(qorinTraceScope, result); };
    if (int32_t r = mcu_->resetDevice(mcu_access::Bootloader); step(r))
        return r;
    if (int32_t r = mcu_->eraseFlash(); step(r))
        return r;
    if (int32_t r = mcu_->writeData(mcu_->getFlashBaseAddress(), std::vector<uint8_t>(image, image + size)); step(r))
        return r;
    if (int32_t r = mcu_->waitForByte(1000); step(r))
        return r;
    const int32_t r = mcu_->resetDevice(mcu_access::Application);
    step(r);
    return r < 0 ? 0 : r;
}
