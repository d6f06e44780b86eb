#pragma once

// The DAC7678 eight-channel 12-bit DAC: three-byte write frames of command/access byte and a
// left-justified data word. Write-only here: reads deliver nothing.

#include "qorin_api/sim/i2c_devices/chip_model.h"

#include <array>

namespace qorin_api_sim::dac7678 {

enum class State { Idle, Command, High, Low };

struct RegisterBank {
    std::array<uint16_t, 8> input {};
    std::array<uint16_t, 8> output {};
    uint8_t poweredDown = 0; // one bit per channel
    bool internalReference = false;
};

// Every refused byte, and every stop, returns the transfer to Idle.
class Device final : public WriteOnlyModel<State> {
public:
    explicit Device(uint8_t address);

    pugi::xml_node toXml(pugi::xml_node parent) const override;
    bool setAddress(uint8_t address) override;

    RegisterBank registers() const;

private:
    _drv_return_code handleByte(uint8_t byte, bool start, bool stop) override;
    void execute();

    uint8_t frame_[3] = {0, 0, 0};
    RegisterBank registers_;
};

} // namespace qorin_api_sim::dac7678
