#include "qorinet_api/common/src/eth_configuration_systemd.h"

#include "qorinet_api/common/src/sysd_network_config.h"

namespace qorinet_api {

EthConfigurationSystemD::EthConfigurationSystemD(EthConfigurationHost host) : IfEthConfiguration(std::move(host)) {}

bool EthConfigurationSystemD::systemctl(const char* verb) const
{
    return run({"systemctl", verb, kService});
}

bool EthConfigurationSystemD::isDhcp(const std::string&)
{
    return SysDNetworkConfig(unitFile()).isDhcp();
}

bool EthConfigurationSystemD::setDhcp(const std::string&)
{
    SysDNetworkConfig config(unitFile());
    config.setDhcp(kDhcpValue);
    return writeFile(unitFile(), config.toString());
}

// Gateway and name servers are checked but never written: the unit file carries neither.
bool EthConfigurationSystemD::setStaticAddress(const std::string&, const std::string& address,
                                               const std::string& netmask, const std::string& gateway,
                                               const std::string& dnsServers)
{
    if (!isValidStaticSetting(address, netmask, gateway, dnsServers))
        return false;
    SysDNetworkConfig config(unitFile());
    // Without a Network section the address would have nowhere to go and the DHCP default
    // would be written instead.
    config.ensureSection(SysDNetworkConfig::Section::Network);
    config.setAddress(address + "/" + std::to_string(prefixLength(netmask)));
    return writeFile(unitFile(), config.toString());
}

bool EthConfigurationSystemD::applyIpSettings(const std::string& interfaceName, const std::string& address,
                                              const std::string& netmask, bool dhcp)
{
    const std::string name = interfaceName.empty() ? kDefaultInterface : interfaceName;
    if (!isValidInterfaceName(name) || (!dhcp && !isValidStaticSetting(address, netmask, "", "")))
        return false;
    systemctl("stop");
    const bool written = dhcp ? setDhcp(name) : setStaticAddress(name, address, netmask, "", "");
    systemctl("reset-failed");
    const bool started = systemctl("start");
    return written && started;
}

bool EthConfigurationSystemD::fixSettings()
{
    const SysDNetworkConfig stored(unitFile());
    SysDNetworkConfig normalized = stored;
    normalized.normalize();
    if (normalized == stored)
        return false;
    // A file that could not be written is not worth a restart of the network.
    return writeFile(unitFile(), normalized.toString());
}

bool EthConfigurationSystemD::restartNetwork()
{
    return systemctl("restart");
}

} // namespace qorinet_api
