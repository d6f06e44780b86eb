#include "uni/net/udp_raw_socket.h"

#include "testing/veth_namespace.h"
#include "uni/net/udp_socket.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace udp_raw_socket_test {

using uni::net::buildBroadcastUdpPacket;
using uni::net::internetChecksum;

uint16_t rawBe16(const std::vector<uint8_t>& bytes, size_t at)
{
    return static_cast<uint16_t>((bytes[at] << 8) | bytes[at + 1]);
}

// The UDP checksum as a receiver checks it: pseudo header (addresses, protocol, length) plus
// the UDP part with its checksum field; 0 when it verifies.
uint16_t verifyUdp(const std::vector<uint8_t>& packet)
{
    uint32_t pseudo = 0;
    for (size_t at = 12; at < 20; at += 2)
        pseudo += rawBe16(packet, at);
    pseudo += 17 + rawBe16(packet, 24);
    return internetChecksum(packet.data() + 20, packet.size() - 20, pseudo);
}

std::vector<uint8_t> rawPattern(size_t size)
{
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<uint8_t>(i * 7 + 3);
    return bytes;
}

TEST(UDPRawSocketPacket, HeadersOfALimitedBroadcastFromNoAddress)
{
    const std::vector<uint8_t> payload = rawPattern(5);
    const std::vector<uint8_t> packet = buildBroadcastUdpPacket(payload.data(), 5, 4321, 9239);
    ASSERT_EQ(packet.size(), 33u);
    EXPECT_EQ(packet[0], 0x45);
    EXPECT_EQ(packet[1], 0);
    EXPECT_EQ(rawBe16(packet, 2), 33);
    EXPECT_EQ(rawBe16(packet, 4), 0);
    EXPECT_EQ(rawBe16(packet, 6), 0);
    EXPECT_EQ(packet[8], 64);
    EXPECT_EQ(packet[9], 17);
    EXPECT_EQ(std::vector<uint8_t>(packet.begin() + 12, packet.begin() + 16), std::vector<uint8_t>(4, 0));
    EXPECT_EQ(std::vector<uint8_t>(packet.begin() + 16, packet.begin() + 20), std::vector<uint8_t>(4, 0xFF));
    EXPECT_EQ(rawBe16(packet, 20), 4321);
    EXPECT_EQ(rawBe16(packet, 22), 9239);
    EXPECT_EQ(rawBe16(packet, 24), 13);
    EXPECT_EQ(std::vector<uint8_t>(packet.begin() + 28, packet.end()), payload);
}

TEST(UDPRawSocketPacket, BothChecksumsVerifyForEvenAndOddLengths)
{
    for (const uint32_t size : {1u, 2u, 3u, 255u, 1449u, 1450u}) {
        SCOPED_TRACE(size);
        const std::vector<uint8_t> payload = rawPattern(size);
        const std::vector<uint8_t> packet = buildBroadcastUdpPacket(payload.data(), size, 0, 9239);
        ASSERT_EQ(packet.size(), size + 28);
        EXPECT_EQ(internetChecksum(packet.data(), 20), 0);
        EXPECT_NE(rawBe16(packet, 26), 0);
        EXPECT_EQ(verifyUdp(packet), 0);
    }
}

TEST(UDPRawSocketPacket, AZeroUdpChecksumGoesOutAsAllOnes)
{
    // A payload word equal to the checksum of the zero payload brings the sum to 0xFFFF.
    const uint8_t zeros[2] {};
    const uint16_t sum = rawBe16(buildBroadcastUdpPacket(zeros, 2, 0, 9239), 26);
    const uint8_t cancelling[2] {static_cast<uint8_t>(sum >> 8), static_cast<uint8_t>(sum & 0xFF)};
    const std::vector<uint8_t> packet = buildBroadcastUdpPacket(cancelling, 2, 0, 9239);
    EXPECT_EQ(rawBe16(packet, 26), 0xFFFF);
    EXPECT_EQ(verifyUdp(packet), 0);
}

