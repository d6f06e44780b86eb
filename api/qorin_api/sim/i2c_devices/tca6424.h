#pragma once

// The TCA6424 port expander: 24 bits in three ports per register; the command byte names the
// register, the first port and whether the port advances after each byte.

#include "qorin_api/sim/i2c_devices/tca64xx.h"

namespace qorin_api_sim::tca6424 {

// Port and auto-increment survive transactions; only select changes them.
class RegisterGroup final : public tca64xx::RegisterGroup {
public:
    static constexpr int kPortCount = 3;

    // Throws std::runtime_error "Invalid register port" for port 3, changing nothing.
    void select(uint8_t command) override;
    void set(uint8_t value) override;
    uint8_t get() override;
    uint8_t peek(int port) const override { return ports_.at(static_cast<size_t>(port)); }
    void fill(uint8_t value) override;
    void toXml(pugi::xml_node groupElement) const override;

private:
    // With auto-increment 0 -> 1 -> 2 -> 0, never into the next register.
    void advance();

    std::array<uint8_t, kPortCount> ports_{};
    int port_ = 0;
    bool autoIncrement_ = true;
};

class Device final : public tca64xx::Device {
public:
    explicit Device(uint8_t address);

    // Bit 7 auto-increment, bits 6-4 zero, bits 3-2 the register, bits 1-0 the port.
    tca64xx::RegisterGroup& selectRegister(uint8_t command) override;
    const char* partNumber() const override { return "TCA6424"; }
};

} // namespace qorin_api_sim::tca6424
