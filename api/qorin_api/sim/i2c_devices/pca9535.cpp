/*
 * Builds a two-port I/O expander on the tca64xx device by giving it register groups that work in
 * pairs: successive accesses to a group alternate between its two ports.
 */
#include "qorin_api/sim/i2c_devices/pca9535.h"

namespace qorin_api_sim::pca9535 {

void RegisterGroup::set(uint8_t value)
{
    if (writable())
        ports_[port_] = value;
    // The port changes even if the group refused the value, so the following byte still meets the
    // other port.
    port_ ^= 1;
}

uint8_t RegisterGroup::get()
{
    const uint8_t value = level(port_);
    port_ ^= 1;
    return value;
}

void RegisterGroup::toXml(pugi::xml_node groupElement) const
{
    for (int index = 0; index < kPortCount; ++index)
        tca64xx::registerToXml(groupElement, index, level(index));
}

uint8_t InputGroup::level(int index) const
{
    const uint8_t inputs = configuration_.port(index);
    // Configuration bits set to 1 mark inputs: with configuration 0xF0, output 0x3C and port 0xA5,
    // the level is 0x0C | 0xA0 = 0xAC.
    return static_cast<uint8_t>((output_.port(index) & ~inputs) | (port(index) & inputs));
}

namespace {

tca64xx::Device::Groups makePortPairs()
{
    tca64xx::Device::Groups groups;
    auto output = std::make_unique<RegisterGroup>();
    auto configuration = std::make_unique<RegisterGroup>();
    // This must come before the moves below, which leave both pointers null.
    groups[tca64xx::Device::Input] = std::make_unique<InputGroup>(*output, *configuration);
    groups[tca64xx::Device::Output] = std::move(output);
    groups[tca64xx::Device::PolarityInversion] = std::make_unique<RegisterGroup>();
    groups[tca64xx::Device::Configuration] = std::move(configuration);
    return groups;
}

} // namespace

Device::Device(uint8_t address) : tca64xx::Device(address, makePortPairs()) {}

tca64xx::RegisterGroup& Device::selectRegister(uint8_t command)
{
    if (command > 7)
        throwInvalidCommand(command);
    // Two commands share a group: 4 and 5 both give 2.
    return registerGroup(command >> 1);
}

} // namespace qorin_api_sim::pca9535
