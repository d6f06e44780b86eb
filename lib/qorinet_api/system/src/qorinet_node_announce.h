#pragma once

// The node announce of the system-settings server: every served address on a broadcast-capable
// interface gets one framed message (command 8, the identity text) as a raw UDP broadcast from
// 0.0.0.0, so hosts of any subnet, and a node without an address, still see each other.

#include "qorinet_api/common/src/qorinet_base.h"
#include "qorinet_api/common/src/qorinet_net_observer.h"
#include "qorinet_api/common/src/qorinet_ports.h"
#include "qorinet_api/system/src/qorinet_sys_ident_builder.h"
#include "qorinet_api/system/src/qorinet_system_codes.h"
#include "uni/net/udp_raw_socket.h"
#include "uni/netif/ip_address_pair.h"

#include <unistd.h>

#include <cstdint>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace qorinet_api {

// One raw datagram holds the message: 1450 - 8 header - 4 length - 32 digest.
inline constexpr uint32_t kMaxAnnounceIdentity = uni::net::kRawUdpMaxPayload - kMessageOverhead - 4;

// What one announce cycle needs of the server.
struct QORINetAnnounceInfo {
    uni::IpAddressPairVec addresses;
    QORINetPorts ports;
    uint32_t destinationPort;  // control + 2
    std::string versionText;
    bool dhcp;
};

// The node announce, sent from the server thread every 2 s.
class IfSystemAnnouncer {
public:
    virtual ~IfSystemAnnouncer() = default;
    virtual bool announceNode(const QORINetAnnounceInfo& info) = 0;
};

// Host facilities of the announce; tests replace them.
struct NodeAnnounceHost {
    std::shared_ptr<IfNetIfProvider> interfaces = std::make_shared<UniNetIfProxy>();
    // The raw packet socket needs root.
    std::function<bool()> isRoot = [] { return ::geteuid() == 0; };
    std::ostream* out = &std::cout;
};

// Used from the server thread only.
class QORINetNodeAnnounce : public QORINetBase, public IfSystemAnnouncer {
public:
    explicit QORINetNodeAnnounce(NodeAnnounceHost host = {});

    // Not owned; null announces the own NetBase text.
    void setIdentityBuilder(QORINetSysIdentBuilder* builder) { builder_ = builder; }
    void setVersionText(const std::string& version) { version_ = version; }
    void setDhcp(bool dhcp) { dhcp_ = dhcp; }
    // Datagrams go to the control port + 2.
    void setPorts(const QORINetPorts& ports);

    // One cycle over the served addresses. False when not root (nothing sent) or when a raw
    // socket did not open (the rest of the cycle skipped).
    bool announceNode(const uni::IpAddressPairVec& addresses);
    // The server's cycle: takes its ports, version and DHCP flag, then announces.
    bool announceNode(const QORINetAnnounceInfo& info) override;
    // The announce message for one address: header room, uint32 text length, the identity, room
    // for the digest. The buffer is sized to fit.
    void buildIdentity(const uni::IpAddressPair& address, std::vector<uint8_t>& buffer);
    // The node-info text with this address and netmask and without client-addr; its board list
    // dropped when the text would not fit a datagram. Empty when the text is not XML.
    std::string patchIdentity(const uni::IpAddressPair& address, const std::string& text) const;
    // The broadcast-capable interface holding the address; empty when there is none.
    std::string findInterfaceName(const uni::IpAddressPair& address) const;
    // The server's own NetBase text for the address.
    std::string ownIdentity(const uni::IpAddressPair& address) const;

private:
    NodeAnnounceHost host_;
    QORINetSysIdentBuilder* builder_ = nullptr;
    std::string version_;
    bool dhcp_ = false;
    QORINetPorts ports_;
    uni::UDPRawSocket socket_;
    std::vector<uint8_t> message_;
};

} // namespace qorinet_api
