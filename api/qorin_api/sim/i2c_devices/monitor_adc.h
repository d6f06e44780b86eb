#pragma once

// The limit monitor of the accelerometer boards' analog inputs: a four-input monitor ADC with
// a register pointer, the conversion result, alert, configuration and cycle registers, and a
// low limit, a high limit and a hysteresis register of 12 bits for each input. Converts
// nothing: a register holds what was last written.

#include "qorin_api/sim/i2c_devices/chip_model.h"

#include <array>

namespace qorin_api_sim::monitor_adc {

constexpr int kRegisterCount = 16;
// Registers 1 to 3 take and deliver one byte, the others two, the high byte first.
constexpr bool isByteRegister(uint8_t pointer)
{
    return pointer >= 1 && pointer <= 3;
}

enum class State { Idle, PointerExpected, DataExpected, Reading };

class Device final : public ReadableModel<State> {
public:
    using State = monitor_adc::State;

    explicit Device(uint8_t address);

    pugi::xml_node toXml(pugi::xml_node parent) const override;
    // Any address; every register becomes 0.
    bool setAddress(uint8_t address) override;

    uint16_t registerValue(uint8_t pointer) const;

private:
    _drv_return_code handleByte(uint8_t byte, bool start, bool stop) override;
    _drv_return_code handleStart(uint8_t byte, bool stop);
    void store(uint8_t byte);
    uint8_t readNext() override;

    std::array<uint16_t, kRegisterCount> registers_{};
    uint8_t pointer_ = 0;
    int byteIndex_ = 0; // of the register's bytes, in transfer order
};

} // namespace qorin_api_sim::monitor_adc
