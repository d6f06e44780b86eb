#pragma once

// Address bookkeeping shared by the servers that listen on the node's addresses.

#include "qorinet_api/common/src/qorinet_ports.h"
#include "uni/netif/ip_address_pair.h"

namespace qorinet_api {

// The addresses and ports a server currently serves.
class IfIpConfig {
public:
    virtual ~IfIpConfig() = default;
    virtual uni::IpAddressPairVec getAddresses() = 0;
    virtual QORINetPorts getPorts() = 0;
};

class IfIpConfigStorage : public IfIpConfig {
public:
    IfIpConfigStorage() = default;
    IfIpConfigStorage(uni::IpAddressPairVec addresses, const QORINetPorts& ports)
        : addresses_(std::move(addresses)), ports_(ports)
    {
    }
    uni::IpAddressPairVec getAddresses() override { return addresses_; }
    QORINetPorts getPorts() override { return ports_; }
    void setAddresses(uni::IpAddressPairVec addresses) { addresses_ = std::move(addresses); }
    void setPorts(const QORINetPorts& ports) { ports_ = ports; }
    const uni::IpAddressPairVec& addresses() const { return addresses_; }
    const QORINetPorts& ports() const { return ports_; }

private:
    uni::IpAddressPairVec addresses_;
    QORINetPorts ports_;
};

// Told when the node's served addresses change.
class NetAddressObserver {
public:
    virtual ~NetAddressObserver() = default;
    virtual void addressesAdded(const uni::IpAddressPairVec& added) = 0;
    // The addresses still known after a removal or change.
    virtual void addressesRemoved(const uni::IpAddressPairVec& remaining) = 0;
};

} // namespace qorinet_api
