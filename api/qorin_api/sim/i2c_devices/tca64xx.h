#pragma once

// The common part of the port expander models: the I2C transaction (idle, writing, reading)
// and the selection of a register group by the command byte. The models are plain register
// storage; no pin is modelled.

#include "qorin_api/sim/i2c_devices/chip_model.h"

#include <array>
#include <memory>

namespace qorin_api_sim::tca64xx {

// One register of the chip, one byte per port.
class RegisterGroup {
public:
    virtual ~RegisterGroup() = default;

    // Takes what the command byte says about ports; throws std::runtime_error when invalid.
    virtual void select(uint8_t command) = 0;
    virtual void set(uint8_t value) = 0;
    virtual uint8_t get() = 0;
    // What a read of the port delivers, without moving on to the next port.
    virtual uint8_t peek(int port) const = 0;
    // Every port takes the value; what select chose stays.
    virtual void fill(uint8_t value) = 0;
    // Appends one "Register" per port.
    virtual void toXml(pugi::xml_node groupElement) const = 0;

protected:
    RegisterGroup() = default;
    RegisterGroup(const RegisterGroup&) = delete;
    RegisterGroup& operator=(const RegisterGroup&) = delete;
};

// Appends "Register" with its "Port" and the value as eight bits.
void registerToXml(pugi::xml_node groupElement, int port, uint8_t value);

// Every exception inside a transfer answers ApiFailed and leaves the state it had reached: a
// refused repeated start keeps the transaction open until a stop on an accepted byte. The
// last command byte stays with the chip, so a read transaction reads the group it selected.
class Device : public ChipModel<std::mutex> {
public:
    enum GroupIndex : int { Input = 0, Output = 1, PolarityInversion = 2, Configuration = 3 };
    static constexpr int kGroupCount = 4;
    static constexpr std::array<const char*, kGroupCount> kGroupSemantics = {
        "Input", "Output", "PolarityInversion", "Configuration"};
    // In the order of GroupIndex.
    using Groups = std::array<std::unique_ptr<RegisterGroup>, kGroupCount>;

    ~Device() override;

    pugi::xml_node toXml(pugi::xml_node parent) const final;
    // Any address; loads the power-on values (the Input register keeps its value).
    bool setAddress(uint8_t address) final;
    _drv_return_code onByte(uint8_t byte, bool start, bool stop) final;
    // out must point to a byte.
    _drv_return_code read(uint8_t* out, bool start, bool stop) final;

    // Direct access, outside any transfer; an index above 3 throws std::runtime_error "Internal error".
    RegisterGroup& registerGroup(int index);
    // A port of the output register, also while the bus is in use: what the chip drives.
    uint8_t outputPort(int port) const;
    // The group a command byte names; throws std::runtime_error "Invalid command byte %#x".
    virtual RegisterGroup& selectRegister(uint8_t command) = 0;
    virtual const char* partNumber() const = 0;

protected:
    Device(uint8_t address, Groups groups);
    [[noreturn]] static void throwInvalidCommand(uint8_t command);

private:
    class State;
    class Idle;
    class Writing;
    class Reading;

    void enter(State& state, RegisterGroup* group);
    void checkAddress(uint8_t byte) const;
    void resetRegisters();

    Groups groups_;
    // The group the last command byte selected; a read transaction reads it.
    RegisterGroup* commanded_ = nullptr;
    std::unique_ptr<State> idle_;
    std::unique_ptr<State> writing_;
    std::unique_ptr<State> reading_;
    State* current_;
};

// The 8-bit models: the command byte is the group index itself.
class ByteRegisterGroup final : public RegisterGroup {
public:
    void select(uint8_t) override {}
    void set(uint8_t value) override { value_ = value; }
    uint8_t get() override { return value_; }
    uint8_t peek(int) const override { return value_; }
    void fill(uint8_t value) override { value_ = value; }
    void toXml(pugi::xml_node groupElement) const override { registerToXml(groupElement, 0, value_); }

private:
    uint8_t value_ = 0;
};

class EightBitDevice : public Device {
public:
    RegisterGroup& selectRegister(uint8_t command) override;

protected:
    explicit EightBitDevice(uint8_t address);
};

} // namespace qorin_api_sim::tca64xx

namespace qorin_api_sim::pca9554 {

using RegisterGroup = tca64xx::ByteRegisterGroup;

class Device final : public tca64xx::EightBitDevice {
public:
    explicit Device(uint8_t address) : EightBitDevice(address) {}
    const char* partNumber() const override { return "PCA9554"; }
};

} // namespace qorin_api_sim::pca9554

namespace qorin_api_sim::tca6408 {

using RegisterGroup = tca64xx::ByteRegisterGroup;

class Device final : public tca64xx::EightBitDevice {
public:
    explicit Device(uint8_t address) : EightBitDevice(address) {}
    const char* partNumber() const override { return "TCA6408"; }
};

} // namespace qorin_api_sim::tca6408
