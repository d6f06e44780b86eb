#pragma once

// The MCP4725 12-bit DAC: fast-mode and DAC-register writes, and the general-call reset.
// Write-only: reads deliver nothing.

#include "qorin_api/sim/i2c_devices/chip_model.h"


namespace qorin_api_sim::mcp4725 {

struct RegisterBank {
    // The power-down bits.
    enum class OperatingMode : uint8_t { Normal = 0, PowerDown1k = 1, PowerDown100k = 2, PowerDown500k = 3 };

    OperatingMode operatingMode = OperatingMode::Normal;
    uint16_t dacValue = 0; // 12 bits
};

enum class State { Idle, FirstByte, SecondByte, ThirdByte, ReadRequested, GeneralCall };

// Every refused byte, and every stop, returns the transfer to Idle.
class Device final : public WriteOnlyModel<State> {
public:
    using State = mcp4725::State;

    // a2, a1: the factory-programmed address bits.
    Device(bool a2, bool a1);

    // "Address" in binary: "0b1100000".
    pugi::xml_node toXml(pugi::xml_node parent) const override;
    // Resets the DAC to mid-scale always; accepts 0x60 to 0x67 with the factory bits only.
    bool setAddress(uint8_t address) override;
    // Also the general call.
    bool answersAddress(uint8_t address) const override;

private:
    _drv_return_code handleByte(uint8_t byte, bool start, bool stop) override;
    void resetToMidScale();

    const bool a2_;
    const bool a1_;
    uint8_t bytes_[3] = {0, 0, 0};
    RegisterBank registers_;
};

} // namespace qorin_api_sim::mcp4725
