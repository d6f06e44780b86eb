#pragma once

// The AD5245 256-step digital potentiometer: an instruction byte, then the wiper; a read
// delivers the wiper. Its address pin gives it 0x2C or 0x2D.

#include "qorin_api/sim/i2c_devices/chip_model.h"

namespace qorin_api_sim::ad5245 {

enum class State { Idle, InstructionExpected, WiperExpected, Reading };

// Every refused byte, and every stop, returns the transfer to Idle.
class Device final : public ReadableModel<State> {
public:
    using State = ad5245::State;

    explicit Device(uint8_t address);

    pugi::xml_node toXml(pugi::xml_node parent) const override;
    // 0x2C or 0x2D; then the wiper is at mid-scale. A refused address changes nothing.
    bool setAddress(uint8_t address) override;

    uint8_t wiper() const;

private:
    _drv_return_code handleByte(uint8_t byte, bool start, bool stop) override;
    uint8_t readNext() override { return wiper_; }

    uint8_t wiper_ = 0;
};

} // namespace qorin_api_sim::ad5245
