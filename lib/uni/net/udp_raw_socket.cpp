#include "uni/net/udp_raw_socket.h"

#include <arpa/inet.h>
#include <linux/if_packet.h>
#include <net/ethernet.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace uni {

namespace net {

namespace raw_packet {

constexpr size_t kIpHeaderBytes = 20;
constexpr uint8_t kProtocolUdp = 17;

void putBe16(uint8_t* at, uint16_t value)
{
    at[0] = static_cast<uint8_t>(value >> 8);
    at[1] = static_cast<uint8_t>(value & 0xFF);
}

uint32_t addBytes(const uint8_t* data, size_t size, uint32_t sum)
{
    size_t i = 0;
    for (; i + 1 < size; i += 2)
        sum += (uint32_t {data[i]} << 8) | data[i + 1];
    if (i < size)
        sum += uint32_t {data[i]} << 8;
    return sum;
}

sockaddr_ll linkBroadcast(uint32_t interfaceIndex)
{
    sockaddr_ll address {};
    address.sll_family = AF_PACKET;
    address.sll_protocol = htons(ETH_P_IP);
    address.sll_ifindex = static_cast<int>(interfaceIndex);
    address.sll_halen = ETH_ALEN;
    std::memset(address.sll_addr, 0xFF, ETH_ALEN);
    return address;
}

} // namespace raw_packet

using namespace raw_packet;

uint16_t internetChecksum(const uint8_t* data, size_t size, uint32_t sum)
{
    // Folding after each 64 KiB block keeps the 32-bit sum from overflowing on long input.
    constexpr size_t kBlock = 0x10000;
    for (size_t done = 0; done < size; done += kBlock) {
        sum = addBytes(data + done, std::min(kBlock, size - done), sum);
        sum = (sum & 0xFFFF) + (sum >> 16);
    }
    while (sum >> 16)
        sum = (sum & 0xFFFF) + (sum >> 16);
    return static_cast<uint16_t>(~sum & 0xFFFF);
}

std::vector<uint8_t> buildBroadcastUdpPacket(const void* payload, uint32_t size, uint16_t sourcePort,
                                             uint16_t destinationPort)
{
    if (payload == nullptr || size == 0 || size > kRawUdpMaxPayload)
        return {};
    std::vector<uint8_t> packet(size + kRawUdpHeaderBytes, 0);
    uint8_t* const ip = packet.data();
    uint8_t* const udp = ip + kIpHeaderBytes;
    std::memcpy(udp + 8, payload, size);
    const auto udpLength = static_cast<uint16_t>(size + 8);
    putBe16(udp, sourcePort);
    putBe16(udp + 2, destinationPort);
    putBe16(udp + 4, udpLength);

    // Pseudo header: 0.0.0.0 adds nothing, 255.255.255.255 two words of 0xFFFF.
    const uint32_t pseudo = 0xFFFF + 0xFFFF + kProtocolUdp + udpLength;
    uint16_t udpSum = internetChecksum(udp, size_t {udpLength}, pseudo);
    if (udpSum == 0)
        udpSum = 0xFFFF;  // 0 would mean "no checksum"
    putBe16(udp + 6, udpSum);

    ip[0] = 0x45;
    putBe16(ip + 2, static_cast<uint16_t>(size + kRawUdpHeaderBytes));
    ip[8] = 64;
    ip[9] = kProtocolUdp;
    std::memset(ip + 16, 0xFF, 4);
    putBe16(ip + 10, internetChecksum(ip, kIpHeaderBytes));
    return packet;
}

} // namespace net

UDPRawSocket::UDPRawSocket(uint32_t flags)
    : Socket(flags | 0x03, kFamilyIpv4)
{
}

UniResult UDPRawSocket::open()
{
    flags_ = (flags_ & ~SocketFlag::RoleMask) | SocketFlag::Sender;
    if (interfaceName_ == nullptr || interfaceName_[0] == '\0')
        return kUniNullArgument;
    if (descriptor_ != -1)
        return kUniSystemError;

    const int query = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (query == -1)
        return kUniSocketFailed;
    ifreq request {};
    std::strncpy(request.ifr_name, interfaceName_, IFNAMSIZ - 1);
    const int found = ::ioctl(query, SIOCGIFINDEX, &request);
    ::close(query);
    if (found == -1)
        return kUniSystemError;
    interfaceIndex_ = static_cast<uint32_t>(request.ifr_ifindex);

    const int packet = ::socket(AF_PACKET, SOCK_DGRAM | SOCK_CLOEXEC, htons(ETH_P_IP));
    if (packet == -1)
        return kUniSocketFailed;
    if (flags_ & SocketFlag::ReuseAddress) {
        const int on = 1;
        ::setsockopt(packet, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    }
    if (flags_ & SocketFlag::Broadcast) {
        const sockaddr_ll address = net::raw_packet::linkBroadcast(interfaceIndex_);
        if (::bind(packet, reinterpret_cast<const sockaddr*>(&address), sizeof address) == -1) {
            ::close(packet);
            return kUniSystemError;
        }
    }
    descriptor_ = packet;
    return kUniOk;
}

UniResult UDPRawSocket::receive(void*, size_t, bool)
{
    return kUniNotSender;
}

UniResult UDPRawSocket::receiveFrom(void*, size_t, std::string&, int&, bool)
{
    return kUniNotSender;
}

UniResult UDPRawSocket::send(const void* data, size_t size)
{
    if (data == nullptr)
        return kUniNullArgument;
    if (descriptor_ == -1)
        return descriptor_;
    if (size == 0 || size > net::kRawUdpMaxPayload)
        return kUniInvalidArgument;
    const auto lock = lockTransfer();
    const std::vector<uint8_t> packet =
        net::buildBroadcastUdpPacket(data, static_cast<uint32_t>(size), getLocalPort(), getPeerPort());
    const sockaddr_ll address = net::raw_packet::linkBroadcast(interfaceIndex_);
    const ssize_t sent = ::sendto(descriptor_, packet.data(), packet.size(), 0,
                                  reinterpret_cast<const sockaddr*>(&address), sizeof address);
    return sent > 0 ? static_cast<UniResult>(sent) : kUniSystemError;
}

} // namespace uni
