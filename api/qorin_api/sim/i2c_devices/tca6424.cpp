#include "qorin_api/sim/i2c_devices/tca6424.h"

#include <stdexcept>

namespace qorin_api_sim::tca6424 {

void RegisterGroup::select(uint8_t command)
{
    const int port = command & 3;
    if (port >= kPortCount)
        throw std::runtime_error("Invalid register port");
    port_ = port;
    autoIncrement_ = (command & 0x80) != 0;
}

void RegisterGroup::set(uint8_t value)
{
    ports_[port_] = value;
    advance();
}

uint8_t RegisterGroup::get()
{
    const uint8_t value = ports_[port_];
    advance();
    return value;
}

void RegisterGroup::fill(uint8_t value)
{
    ports_.fill(value);
}

void RegisterGroup::toXml(pugi::xml_node groupElement) const
{
    for (int port = 0; port < kPortCount; ++port)
        tca64xx::registerToXml(groupElement, port, ports_[port]);
}

void RegisterGroup::advance()
{
    if (autoIncrement_)
        port_ = (port_ + 1) % kPortCount;
}

namespace {

tca64xx::Device::Groups makePortGroups()
{
    tca64xx::Device::Groups groups;
    for (auto& group : groups)
        group = std::make_unique<RegisterGroup>();
    return groups;
}

} // namespace

Device::Device(uint8_t address) : tca64xx::Device(address, makePortGroups()) {}

tca64xx::RegisterGroup& Device::selectRegister(uint8_t command)
{
    if ((command & 0x70) != 0)
        throwInvalidCommand(command);
    return registerGroup((command >> 2) & 3);
}

} // namespace qorin_api_sim::tca6424
