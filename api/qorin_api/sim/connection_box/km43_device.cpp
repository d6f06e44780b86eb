#include "qorin_api/sim/connection_box/km43_device.h"

#include "qorin_api/sim/connection_box/km43_identity.h"
#include "qorin_api/sim/connection_box/km43_teds.h"
#include "qorin_api/low_level_api/teds_parser_mgr/qorin_tedsparser_mgr.h"
#include "qorin_api/top_level_api/teds/teds_codec.h"
#include "qorin_api/top_level_api/teds/teds_text_packing.h"
#include "qorin_api/sim/i2c_devices/i2c_device_24lcxx.h"
#include "qorin_api/sim/one_wire/ds2482.h"

#include <stdexcept>

namespace qorin_api_sim::uart {

namespace {

// More than this between two bytes drops the command being collected.
constexpr std::chrono::nanoseconds kSilence{654999999};
constexpr uint8_t kEnd = 'P';
constexpr uint8_t kFirstBridge = 0x18;
constexpr uint8_t kSecondBridge = 0x19;
constexpr uint8_t kEepromAddress = 0x50;
constexpr uint8_t kBridgeChannels = 8;

} // namespace

KM43Device::KM43Device(int32_t variant, SystemClock clock) : variant_(variant), clock_(std::move(clock))
{
    populate();
    reset();
}

void KM43Device::populate()
{
    const auto manager = QorinTEDSParserMgr::sharedInstance();
    const teds::tdl::TemplateSet& templates = manager->getParser();
    for (uint8_t address : {kFirstBridge, kSecondBridge}) {
        auto bridge = std::make_shared<ds2482::Device>(address, kBridgeChannels);
        bridge->setAddress(address);
        addChild(bridge);
    }
    for (int channel = 0; channel < kKm43TedsChannels; ++channel) {
        teds::TEDSDescription description;
        teds::printTEDS(templates, teds::hexToBytes(kKm43TedsImages[channel]), nullptr, description);
        const std::vector<uint8_t> image = teds::encodeTEDS(templates, description, kKm43TedsImageSize);
        attachTedsChip(channel, createKM43TedsChip(kKm43TedsSerialBase + channel, image));
    }
    auto eeprom = std::make_shared<I2CDevice_24LCXX>();
    if (!eeprom->setMemorySize(kKm43EepromSize))
        throw std::runtime_error("Connection box EEPROM cannot be allocated");
    const std::vector<uint8_t> identity = km43IdentityImage(variant_);
    eeprom->writeMemory(identity.data(), 0, identity.size());
    eeprom->setAddress(kEepromAddress);
    addChild(eeprom);
}

bool KM43Device::reset()
{
    registers_ = kKm43RegisterDefaults;
    toIdle();
    lastByte_ = clock_();
    return true;
}

void KM43Device::toIdle()
{
    parser_ = Parser::Idle;
    collected_.clear();
}

void KM43Device::addChild(std::shared_ptr<IfI2CDevice> child)
{
    if (child)
        children_[child->address()] = std::move(child);
}

std::shared_ptr<IfI2CDevice> KM43Device::child(uint8_t address) const
{
    const auto found = children_.find(address);
    return found == children_.end() ? nullptr : found->second;
}

bool KM43Device::attachTedsChip(int channel, std::shared_ptr<IfOWDevice> device)
{
    if (channel < 0 || channel > 15)
        return false;
    auto bridge = std::dynamic_pointer_cast<IfOWMaster>(child(channel < 8 ? kFirstBridge : kSecondBridge));
    if (!bridge)
        return false;
    bridge->setDevice(static_cast<uint8_t>(channel % 8), std::move(device));
    return true;
}

_drv_return_code KM43Device::readByte(uint8_t* out)
{
    const std::optional<uint8_t> byte = replies_.pop();
    if (!byte)
        return ApiFailed;
    if (out != nullptr)
        *out = *byte;
    return ApiSuccess;
}

_drv_return_code KM43Device::writeByte(uint8_t byte)
{
    const auto now = clock_();
    if (now - lastByte_ > kSilence)
        toIdle();
    lastByte_ = now;
    if (parser_ == Parser::PoweredDown)
        return ApiPowerDown;
    collected_.push_back(byte);
    if (parser_ == Parser::Idle)
        return startCommand(byte);
    if (collected_.size() > kLongestCommand) {
        toIdle();
        return ApiFailed;
    }
    if (parser_ == Parser::I2CCommand)
        continueI2CCommand(byte);
    else
        continueCommand(byte);
    return ApiSuccess;
}

_drv_return_code KM43Device::startCommand(uint8_t letter)
{
    switch (letter) {
    case 'S':
        parser_ = Parser::I2CCommand;
        return ApiSuccess;
    case 'R':
        parser_ = Parser::ReadRegisters;
        return ApiSuccess;
    case 'W':
        parser_ = Parser::WriteRegisters;
        return ApiSuccess;
    case 'I':
        parser_ = Parser::ReadPort;
        return ApiSuccess;
    case 'O':
        parser_ = Parser::WritePort;
        return ApiSuccess;
    case 'Z':
        parser_ = Parser::PowerDownCommand;
        return ApiSuccess;
    default:
        collected_.clear();
        return ApiFailed;
    }
}

void KM43Device::continueCommand(uint8_t byte)
{
    if (byte != kEnd)
        return;
    const std::size_t count = collected_.size();
    // A "P" in the value or data position is data.
    if ((parser_ == Parser::WritePort && count < 3) || (parser_ == Parser::WriteRegisters && count % 2 != 0))
        return;
    finishCommand();
}

void KM43Device::finishCommand()
{
    const std::vector<uint8_t> arguments(collected_.begin() + 1, collected_.end() - 1);
    const Parser command = parser_;
    toIdle();
    switch (command) {
    case Parser::PowerDownCommand:
        if (arguments == std::vector<uint8_t>{0x5A, 0xA5})
            parser_ = Parser::PoweredDown;
        break;
    case Parser::WritePort:
        if (arguments.size() == 1)
            registers_[kPortRegister] = arguments[0];
        break;
    case Parser::ReadPort:
        replies_.push(registers_[kPortRegister]);
        break;
    case Parser::WriteRegisters:
        for (std::size_t i = 0; i + 1 < arguments.size(); i += 2) {
            if (arguments[i] < registers_.size())
                registers_[arguments[i]] = arguments[i + 1];
        }
        break;
    case Parser::ReadRegisters:
        for (uint8_t reg : arguments) {
            if (reg < registers_.size())
                replies_.push(registers_[reg]);
        }
        break;
    default:
        break;
    }
}

void KM43Device::continueI2CCommand(uint8_t byte)
{
    const std::size_t count = collected_.size();
    if (count < 4)
        return;
    const uint8_t addressByte = collected_[1];
    const std::size_t length = collected_[2];
    if (isReadByte(addressByte)) {
        if (count == 4 && byte == kEnd) {
            std::vector<uint8_t> buffer(length);
            i2cRead(addressByte, buffer.data(), length);
            for (uint8_t value : buffer)
                replies_.push(value);
            toIdle();
        }
        return;
    }
    if (count != length + 4 || (byte != kEnd && byte != 'S'))
        return;
    i2cWrite(addressByte, collected_.data() + 3, length);
    if (byte == kEnd) {
        toIdle();
    } else {
        collected_.assign(1, 'S'); // repeated start: the next I2C command follows
    }
}

void KM43Device::i2cWrite(uint8_t addressByte, const uint8_t* data, std::size_t length)
{
    const std::shared_ptr<IfI2CDevice> target = child(busAddressOf(addressByte));
    if (!target)
        return;
    // Without data the address byte carries the stop, so that the child does not wait on.
    target->onByte(addressByte, true, length == 0);
    for (std::size_t i = 0; i < length; ++i)
        target->onByte(data[i], false, i + 1 == length);
}

void KM43Device::i2cRead(uint8_t addressByte, uint8_t* buffer, std::size_t length)
{
    const std::shared_ptr<IfI2CDevice> target = child(busAddressOf(addressByte));
    if (target)
        target->onByte(addressByte, true, length == 0);
    for (std::size_t i = 0; i < length; ++i) {
        buffer[i] = 0xFF;
        if (target)
            target->read(&buffer[i], false, i + 1 == length);
    }
}

} // namespace qorin_api_sim::uart
