#pragma once

// The datagram conversation of discovery and log discovery: a request naming where the
// answer should go, answered by one datagram holding an XML text.
//
// Payload of both directions: 32-bit text length L, then L bytes of XML, no terminator.

#include "qorinet_api/common/src/qorinet_base.h"
#include "uni/netif/ip_address_pair.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace qorinet_api {

inline constexpr uint16_t kDiscoveryRequest = 2;
inline constexpr uint16_t kDiscoveryReply = 3;
inline constexpr uint16_t kLogDiscoveryRequest = 4;
inline constexpr uint16_t kLogDiscoveryReply = 5;

struct ScanRequest {
    std::string netAddr;          // Cmd/NetBase/net-addr, trimmed
    std::string netMask;          // Cmd/NetBase/net-mask; empty when absent
    std::optional<uint16_t> port; // Cmd/NetBase/port
};

// Whether source lies in the network of one of the addresses, each with its own netmask: a
// request from anywhere else is not answered.
bool inServedSubnet(const uni::IpAddressPairVec& addresses, const std::string& source);

// Whether a request from the source could be answered; asked as soon as the source is known.
using ScanSourceCheck = std::function<bool(const std::string& source)>;

// One datagram of a scan socket into buffer, its sender's address into source. The source
// decides first: for one that takes refuses, the result is 0 and nothing of the datagram is
// read, not even its frame. Otherwise the result is that of QORINetBase::checkMessage (an
// empty datagram is too short).
int32_t receiveScanRequest(uni::Socket& socket, std::vector<uint8_t>& buffer, uint32_t& command, uint32_t& length,
                           std::string& source, const ScanSourceCheck& takes);

// Nothing (the request is dropped) when L does not fit the payload, the text does not parse,
// net-addr is missing, or a port text is not a decimal number up to 65535.
std::optional<ScanRequest> parseScanRequest(const uint8_t* payload, uint32_t length);

// Places L and the text behind the 8 header bytes of buffer, which grows to hold the digest
// too; returns the payload length L + 4.
uint32_t placeScanText(std::vector<uint8_t>& buffer, const std::string& text);

// One datagram from a fresh, unbound sender socket to (address, port); the open or send result.
int32_t sendScanDatagram(const QORINetBase& framing, const std::string& address, uint16_t port,
                         std::vector<uint8_t>& buffer, uint16_t command, uint32_t length);

} // namespace qorinet_api
