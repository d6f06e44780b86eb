#pragma once

#include "uni/net/socket.h"

#include <cstdint>
#include <vector>

namespace uni {

namespace net {

inline constexpr uint32_t kRawUdpMaxPayload = 1450;
inline constexpr uint32_t kRawUdpHeaderBytes = 28;  // IPv4 (20) and UDP (8)

// RFC 1071 sum over the bytes (an odd last byte padded with zero), added to a running sum;
// the one's complement of the folded result.
uint16_t internetChecksum(const uint8_t* data, size_t size, uint32_t sum = 0);

// The IPv4/UDP packet of a limited broadcast from 0.0.0.0: headers, both checksums and the
// payload. Ports in host order. Empty for an empty payload or one over kRawUdpMaxPayload.
std::vector<uint8_t> buildBroadcastUdpPacket(const void* payload, uint32_t size, uint16_t sourcePort,
                                             uint16_t destinationPort);

} // namespace net

// Sends UDP datagrams from 0.0.0.0 to 255.255.255.255 through a link-layer packet socket on one
// named interface, so a node without (or with a foreign) address still reaches its link. Needs
// CAP_NET_RAW. Send only: only the ports of the local and peer addresses are used. Flag 0x200
// binds the packet socket to the interface.
class UDPRawSocket : public Socket {
public:
    explicit UDPRawSocket(uint32_t flags);
    ~UDPRawSocket() override = default;

    // Not owned: must outlive the next open.
    void setInterfaceName(const char* name) { interfaceName_ = name; }
    uint32_t getInterfaceIndex() const { return interfaceIndex_; }

    // 0, -4 without an interface name, -16 when a socket cannot be created, -9 for an unknown
    // interface or a failed bind.
    UniResult open() override;
    UniResult receive(void* buffer, size_t size, bool partial) override;
    UniResult receiveFrom(void* buffer, size_t size, std::string& address, int& port, bool partial) override;
    // The bytes handed to the link (size + 28), -4 without data, -1 closed, -5 for 0 or more
    // than 1450 bytes, -9 when the send fails.
    UniResult send(const void* data, size_t size) override;
};

} // namespace uni
