#pragma once

#include "qorinet_api/common/src/qorinet_ports.h"
#include "uni/netif/ip_address_pair.h"

namespace qorinet_api {

// What a listening server is configured with: its interface addresses (in order) and the ports.
struct ServerIpConfig {
    uni::IpAddressPairVec addresses;
    QORINetPorts ports;

    bool operator==(const ServerIpConfig&) const = default;
};

} // namespace qorinet_api
