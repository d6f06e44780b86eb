#pragma once

// The CY22150 programmable clock generator: its registers written and read over I2C, and the
// frequencies of its six outputs shown in the state report.

#include "qorin_api/sim/i2c_devices/cy22150_registers.h"
#include "qorin_api/sim/i2c_devices/chip_model.h"

#include <memory>

namespace qorin_api_sim::cy22150 {

// Refused bytes and reads answer ApiFailed and leave the transfer in the state it had reached.
// The mutex is recursive, as the chip's state objects were written against it.
class Device final : public ChipModel<std::recursive_mutex> {
public:
    explicit Device(uint8_t address);
    ~Device() override;

    void setReferenceFrequency(uint32_t hertz);

    pugi::xml_node toXml(pugi::xml_node parent) const override;
    // Any address; the registers keep their values.
    bool setAddress(uint8_t address) override;
    _drv_return_code onByte(uint8_t byte, bool start, bool stop) override;
    // out must point to a byte.
    _drv_return_code read(uint8_t* out, bool start, bool stop) override;

private:
    struct TransferContext {
        bool pointerSet = false;
        uint8_t pointer = 0;
    };
    class State;
    class Idle;
    class Writing;
    class Reading;

    void enter(State& state, TransferContext context);
    void checkAddress(uint8_t byte) const;

    // Recursive, as the chip's state objects were written against it.
    std::unique_ptr<State> idle_;
    std::unique_ptr<State> writing_;
    std::unique_ptr<State> reading_;
    State* current_;
    Registers registers_;
    uint32_t referenceHertz_ = 0;
};

} // namespace qorin_api_sim::cy22150
