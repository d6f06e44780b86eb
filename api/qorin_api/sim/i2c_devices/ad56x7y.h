#pragma once

// Dual-channel DACs of the AD5627R / AD5667 / AD5667R kind: the three-byte command protocol
// (command byte, two data bytes) for channels A and B. Write-only: reads deliver nothing.

#include "qorin_api/sim/i2c_devices/chip_model.h"

#include <array>
#include <memory>

namespace qorin_api_sim {

namespace ad56x7r {

// The internal-reference switch of the R models.
struct Reference {
    uint8_t on = 0;
};

} // namespace ad56x7r

namespace ad56x7y {

struct RegisterBank {
    // The power-down field as last written.
    enum class OperatingMode : uint8_t { Normal = 0, PowerDown1k = 1, PowerDown100k = 2, ThreeState = 3 };
    // FollowPin: the LDAC pin decides when the DAC register takes the input register.
    enum class LdacMode : uint8_t { FollowPin = 0, Transparent = 1 };

    int32_t resolution = 0;
    OperatingMode operatingMode = OperatingMode::ThreeState;
    LdacMode ldacMode = LdacMode::FollowPin;
    uint16_t inputRegister = 0;
    uint16_t dacRegister = 0;
};

class Device : public ChipModel<std::mutex> {
public:
    enum class Channel { A = 0, B = 1 };

    // resolution 12 or 16 bits (else std::invalid_argument); no internal reference.
    Device(int32_t resolution, bool ldacPinHigh);

    pugi::xml_node toXml(pugi::xml_node parent) const override;
    // Resets the registers always; accepts only 0x0C, 0x0E and 0x0F.
    bool setAddress(uint8_t address) override;
    // Throws std::runtime_error "Invalid command byte (DAC Address)" at the third byte of a
    // write command whose channel field is not A, B or both; the state then stays 3 and the
    // next start recovers.
    _drv_return_code onByte(uint8_t byte, bool start, bool stop) override;
    _drv_return_code read(uint8_t* out, bool start, bool stop) override;

    // 0 address expected, 1 command byte, 2 most and 3 least significant data byte expected.
    int transferState() const;
    RegisterBank registers(Channel channel) const;

protected:
    Device(int32_t resolution, bool ldacPinHigh, std::shared_ptr<ad56x7r::Reference> reference);

private:
    _drv_return_code onAddressByte(uint8_t byte, bool start, bool stop);
    void execute();
    void writeInput(RegisterBank& bank, uint16_t data) const;
    void resetRegisters();

    const bool ldacPinHigh_;
    int state_ = 0;
    uint8_t command_ = 0;
    uint8_t dataHigh_ = 0;
    uint8_t dataLow_ = 0;
    const std::shared_ptr<ad56x7r::Reference> reference_;
    std::array<RegisterBank, 2> channels_;
};

} // namespace ad56x7y

namespace ad5627r {

// 12 bits, internal reference.
class Device final : public ad56x7y::Device {
public:
    explicit Device(bool ldacPinHigh);
};

} // namespace ad5627r

namespace ad5667 {

// 16 bits, no internal reference.
class Device final : public ad56x7y::Device {
public:
    explicit Device(bool ldacPinHigh);
};

} // namespace ad5667

namespace ad5667r {

// 16 bits, internal reference.
class Device final : public ad56x7y::Device {
public:
    explicit Device(bool ldacPinHigh);
};

} // namespace ad5667r

} // namespace qorin_api_sim
