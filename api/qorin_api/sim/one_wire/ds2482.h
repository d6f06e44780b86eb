#pragma once

// The DS2482 I2C-to-1-Wire bridge: its I2C command set drives the 1-Wire chips of the selected
// channel (reset, byte write and read, search triplet); the driver polls the status register
// and reads the read-data register.

#include "qorin_api/sim/i2c_devices/chip_model.h"
#include "qorin_api/sim/one_wire/ow_master.h"

#include <cstddef>
#include <vector>

namespace qorin_api_sim::ds2482 {

enum class State : uint8_t {
    Idle = 0,
    Reading = 1,
    CommandExpected = 2,
    ChannelCodeExpected = 3,
    ReadPointerCodeExpected = 4,
    ConfigurationExpected = 5,
    WriteDataExpected = 6,
    DirectionExpected = 7,
};

enum ReadPointer : uint8_t { StatusRegister = 0, ReadDataRegister = 1, ChannelRegister = 2, ConfigurationRegister = 3 };

// Status register bits.
constexpr uint8_t kBusy = 0x01;
constexpr uint8_t kPresence = 0x02;
constexpr uint8_t kDeviceReset = 0x10;
constexpr uint8_t kSingleBit = 0x20;
constexpr uint8_t kTripletSecondBit = 0x40;
constexpr uint8_t kBranchDirection = 0x80;

// The most chips one channel's line carries: a channel module's identification memory, its
// DS2406 port switch and the sensor's own TEDS memory, the longest chain the module recognition
// reads from one analog input.
constexpr size_t kMaxChainChips = 3;

// The bridge's mutex is held while it calls its 1-Wire chips (lock order bridge, then chip).
class Device final : public ChipModel<std::mutex>, public IfOWMaster {
public:
    Device(uint8_t address, uint8_t channelCount);

    pugi::xml_node toXml(pugi::xml_node parent) const override;
    // Any address; resets the registers, the chips stay.
    bool setAddress(uint8_t address) override;
    _drv_return_code onByte(uint8_t byte, bool start, bool stop) override;
    _drv_return_code read(uint8_t* out, bool start, bool stop) override;

    // A channel at or above the count changes nothing.
    void setDevice(uint8_t channel, std::shared_ptr<IfOWDevice> device) override;
    std::shared_ptr<IfOWDevice> getDevice(uint8_t channel) const override;
    // The channel's chips in chain order; empty beyond the count.
    std::vector<std::shared_ptr<IfOWDevice>> getDevices(uint8_t channel) const;
    // Appends to the channel's chips; a channel at or above the count changes nothing.
    void addDevice(uint8_t channel, std::shared_ptr<IfOWDevice> device);
    // The channel's chips become exactly these, in this order; a channel at or above the count
    // changes nothing.
    void setDevices(uint8_t channel, std::vector<std::shared_ptr<IfOWDevice>> devices);

    State state() const;
    uint8_t status() const;

private:
    void resetRegisters();
    _drv_return_code handleByte(uint8_t byte, bool start, bool stop);
    _drv_return_code takeCommand(uint8_t byte, bool stop);
    _drv_return_code takeArgument(uint8_t byte);
    _drv_return_code selectChannel(uint8_t code);
    _drv_return_code setReadPointer(uint8_t code);
    _drv_return_code writeConfiguration(uint8_t code);
    uint8_t registerAtReadPointer() const;

    // The 1-Wire side, on the selected channel.
    _drv_return_code wireReset();
    _drv_return_code wireWriteByte(uint8_t byte);
    _drv_return_code wireReadByte();
    _drv_return_code wireTriplet(uint8_t direction);
    // Calls the operation on every chip of the channel until one refuses; that answer.
    template <typename Operation>
    _drv_return_code onEveryChip(Operation operation);
    void endWireCommand();

    std::vector<std::vector<std::shared_ptr<IfOWDevice>>> channels_;
    State state_ = State::Idle;
    uint8_t status_ = 0;
    uint8_t readData_ = 0;
    uint8_t selectedChannel_ = 0;
    uint8_t configuration_ = 0;
    uint8_t readPointer_ = StatusRegister;
};

} // namespace qorin_api_sim::ds2482
