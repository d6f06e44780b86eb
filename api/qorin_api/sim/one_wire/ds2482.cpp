#include "qorin_api/sim/one_wire/ds2482.h"

#include "qorin_api/sim/i2c_devices/device_xml.h"
#include "xml_wrapper/xpugi.h"

#include <array>
#include <string>

namespace qorin_api_sim::ds2482 {

namespace {

// What a channel-selection read delivers for channels 0 to 7.
constexpr std::array<uint8_t, 8> kChannelReadBack = {0xB8, 0xB1, 0xAA, 0xA3, 0x9C, 0x95, 0x8E, 0x87};

// An argument code whose low nibble is the complement of its high nibble.
bool isComplementCode(uint8_t code)
{
    return (code & 0x0F) == ((~code >> 4) & 0x0F);
}

} // namespace

Device::Device(uint8_t address, uint8_t channelCount) : ChipModel(address), channels_(channelCount) {}

void Device::resetRegisters()
{
    state_ = State::Idle;
    status_ = kDeviceReset;
    readData_ = 0;
    selectedChannel_ = 0;
    configuration_ = 0;
    readPointer_ = StatusRegister;
}

bool Device::setAddress(uint8_t address)
{
    std::lock_guard lock(mutex_);
    address_ = address;
    resetRegisters();
    return true;
}

State Device::state() const
{
    std::lock_guard lock(mutex_);
    return state_;
}

uint8_t Device::status() const
{
    std::lock_guard lock(mutex_);
    return status_;
}

void Device::setDevice(uint8_t channel, std::shared_ptr<IfOWDevice> device)
{
    std::lock_guard lock(mutex_);
    if (channel >= channels_.size())
        return;
    channels_[channel].clear();
    if (device)
        channels_[channel].push_back(std::move(device));
}

std::shared_ptr<IfOWDevice> Device::getDevice(uint8_t channel) const
{
    std::lock_guard lock(mutex_);
    if (channel >= channels_.size() || channels_[channel].empty())
        return {};
    return channels_[channel].front();
}

std::vector<std::shared_ptr<IfOWDevice>> Device::getDevices(uint8_t channel) const
{
    std::lock_guard lock(mutex_);
    return channel < channels_.size() ? channels_[channel] : std::vector<std::shared_ptr<IfOWDevice>> {};
}

void Device::addDevice(uint8_t channel, std::shared_ptr<IfOWDevice> device)
{
    std::lock_guard lock(mutex_);
    if (channel < channels_.size() && device)
        channels_[channel].push_back(std::move(device));
}

void Device::setDevices(uint8_t channel, std::vector<std::shared_ptr<IfOWDevice>> devices)
{
    std::lock_guard lock(mutex_);
    if (channel < channels_.size())
        channels_[channel].swap(devices);
}

_drv_return_code Device::onByte(uint8_t byte, bool start, bool stop)
{
    std::lock_guard lock(mutex_);
    const _drv_return_code answer = handleByte(byte, start, stop);
    if (stop || answer != ApiSuccess)
        state_ = State::Idle;
    return answer;
}

_drv_return_code Device::handleByte(uint8_t byte, bool start, bool stop)
{
    switch (state_) {
    case State::Idle:
        if (start && !stop && busAddressOf(byte) == address_)
            state_ = isReadByte(byte) ? State::Reading : State::CommandExpected;
        return ApiSuccess;
    case State::Reading:
        return ApiFailed;
    case State::CommandExpected:
        if (start)
            return ApiFailed;
        return takeCommand(byte, stop);
    default:
        if (start)
            return ApiFailed;
        if (!stop)
            return state_ == State::ReadPointerCodeExpected ? ApiFailed : ApiUnsupportedFunction;
        return takeArgument(byte);
    }
}

_drv_return_code Device::takeCommand(uint8_t byte, bool stop)
{
    const auto expectArgument = [&](State next) {
        if (stop)
            return ApiFailed;
        state_ = next;
        return ApiSuccess;
    };
    switch (byte) {
    case 0xF0:
        if (!stop)
            return ApiFailed;
        resetRegisters();
        return ApiSuccess;
    case 0xE1:
        return expectArgument(State::ReadPointerCodeExpected);
    case 0xC3:
        return expectArgument(State::ChannelCodeExpected);
    case 0xD2:
        return expectArgument(State::ConfigurationExpected);
    case 0xA5:
        return expectArgument(State::WriteDataExpected);
    case 0x78:
        return expectArgument(State::DirectionExpected);
    case 0xB4:
        return stop ? wireReset() : ApiFailed;
    case 0x96:
        return stop ? wireReadByte() : ApiFailed;
    default:
        return ApiFailed;
    }
}

_drv_return_code Device::takeArgument(uint8_t byte)
{
    switch (state_) {
    case State::ChannelCodeExpected:
        return selectChannel(byte);
    case State::ReadPointerCodeExpected:
        return setReadPointer(byte);
    case State::ConfigurationExpected:
        return writeConfiguration(byte);
    case State::WriteDataExpected:
        return wireWriteByte(byte);
    default:
        return wireTriplet(byte);
    }
}

_drv_return_code Device::selectChannel(uint8_t code)
{
    readPointer_ = ChannelRegister;
    const uint8_t channel = code & 0x0F;
    if (!isComplementCode(code) || channel >= channels_.size())
        return ApiFailed;
    selectedChannel_ = channel;
    return ApiSuccess;
}

_drv_return_code Device::setReadPointer(uint8_t code)
{
    if (!isComplementCode(code) || (code & 0x0C) != 0)
        return ApiFailed;
    readPointer_ = code & 0x0F;
    return ApiSuccess;
}

_drv_return_code Device::writeConfiguration(uint8_t code)
{
    if (!isComplementCode(code))
        return ApiFailed;
    configuration_ = code & 0x0F;
    readPointer_ = ConfigurationRegister;
    return ApiSuccess;
}

template <typename Operation>
_drv_return_code Device::onEveryChip(Operation operation)
{
    if (selectedChannel_ >= channels_.size())
        return ApiSuccess;
    for (const std::shared_ptr<IfOWDevice>& chip : channels_[selectedChannel_]) {
        const _drv_return_code answer = operation(*chip);
        if (answer != ApiSuccess)
            return answer;
    }
    return ApiSuccess;
}

void Device::endWireCommand()
{
    status_ |= kBusy;
    readPointer_ = StatusRegister;
}

_drv_return_code Device::wireReset()
{
    status_ = static_cast<uint8_t>((status_ & ~kPresence) | kBusy);
    readPointer_ = StatusRegister;
    bool present = false;
    if (selectedChannel_ < channels_.size()) {
        for (const std::shared_ptr<IfOWDevice>& chip : channels_[selectedChannel_])
            present = chip->reset() || present;
    }
    if (present)
        status_ |= kPresence;
    return ApiSuccess;
}

_drv_return_code Device::wireWriteByte(uint8_t byte)
{
    const _drv_return_code answer = onEveryChip([byte](IfOWDevice& chip) { return chip.writeByte(byte); });
    if (answer != ApiSuccess)
        return answer;
    endWireCommand();
    return ApiSuccess;
}

_drv_return_code Device::wireReadByte()
{
    endWireCommand();
    uint8_t value = 0xFF;
    const _drv_return_code answer = onEveryChip([&value](IfOWDevice& chip) { return chip.readByte(&value); });
    if (answer != ApiSuccess)
        return answer;
    readData_ = value;
    return ApiSuccess;
}

_drv_return_code Device::wireTriplet(uint8_t directionByte)
{
    uint8_t id = 1;
    uint8_t complement = 1;
    _drv_return_code answer = onEveryChip([&](IfOWDevice& chip) {
        const _drv_return_code first = chip.readBit(&id);
        return first != ApiSuccess ? first : chip.readBit(&complement);
    });
    if (answer != ApiSuccess)
        return answer;
    uint8_t direction = 1;
    uint8_t bits = 0;
    if (id != 0 && complement != 0) {
        bits = kSingleBit | kTripletSecondBit | kBranchDirection;
    } else if (id != 0) {
        bits = kSingleBit | kBranchDirection;
    } else if (complement != 0) {
        bits = kTripletSecondBit;
        direction = 0;
    } else {
        direction = (directionByte & 0x80) != 0 ? 1 : 0;
        bits = direction != 0 ? kBranchDirection : 0;
    }
    status_ = static_cast<uint8_t>((status_ & 0x1F) | bits);
    answer = onEveryChip([direction](IfOWDevice& chip) { return chip.writeBit(direction); });
    if (answer != ApiSuccess)
        return answer;
    endWireCommand();
    return ApiSuccess;
}

uint8_t Device::registerAtReadPointer() const
{
    switch (readPointer_) {
    case ReadDataRegister:
        return readData_;
    case ChannelRegister:
        return selectedChannel_ < kChannelReadBack.size() ? kChannelReadBack[selectedChannel_] : selectedChannel_;
    case ConfigurationRegister:
        return configuration_;
    default:
        return status_;
    }
}

_drv_return_code Device::read(uint8_t* out, bool start, bool stop)
{
    std::lock_guard lock(mutex_);
    if (state_ == State::Idle)
        return ApiSuccess;
    if (state_ != State::Reading || start) {
        state_ = State::Idle;
        return ApiFailed;
    }
    if (out != nullptr)
        *out = registerAtReadPointer();
    if (readPointer_ == StatusRegister)
        status_ &= static_cast<uint8_t>(~kBusy);
    readPointer_ = StatusRegister;
    if (stop)
        state_ = State::Idle;
    return ApiSuccess;
}

pugi::xml_node Device::toXml(pugi::xml_node parent) const
{
    std::lock_guard lock(mutex_);
    pugi::xml_node device = appendDeviceElement(parent, "DS2482", hexAddressText(address_));
    if (!device)
        return device;
    xpugi::appendAttribute(device, "NumChannels", std::to_string(channels_.size()));
    appendRegisterElement(parent, "Name", "Status", status_, 8);
    appendRegisterElement(parent, "Name", "ReadData", readData_, 8);
    appendRegisterElement(parent, "Name", "ChannelSelection", selectedChannel_, 8);
    appendRegisterElement(parent, "Name", "Configuration", configuration_, 8);
    return device;
}

} // namespace qorin_api_sim::ds2482
