#include "qorinet_api/common/src/eth_configuration_sysv.h"

#include <fstream>
#include <iterator>

namespace qorinet_api {

EthConfigurationSysV::EthConfigurationSysV(EthConfigurationHost host) : IfEthConfiguration(std::move(host)) {}

std::string EthConfigurationSysV::interfaceFile(const std::string& interfaceName) const
{
    return underRoot(std::string(kDirectory) + "/" + interfaceName);
}

std::string EthConfigurationSysV::dhcpStanza()
{
    return "iface eth0 inet dhcp\n";
}

std::string EthConfigurationSysV::staticStanza(const std::string& address, const std::string& netmask,
                                               const std::string& gateway, const std::string& dnsServers)
{
    std::string stanza = "iface eth0 inet static\n";
    stanza += "  address " + address + "\n";
    stanza += "  netmask " + netmask + "\n";
    if (!gateway.empty())
        stanza += "  gateway " + gateway + "\n";
    if (!dnsServers.empty())
        stanza += "  dns-nameservers " + dnsServers + "\n";
    return stanza;
}

bool EthConfigurationSysV::isDhcp(const std::string& interfaceName)
{
    if (!isValidInterfaceName(interfaceName))
        return false;
    std::ifstream file(interfaceFile(interfaceName), std::ios::binary);
    if (!file)
        return false;
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    return text.find(kDhcpMarker) != std::string::npos;
}

bool EthConfigurationSysV::setDhcp(const std::string& interfaceName)
{
    if (!isValidInterfaceName(interfaceName))
        return false;
    return writeFile(interfaceFile(interfaceName), dhcpStanza());
}

bool EthConfigurationSysV::setStaticAddress(const std::string& interfaceName, const std::string& address,
                                            const std::string& netmask, const std::string& gateway,
                                            const std::string& dnsServers)
{
    if (!isValidInterfaceName(interfaceName) || !isValidStaticSetting(address, netmask, gateway, dnsServers))
        return false;
    return writeFile(interfaceFile(interfaceName), staticStanza(address, netmask, gateway, dnsServers));
}

bool EthConfigurationSysV::applyIpSettings(const std::string& interfaceName, const std::string& address,
                                           const std::string& netmask, bool dhcp)
{
    const std::string name = interfaceName.empty() ? kDefaultInterface : interfaceName;
    if (!isValidInterfaceName(name) || (!dhcp && !isValidStaticSetting(address, netmask, "", "")))
        return false;
    run({"ifdown", name});
    const bool written = dhcp ? setDhcp(name) : setStaticAddress(name, address, netmask, "", "");
    const bool up = run({"ifup", name});
    return written && up;
}

bool EthConfigurationSysV::fixSettings()
{
    return false;
}

bool EthConfigurationSysV::restartNetwork()
{
    run({"ifdown", kDefaultInterface});
    return run({"ifup", kDefaultInterface});
}

} // namespace qorinet_api
