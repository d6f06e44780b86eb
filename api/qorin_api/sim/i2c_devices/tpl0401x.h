#pragma once

// The TPL0401A and TPL0401B 128-step digital potentiometers: a command byte, then wiper
// positions. Write-only: reads deliver nothing.

#include "qorin_api/sim/i2c_devices/chip_model.h"


namespace qorin_api_sim::tpl0401x {

enum class State { Idle, CommandExpected, DataExpected };

// Every refused byte, and every stop, returns the transfer to Idle.
class Device final : public WriteOnlyModel<State> {
public:
    using State = tpl0401x::State;

    // variant 0: TPL0401A (address 0x2E), 1: TPL0401B (address 0x3E).
    explicit Device(int32_t variant);

    pugi::xml_node toXml(pugi::xml_node parent) const override;
    // Accepts only the variant's address, then centres the wiper; a refused address changes nothing.
    bool setAddress(uint8_t address) override;

private:
    _drv_return_code handleByte(uint8_t byte, bool start, bool stop) override;

    const int32_t variant_;
    uint8_t command_ = 0;
    uint8_t wiper_ = 0;
};

} // namespace qorin_api_sim::tpl0401x
