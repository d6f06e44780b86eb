#include "qorin_api/top_level_api/e2prom/e2prom_access_avalon_flash.h"

#include "qorin_api/low_level_api/board_access/simulation_active.h"
#include "qorin_api/low_level_api/driver_status.h"
#include "qorin_api/low_level_api/unix/pci_device_node.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace avalon_flash_detail {

struct PageAlignedDeleter {
    void operator()(uint8_t* memory) const { PciFreePageAligned(memory); }
};
using PageAligned = std::unique_ptr<uint8_t, PageAlignedDeleter>;

PageAligned allocatePageAligned(size_t size)
{
    return PageAligned(static_cast<uint8_t*>(PciAllocPageAligned(std::max<size_t>(size, 1))));
}

} // namespace avalon_flash_detail

using avalon_flash_detail::allocatePageAligned;

Scoped_E2Prom_WriteProtect_Avalon::Scoped_E2Prom_WriteProtect_Avalon(std::shared_ptr<IfFpgaFlashBackend> flash)
    : flash_(std::move(flash))
{
    if (!flash_ || flash_->setWriteEnable(1) != 0)
        throw std::runtime_error("Failed to unprotect Firmware");
}

Scoped_E2Prom_WriteProtect_Avalon::~Scoped_E2Prom_WriteProtect_Avalon()
{
    flash_->setWriteEnable(0);
}

struct E2PromAccess_AvalonFlash::Impl {
    std::shared_ptr<IfFpgaFlashBackend> flash;
};

namespace avalon_flash_detail {

std::shared_ptr<IfFpgaFlashBackend> flashFor(int boardNo)
{
    if (isSimulatedBoard(boardNo))
        return std::make_shared<SimFpgaBackend>();
    return std::make_shared<FpgaBackend>(boardNo);
}

} // namespace avalon_flash_detail

E2PromAccess_AvalonFlash::E2PromAccess_AvalonFlash(int boardNo)
    : E2PromAccess_AvalonFlash(boardNo, avalon_flash_detail::flashFor(boardNo))
{
}

E2PromAccess_AvalonFlash::E2PromAccess_AvalonFlash(int, std::shared_ptr<IfFpgaFlashBackend> flash)
    : impl_(std::make_shared<Impl>(Impl {std::move(flash)}))
{
}

bool E2PromAccess_AvalonFlash::read(const std::shared_ptr<uni::Buffer>& buffer, size_t offset, size_t length,
                                    size_t* transferred)
{
    if (!impl_->flash || !isE2PromRangeAllowed(buffer, offset, length, kImageSize))
        return false;
    const uint32_t sector = impl_->flash->sectorOfOffset(offset);
    const uint32_t address = (sector << 16) + static_cast<uint32_t>(offset & 0xFFFF);
    const auto bounce = allocatePageAligned(length);
    if (!bounce)
        return false;
    const uint32_t status = impl_->flash->readFlash(address, bounce.get(), static_cast<uint32_t>(length));
    const bool ok = status == ApiSuccess;
    if (ok && length != 0)
        std::memcpy(buffer->data(), bounce.get(), length);
    if (transferred != nullptr)
        *transferred = ok ? length : 0;
    return ok;
}

bool E2PromAccess_AvalonFlash::writeSectors(const uint8_t* source, size_t offset, size_t length)
{
    IfFpgaFlashBackend& flash = *impl_->flash;
    uint32_t sector = flash.sectorOfOffset(offset);
    size_t inner = offset & 0xFFFF;
    size_t remaining = length + inner;
    while (remaining != 0) {
        const size_t chunk = std::min<size_t>(remaining, kFlashSectorSize);
        const auto sectorBuffer = allocatePageAligned(kFlashSectorSize);
        if (!sectorBuffer || flash.readFlash(sector << 16, sectorBuffer.get(), kFlashSectorSize) != ApiSuccess)
            return false;
        if (chunk > inner)
            std::memcpy(sectorBuffer.get() + inner, source, chunk - inner);
        if (flash.eraseSector(sector) != 0)
            return false;
        if (flash.writeFlash(sector << 16, sectorBuffer.get(), kFlashSectorSize, true) != 0)
            return false;
        source += chunk - inner;
        sector += 1;
        remaining -= chunk;
        inner = 0;
    }
    return true;
}

bool E2PromAccess_AvalonFlash::write(const std::shared_ptr<uni::Buffer>& buffer, size_t offset, size_t length,
                                     size_t* transferred)
{
    if (transferred == nullptr || !impl_->flash || !isE2PromRangeAllowed(buffer, offset, length, kImageSize))
        return false;
    try {
        const Scoped_E2Prom_WriteProtect_Avalon open(impl_->flash);
        if (!writeSectors(buffer->data(), offset, length))
            return false;
    } catch (...) {
        return false;
    }
    *transferred = length;
    return true;
}

bool E2PromAccess_AvalonFlash::erase(int)
{
    return writeZerosOver(*this);
}
