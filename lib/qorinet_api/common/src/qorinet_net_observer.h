#pragma once

// Turns the interface monitor's reports into decisions about the addresses a server listens on.

#include "uni/netif/ip_address_pair.h"
#include "uni/netif/net_interface.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace qorinet_api {

// Linux interface flags the servers look at.
inline constexpr uint32_t kInterfaceBroadcastFlag = 0x2;
inline constexpr uint32_t kInterfaceLoopbackFlag = 0x8;

// Source of the current interface list; asked anew for every decision.
class IfNetIfProvider {
public:
    virtual ~IfNetIfProvider() = default;
    virtual uni::net::NetInterfaceList getInterfaces() = 0;
};

// The system's interfaces through the support library.
class UniNetIfProxy : public IfNetIfProvider {
public:
    uni::net::NetInterfaceList getInterfaces() override;
};

enum NetInterfaceAction : int32_t {
    ADDITION = 0,
    UPDATE = 1,
    REMOVAL = 2,
    IGNORE_ITF = 3,
};

struct KnownAddress {
    uni::IpAddressPair pair;
    uint32_t interfaceIndex;
};

// Not synchronised: its owner calls it from one thread.
class NetInterfaceObserver {
public:
    static constexpr int32_t kConfiguredOnly = 0;
    static constexpr int32_t kEveryAddress = 1;

    explicit NetInterfaceObserver(std::shared_ptr<IfNetIfProvider> provider);

    // Mode 0: the configured pairs only; 1: every address; anything else: none.
    void configure(const uni::IpAddressPairVec& configured, int32_t addressMode);
    // Rebuilds the known addresses; the added and removed lists stay.
    void refresh();
    // event 2 is a deletion; every other code is treated as an addition or change.
    NetInterfaceAction classify(uint32_t interfaceIndex, int32_t event);

    uni::IpAddressPairVec knownAddresses() const;
    uni::IpAddressPairVec addedAddresses() const { return added_; }
    uni::IpAddressPairVec removedAddresses() const { return removed_; }

private:
    uni::net::NetInterfaceList eligibleInterfaces() const;
    bool addInterfaceAddresses(const uni::net::NetInterface& interface);
    void addKnownAddress(uint32_t interfaceIndex, const uni::net::NetInterfaceAddress& entry);
    void removeInterfaceAddresses(uint32_t interfaceIndex);
    // True when a known address of the interface was deleted; those go to the removed list.
    bool removeDeletedAddresses(uint32_t interfaceIndex);
    void replaceInterfaceAddresses(const uni::net::NetInterface& interface, uint32_t interfaceIndex);
    bool matchesConfigured(const uni::net::NetInterfaceAddress& entry) const;

    std::shared_ptr<IfNetIfProvider> provider_;
    uni::IpAddressPairVec configured_;
    std::vector<KnownAddress> known_;
    int32_t addressMode_ = kEveryAddress;
    uni::IpAddressPairVec added_;
    uni::IpAddressPairVec removed_;
};

} // namespace qorinet_api
