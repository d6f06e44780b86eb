#include "qorin_api/top_level_api/e2prom/fpga_flash_backend.h"

#include "qorin_api/low_level_api/device_table.h"
#include "qorin_api/low_level_api/driver_status.h"
#include "qorin_api/low_level_api/unix/pci_device_node.h"
#include "qorin_api/low_level_api/unix/pci_requests.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/units/configurable_sleep.h"

#include <cstring>
#include <memory>

namespace fpga_flash_detail {

constexpr uint32_t kProtectAll = 0x1F;
constexpr int kRegisterSettleMs = 10;

struct PageAlignedFree {
    void operator()(void* memory) const { PciFreePageAligned(memory); }
};

} // namespace fpga_flash_detail

int64_t FpgaBackend::handle() const
{
    const QorinDeviceRecord* record = deviceRecord(boardNo_);
    if (record == nullptr)
        return -1;
    const auto h = static_cast<int64_t>(reinterpret_cast<intptr_t>(record->DrvHandle));
    return h == 0 ? -1 : h; // a record that never opened holds null
}

uint32_t FpgaBackend::readFlash(uint32_t address, void* destination, uint32_t length)
{
    const int64_t h = handle();
    if (!PciIsValidHandle(h))
        return ApiInvalidHandle;
    if (destination == nullptr || !fits(address, length))
        return ApiInvalidSize;
    return PciAvalonReadFirmwareFlash(h, address, destination, length);
}

uint32_t FpgaBackend::writeFlash(uint32_t address, const void* source, uint32_t length, bool verify)
{
    const int64_t h = handle();
    if (!PciIsValidHandle(h))
        return ERR_INTERNAL_ERROR;
    if (source == nullptr || !fits(address, length))
        return ERROR_EEPROM_WRITE_FAILED;
    if (PciAvalonWriteFirmwareFlash(h, address, source, length) != ApiSuccess)
        return ERROR_EEPROM_WRITE_FAILED;
    if (!verify)
        return 0;
    const std::unique_ptr<void, fpga_flash_detail::PageAlignedFree> back(PciAllocPageAligned(length));
    if (!back)
        return ERROR_EEPROM_READ_FAILED;
    if (PciAvalonReadFirmwareFlash(h, address, back.get(), length) != ApiSuccess)
        return ERROR_EEPROM_READ_FAILED;
    return std::memcmp(back.get(), source, length) == 0 ? 0 : ERROR_EEPROM_CHECKSUM_FAILED;
}

uint32_t FpgaBackend::eraseSector(uint32_t sector)
{
    using namespace fpga_flash_detail;
    const int64_t h = handle();
    if (!PciIsValidHandle(h))
        return ApiInvalidHandle;
    if (sector >= kFlashSize / kFlashSectorSize)
        return ERROR_EEPROM_ERASE_FAILED;
    const auto bar = static_cast<uint32_t>(barIndex_);
    PciBarSet(h, bar, kOperationRegister, (sector << 8) | kOpWriteEnable);
    if (PciBarSet(h, bar, kOperationRegister, (sector << 8) | kOpErase) != ApiSuccess)
        return ERROR_EEPROM_ERASE_FAILED;
    for (int poll = 1;; ++poll) {
        uint32_t status = 0;
        if (PciBarGet(h, bar, kStatusRegister, &status) != ApiSuccess)
            return ERROR_EEPROM_ERASE_FAILED;
        if (status == 0)
            return 0;
        if (poll == kErasePolls)
            return ApiTimeout;
        SleepMs(kPollIntervalMs);
    }
}

uint32_t FpgaBackend::sectorOfOffset(size_t offset)
{
    return static_cast<uint32_t>(offset >> 16) + kFirstImageSector;
}

uint32_t FpgaBackend::setWriteEnable(int enable)
{
    using namespace fpga_flash_detail;
    if (enable != 0 && enable != 1)
        return ERR_INTERNAL_ERROR;
    const int64_t h = handle();
    const auto bar = static_cast<uint32_t>(barIndex_);
    if (PciBarSet(h, bar, kOperationRegister, kOpWriteEnable) != ApiSuccess) {
        SleepMs(kRegisterSettleMs);
        return ERROR_EEPROM_PROTECT_FAILED;
    }
    const uint32_t operand = enable == 1 ? 0 : kProtectAll;
    const uint32_t status = PciBarSet(h, bar, kOperationRegister, (operand << 8) | kOpProtect);
    SleepMs(kRegisterSettleMs);
    return status == ApiSuccess ? 0 : ERROR_EEPROM_PROTECT_FAILED;
}

uint32_t SimFpgaBackend::readFlash(uint32_t address, void* destination, uint32_t length)
{
    if (destination == nullptr || !fits(address, length))
        return ApiInvalidSize;
    std::memcpy(destination, memory_.data() + address, length);
    return ApiSuccess;
}

uint32_t SimFpgaBackend::writeFlash(uint32_t address, const void* source, uint32_t length, bool verify)
{
    if (protected_ || source == nullptr || !fits(address, length))
        return ERROR_EEPROM_WRITE_FAILED;
    std::memcpy(memory_.data() + address, source, length);
    if (verify && std::memcmp(memory_.data() + address, source, length) != 0)
        return ERROR_EEPROM_CHECKSUM_FAILED;
    return 0;
}

uint32_t SimFpgaBackend::eraseSector(uint32_t sector)
{
    if (protected_ || sector >= kFlashSize / kFlashSectorSize)
        return ERROR_EEPROM_ERASE_FAILED;
    std::memset(memory_.data() + (static_cast<size_t>(sector) << 16), 0, kFlashSectorSize);
    return 0;
}

uint32_t SimFpgaBackend::setWriteEnable(int enable)
{
    protected_ = enable == 0;
    return 0;
}
