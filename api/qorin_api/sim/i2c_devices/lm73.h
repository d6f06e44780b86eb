#pragma once

// The LM73 temperature sensor: a register pointer and six registers; the temperature is
// whatever the register holds.

#include "qorin_api/sim/i2c_devices/chip_model.h"

#include <array>

namespace qorin_api_sim::lm73 {

struct RegisterInfo {
    const char* name;
    int width; // bits delivered by a read
    uint16_t powerOnValue;
};

constexpr int kRegisterCount = 6;
// The pointer reaches registers 0 to 4; register 5 holds the identification value.
constexpr uint8_t kHighestPointer = 4;

// Temperatures in two's complement, 1/128 degree Celsius per unit.
constexpr std::array<RegisterInfo, kRegisterCount> kRegisters = {{
    {"Temperature", 16, 0x0C80}, // 25 degrees Celsius
    {"Configuration", 8, 0x0040},
    {"T_High", 16, 0x7FE0},
    {"T_Low", 16, 0x8000},
    {"Control_Status", 8, 0x0008},
    {"ShouldNeverOccur", 16, 0x0190},
}};

enum class State { Idle, PointerExpected, DataExpected, ReadingFirst, ReadingSecond };

// Every refused byte or read, and every stop, returns the transfer to Idle.
class Device final : public IdleOnStopModel<State> {
public:
    using State = lm73::State;

    // All registers 0 until setAddress loads the power-on values.
    explicit Device(uint8_t address);

    pugi::xml_node toXml(pugi::xml_node parent) const override;
    // Any address; the pointer keeps its value.
    bool setAddress(uint8_t address) override;
    // A null out delivers nothing and ends the read.
    _drv_return_code read(uint8_t* out, bool start, bool stop) override;

private:
    // One data byte replaces the whole register, also a 16-bit one.
    _drv_return_code handleByte(uint8_t byte, bool start, bool stop) override;
    _drv_return_code handleStart(uint8_t byte, bool stop);
    _drv_return_code handleData(uint8_t byte);

    std::array<uint16_t, kRegisterCount> registers_{};
    uint8_t pointer_ = 0;
};

} // namespace qorin_api_sim::lm73
