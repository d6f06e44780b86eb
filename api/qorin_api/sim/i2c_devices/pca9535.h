#pragma once

// The PCA9535 port expander: 16 bits in two ports per register; the command byte names the
// register (bits 2-1) and the port (bit 0), and every byte moves on to the other port of the
// pair. Its input port reads the pins: an output pin drives what its latch holds.

#include "qorin_api/sim/i2c_devices/tca64xx.h"

namespace qorin_api_sim::pca9535 {

class RegisterGroup : public tca64xx::RegisterGroup {
public:
    static constexpr int kPortCount = 2;

    void select(uint8_t command) override { port_ = command & 1; }
    void set(uint8_t value) override;
    uint8_t get() override;
    uint8_t peek(int index) const override { return level(index); }
    void fill(uint8_t value) override { ports_.fill(value); }
    void toXml(pugi::xml_node groupElement) const override;

    uint8_t port(int index) const { return ports_.at(static_cast<size_t>(index)); }

protected:
    // What a read of the port delivers.
    virtual uint8_t level(int index) const { return port(index); }
    // Whether a write reaches the port.
    virtual bool writable() const { return true; }

private:
    std::array<uint8_t, kPortCount> ports_{};
    int port_ = 0;
};

// The levels of the pins: an output pin (configuration bit 0) the latch's bit, an input pin
// the level it was given (0 until then; the bus cannot write it).
class InputGroup final : public RegisterGroup {
public:
    InputGroup(const RegisterGroup& output, const RegisterGroup& configuration)
        : output_(output), configuration_(configuration)
    {
    }

protected:
    uint8_t level(int index) const override;
    bool writable() const override { return false; }

private:
    const RegisterGroup& output_;
    const RegisterGroup& configuration_;
};

class Device final : public tca64xx::Device {
public:
    explicit Device(uint8_t address);

    // Commands 0 to 7.
    tca64xx::RegisterGroup& selectRegister(uint8_t command) override;
    const char* partNumber() const override { return "PCA9535"; }
};

} // namespace qorin_api_sim::pca9535
