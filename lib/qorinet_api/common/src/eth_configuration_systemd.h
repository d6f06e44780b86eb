#pragma once

#include "qorinet_api/common/src/eth_configuration.h"

namespace qorinet_api {

// The port's settings in the systemd-networkd unit file, applied with systemctl. The file
// matches eth0 only; the interface names of the file operations play no part.
class EthConfigurationSystemD : public IfEthConfiguration {
public:
    static constexpr char kUnitFile[] = "/etc/systemd/network/10-eth.network";
    static constexpr char kDhcpValue[] = "ipv4";
    static constexpr char kService[] = "systemd-networkd.service";

    explicit EthConfigurationSystemD(EthConfigurationHost host = {});

    bool isDhcp(const std::string& interfaceName) override;
    bool setStaticAddress(const std::string& interfaceName, const std::string& address, const std::string& netmask,
                          const std::string& gateway, const std::string& dnsServers) override;
    bool setDhcp(const std::string& interfaceName) override;
    bool applyIpSettings(const std::string& interfaceName, const std::string& address, const std::string& netmask,
                         bool dhcp) override;
    bool fixSettings() override;
    bool restartNetwork() override;

private:
    std::string unitFile() const { return underRoot(kUnitFile); }
    bool systemctl(const char* verb) const;
};

} // namespace qorinet_api
