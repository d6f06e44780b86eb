#include "qorin_api/sim/mcu/stm32_mmu.h"

#include "uni/api_support/base64.h"
#include "xml_wrapper/xpugi.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <string>

namespace mcu_sim::stm32 {

namespace {

// Accessors up to this length appear in the state report.
constexpr uint32_t kDumpedLengthLimit = 64;

std::string baseAddressText(uint32_t address)
{
    char text[16];
    std::snprintf(text, sizeof text, "%#010x", address);
    return text;
}

} // namespace

std::size_t Mmu::Accessor::storeIndex(uint32_t address, std::size_t count) const
{
    const int64_t index = int64_t{address} - row_.windowStart + row_.storeOffset;
    const int64_t windowLength = int64_t{row_.windowEnd} - row_.windowStart;
    if (index < row_.storeOffset || index + static_cast<int64_t>(count) > row_.storeOffset + windowLength)
        throw std::runtime_error("Invalid access");
    return static_cast<std::size_t>(index);
}

Mmu::Mmu(bool controllerVariant)
    : sram_(kSramSize, 0), flash_(kFlashSize, 0xFF), store4K_(kStore4KSize, 0), store8K_(kStore8KSize, 0)
{
    std::copy_n(std::array<uint8_t, 4>{0x03, 0x02, 0x01, 0x00}.begin(), 4, store4K_.begin());
    for (const AccessorRow& row : kAccessorRows) {
        if (!row.controllerOnly || controllerVariant)
            accessors_.push_back(std::make_shared<Accessor>(row, storeOf(row.store)));
    }
}

std::vector<uint8_t>& Mmu::storeOf(Store store)
{
    switch (store) {
    case Store::Sram:
        return sram_;
    case Store::Flash:
        return flash_;
    case Store::Store4K:
        return store4K_;
    default:
        return store8K_;
    }
}

const Mmu::Accessor& Mmu::lookup(uint32_t address) const
{
    for (const std::shared_ptr<Accessor>& accessor : accessors_) {
        if (accessor->base() <= address)
            return *accessor;
    }
    throw std::runtime_error("Address out of range");
}

std::vector<uint8_t> Mmu::read(uint32_t address, std::size_t count) const
{
    const Accessor& accessor = lookup(address);
    const std::size_t index = accessor.storeIndex(address, count + 1);
    const auto first = accessor.store().begin() + static_cast<std::ptrdiff_t>(index);
    return {first, first + static_cast<std::ptrdiff_t>(count + 1)};
}

void Mmu::write(uint32_t address, const std::vector<uint8_t>& bytes)
{
    const Accessor& accessor = lookup(address);
    if (isWriteProtected() && accessor.kind() != 1)
        throw std::runtime_error("Memory is read only");
    const std::size_t index = accessor.storeIndex(address, bytes.size());
    std::copy(bytes.begin(), bytes.end(), accessor.store().begin() + static_cast<std::ptrdiff_t>(index));
}

void Mmu::eraseFlash()
{
    std::fill(flash_.begin(), flash_.end(), 0xFF);
}

pugi::xml_node Mmu::toXml(pugi::xml_node parent) const
{
    pugi::xml_node mmu = parent.append_child("MMU");
    pugi::xml_node flash = mmu.append_child("FlashMemory");
    xpugi::appendAttribute(flash, "SizeByte", std::to_string(flash_.size()));
    xpugi::setNodeText(flash, uni::base64Encode(flash_));
    for (const std::shared_ptr<Accessor>& accessor : accessors_) {
        if (accessor->length() >= kDumpedLengthLimit)
            continue;
        pugi::xml_node element = mmu.append_child("Accessor");
        xpugi::appendAttribute(element, "BaseAddress", baseAddressText(accessor->base()));
        xpugi::appendAttribute(element, "SizeByte", std::to_string(accessor->length()));
        xpugi::setNodeText(element, uni::base64Encode(read(accessor->base(), accessor->length() - 1)));
    }
    return mmu;
}

} // namespace mcu_sim::stm32
