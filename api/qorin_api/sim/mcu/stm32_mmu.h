#pragma once

// The STM32 model's memory: SRAM, flash and two small stores behind the windows of the memory
// map. Errors are thrown as std::runtime_error with the system's texts.

#include "qorin_api/sim/mcu/stm32_memory_map.h"

#include <memory>
#include <vector>

#include <pugixml.hpp>

namespace mcu_sim::stm32 {

class Mmu {
public:
    class Accessor {
    public:
        Accessor(const AccessorRow& row, std::vector<uint8_t>& store) : row_(row), store_(store) {}

        uint32_t base() const { return row_.base; }
        uint32_t length() const { return row_.length; }
        int32_t kind() const { return row_.kind; }
        // The store index of count bytes from address; throws "Invalid access" when they do
        // not all lie within the window.
        std::size_t storeIndex(uint32_t address, std::size_t count) const;
        std::vector<uint8_t>& store() const { return store_; }

    private:
        AccessorRow row_;
        std::vector<uint8_t>& store_;
    };

    // The controller variant has the controller rows of the map as well.
    explicit Mmu(bool controllerVariant);
    Mmu(const Mmu&) = delete;
    Mmu& operator=(const Mmu&) = delete;

    // count + 1 bytes from address.
    std::vector<uint8_t> read(uint32_t address, std::size_t count) const;
    void write(uint32_t address, const std::vector<uint8_t>& bytes);
    void eraseFlash();
    void setWriteProtect(bool on) { writeProtect_ = on ? 1 : 0; }
    bool isWriteProtected() const { return writeProtect_ != 0; }
    // Appends "MMU" with the flash image and the dump of every small accessor.
    pugi::xml_node toXml(pugi::xml_node parent) const;

    const std::vector<std::shared_ptr<Accessor>>& accessors() const { return accessors_; }

private:
    const Accessor& lookup(uint32_t address) const;
    std::vector<uint8_t>& storeOf(Store store);

    int32_t writeProtect_ = 1;
    std::vector<uint8_t> sram_;
    std::vector<uint8_t> flash_;
    std::vector<uint8_t> store4K_;
    std::vector<uint8_t> store8K_;
    std::vector<std::shared_ptr<Accessor>> accessors_;
};

} // namespace mcu_sim::stm32
