#pragma once

// The control interface of the AK4452 audio DAC: 17 registers behind an auto-incrementing
// register pointer.

#include "qorin_api/sim/i2c_devices/chip_model.h"

#include <array>

namespace qorin_api_sim::ak4452 {

struct RegisterInfo {
    const char* name;
    uint8_t powerOnValue;
};

constexpr int kRegisterCount = 17;

// Indexed by register address.
constexpr std::array<RegisterInfo, kRegisterCount> kRegisters = {{
    {"Control_1", 0x0C},
    {"Control_2", 0x22},
    {"Control_3", 0x00},
    {"L1ch_ATT", 0xFF},
    {"R1ch_ATT", 0xFF},
    {"Control_4", 0x00},
    {"DSD1", 0x00},
    {"Control_5", 0x03},
    {"Sound_Control", 0x00},
    {"DSD2", 0x00},
    {"Control_6", 0x0D},
    {"Control_7", 0x0C},
    {"Control_8", 0x00},
    {"Reserved_1", 0x00},
    {"Reserved_2", 0x50},
    {"Reserved_3", 0xFF},
    {"Reserved_4", 0xFF},
}};

class Device final : public ChipModel<std::mutex> {
public:
    enum State : int { Idle = 0, Reading = 1, RegisterAddressExpected = 2, Data = 4 };

    // Registers 0 until setAddress loads the power-on values.
    explicit Device(uint8_t address);

    pugi::xml_node toXml(pugi::xml_node parent) const override;
    bool setAddress(uint8_t address) override;
    _drv_return_code onByte(uint8_t byte, bool start, bool stop) override;
    // A null out ends the read transfer.
    _drv_return_code read(uint8_t* out, bool start, bool stop) override;

    int transferState() const;

private:
    _drv_return_code handleByte(uint8_t byte, bool start);
    void advancePointer();

    int state_ = Idle;
    std::array<uint8_t, kRegisterCount> registers_{};
    int pointer_ = 0;
};

} // namespace qorin_api_sim::ak4452
