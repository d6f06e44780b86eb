#pragma once

#include "qorinet_api/common/src/eth_configuration.h"

namespace qorinet_api {

// The port's settings as one ifupdown stanza per interface file, applied with ifdown and ifup.
// The stanza always names eth0, whatever interface name selected the file.
class EthConfigurationSysV : public IfEthConfiguration {
public:
    static constexpr char kDirectory[] = "/etc/network/interfaces.d";
    static constexpr char kDhcpMarker[] = "inet dhcp";

    explicit EthConfigurationSysV(EthConfigurationHost host = {});

    bool isDhcp(const std::string& interfaceName) override;
    bool setStaticAddress(const std::string& interfaceName, const std::string& address, const std::string& netmask,
                          const std::string& gateway, const std::string& dnsServers) override;
    bool setDhcp(const std::string& interfaceName) override;
    bool applyIpSettings(const std::string& interfaceName, const std::string& address, const std::string& netmask,
                         bool dhcp) override;
    // Nothing to bring into shape: always false.
    bool fixSettings() override;
    bool restartNetwork() override;

    static std::string dhcpStanza();
    static std::string staticStanza(const std::string& address, const std::string& netmask,
                                    const std::string& gateway, const std::string& dnsServers);

private:
    std::string interfaceFile(const std::string& interfaceName) const;
};

} // namespace qorinet_api
