#pragma once

#include "qorinet_api/common/src/qorinet_net_observer.h"

#include <string>
#include <utility>
#include <vector>

namespace qn_testing {

// An interface list set by the test, handed out on every request.
class FakeNetIfProvider : public qorinet_api::IfNetIfProvider {
public:
    static constexpr uint32_t kBroadcast = 0x2;
    static constexpr uint32_t kLoopback = 0x8;
    static constexpr uint32_t kPointToPoint = 0x10;

    uni::net::NetInterfaceList getInterfaces() override
    {
        ++requests;
        return interfaces;
    }

    // Appends an interface; returns it for adding addresses.
    uni::net::NetInterface& addInterface(const std::string& name, uint32_t index, uint32_t flags)
    {
        interfaces.emplace_back(name, index, flags);
        return interfaces.back();
    }
    uni::net::NetInterface& interface(uint32_t index)
    {
        for (auto& interface : interfaces) {
            if (interface.getIndex() == index)
                return interface;
        }
        return interfaces.emplace_back("missing", index, 0);
    }
    // The interface without the entries of that address, as after its deletion.
    void removeAddress(uint32_t index, const std::string& address)
    {
        uni::net::NetInterface& old = interface(index);
        uni::net::NetInterface kept(old.getName(), old.getIndex(), old.getFlags());
        kept.setHwAddress(old.getHwAddress());
        for (unsigned i = 0; i < old.addressCount(); ++i) {
            if (old.getAddress(i).address != address)
                kept.addAddress(old.getAddress(i));
        }
        old = kept;
    }
    void removeInterface(uint32_t index)
    {
        std::erase_if(interfaces, [&](const uni::net::NetInterface& interface) { return interface.getIndex() == index; });
    }
    // IPv4 entry with its mask, as the enumeration writes it.
    static uni::net::NetInterfaceAddress ipv4(const std::string& address, const std::string& mask)
    {
        return {uni::net::NetInterfaceAddress::Ipv4, address, mask, ""};
    }
    static uni::net::NetInterfaceAddress ipv6(const std::string& address)
    {
        return {uni::net::NetInterfaceAddress::Ipv6, address, "ffff:ffff:ffff:ffff::", ""};
    }

    uni::net::NetInterfaceList interfaces;
    int requests = 0;
};

} // namespace qn_testing
