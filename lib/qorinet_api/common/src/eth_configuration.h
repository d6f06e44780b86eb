#pragma once

// The IP settings of the node's Ethernet port, behind one interface with a backend per way the
// platform configures its network (systemd-networkd, ifupdown).

#include "qorinet_api/common/src/qorinet_net_observer.h"
#include "uni/command_runner.h"

#include <memory>
#include <string>
#include <vector>

namespace qorinet_api {

// Host facilities of a backend: the programs it runs, the interfaces it reads and the root
// below which its configuration files lie ("" on the node itself).
struct EthConfigurationHost {
    std::shared_ptr<uni::IfCommandRunner> runner = std::make_shared<uni::SpawnCommandRunner>();
    std::shared_ptr<IfNetIfProvider> interfaces = std::make_shared<UniNetIfProxy>();
    std::string root;
};

// Every operation answers true for success (or yes). Outputs change only on success. A
// setting that fails its checks answers false before anything is stopped or written.
class IfEthConfiguration {
public:
    explicit IfEthConfiguration(EthConfigurationHost host);
    virtual ~IfEthConfiguration() = default;

    virtual bool isDhcp(const std::string& interfaceName) = 0;
    // The first address of the asked family (ipv6 0: IPv4, 1: IPv6) of a broadcast-capable
    // interface of that name, any such interface for an empty name, the loopback one for "lo".
    bool getCurrentAddress(std::string& interfaceName, std::string& address, std::string& netmask, int ipv6,
                           std::string& hardwareAddress);
    virtual bool setStaticAddress(const std::string& interfaceName, const std::string& address,
                                  const std::string& netmask, const std::string& gateway,
                                  const std::string& dnsServers) = 0;
    virtual bool setDhcp(const std::string& interfaceName) = 0;
    // Takes the network down, writes the configuration and brings the network up again.
    virtual bool applyIpSettings(const std::string& interfaceName, const std::string& address,
                                 const std::string& netmask, bool dhcp) = 0;
    // True when the stored configuration had to be brought into its standard shape.
    virtual bool fixSettings() = 0;
    virtual bool restartNetwork() = 0;

    static constexpr char kDefaultInterface[] = "eth0";

    // 1-15 characters of [A-Za-z0-9_.:-], not "." or "..": safe as a file name and an argument.
    static bool isValidInterfaceName(const std::string& name);
    // A dotted IPv4 address.
    static bool isValidAddress(const std::string& text);
    // A dotted IPv4 netmask whose one bits are contiguous.
    static bool isValidNetmask(const std::string& text);
    // Number of one bits of a valid netmask.
    static int prefixLength(const std::string& netmask);
    // Empty, or addresses separated by blanks or commas.
    static bool isValidDnsServerList(const std::string& text);
    // The static settings, all checked; an empty gateway or DNS list is allowed.
    static bool isValidStaticSetting(const std::string& address, const std::string& netmask,
                                     const std::string& gateway, const std::string& dnsServers);

protected:
    bool run(const std::vector<std::string>& argv) const;
    std::string underRoot(const std::string& path) const { return host_.root + path; }
    // Through the root-safe writer, mode 0644. False when the file is not in place.
    static bool writeFile(const std::string& path, const std::string& content);

    EthConfigurationHost host_;
};

} // namespace qorinet_api