TEST(UDPRawSocketPacket, PayloadOutsideOneToMaximumGivesNoPacket)
{
    const std::vector<uint8_t> payload = rawPattern(1451);
    EXPECT_TRUE(buildBroadcastUdpPacket(payload.data(), 0, 0, 9239).empty());
    EXPECT_TRUE(buildBroadcastUdpPacket(payload.data(), 1451, 0, 9239).empty());
    EXPECT_TRUE(buildBroadcastUdpPacket(nullptr, 4, 0, 9239).empty());
}

TEST(UDPRawSocket, OpenAndTransferRefusals)
{
    uni::UDPRawSocket socket(0x320);
    EXPECT_EQ(socket.getFlags(), 0x323u);
    EXPECT_EQ(socket.open(), -4);
    socket.setInterfaceName("");
    EXPECT_EQ(socket.open(), -4);
    socket.setInterfaceName("qn-no-such-if0");
    EXPECT_EQ(socket.open(), -9);
    EXPECT_EQ(socket.getDescriptor(), -1);
    EXPECT_EQ(socket.getFlags() & 0x70, 0x20u);

    char buffer[8] {};
    std::string address;
    int port = 0;
    EXPECT_EQ(socket.receive(buffer, sizeof buffer, false), -13);
    EXPECT_EQ(socket.receiveFrom(buffer, sizeof buffer, address, port, false), -13);
    EXPECT_EQ(socket.send(nullptr, 4), -4);
    EXPECT_EQ(socket.send(buffer, 4), -1);
}

int rawFail(const char* what, long value)
{
    std::fprintf(stderr, "%s: %ld\n", what, value);
    return 1;
}

TEST(UDPRawSocket, BroadcastReachesAPlainUdpSocketAcrossAVethPair)
{
    const int result = qn_testing::runInVethNamespace([] {
        uni::UDPSocket receiver(0x110, uni::kFamilyIpv4);
        receiver.setLocalAddress("0.0.0.0", 9239);
        receiver.setReceiveTimeout(2000);
        if (const int opened = receiver.open(); opened != 0)
            return rawFail("receiver open", opened);

        uni::UDPRawSocket sender(0x320);
        sender.setPeerAddress("255.255.255.255", 9239);
        sender.setInterfaceName("qa");
        if (const int opened = sender.open(); opened != 0)
            return rawFail("raw open", opened);
        const std::vector<uint8_t> payload = rawPattern(1451);
        if (const int refused = sender.send(payload.data(), 1451); refused != -5)
            return rawFail("1451 bytes", refused);
        if (const int refused = sender.send(payload.data(), 0); refused != -5)
            return rawFail("0 bytes", refused);
        if (const int sent = sender.send(payload.data(), 1450); sent != 1478)
            return rawFail("1450 bytes", sent);
        // An odd length checks the padding of the checksum on the wire as well.
        if (const int sent = sender.send(payload.data(), 7); sent != 35)
            return rawFail("7 bytes", sent);

        std::vector<uint8_t> got(2048);
        std::string from;
        int fromPort = -1;
        const int first = receiver.receiveFrom(got.data(), got.size(), from, fromPort, false);
        if (first != 1450 || !std::equal(payload.begin(), payload.begin() + 1450, got.begin()))
            return rawFail("first datagram", first);
        if (from != "0.0.0.0" || fromPort != 0)
            return rawFail("sender port", fromPort);
        const int second = receiver.receive(got.data(), got.size(), false);
        if (second != 7 || !std::equal(payload.begin(), payload.begin() + 7, got.begin()))
            return rawFail("second datagram", second);
        return 0;
    });
    if (result == qn_testing::kNoVethNamespace)
        GTEST_SKIP() << "no user and network namespace with a veth pair can be made here";
    EXPECT_EQ(result, 0);
}

} // namespace udp_raw_socket_test
