/*
 * Checks the result codes of connectSocket and connectFakeSocket and the state each leaves the
 * given socket in. The real sockets use loopback ports picked by the kernel, so no fixed port has
 * to be free; the fake ones meet in a registry shared by the process, which is cleared before and
 * after use.
 */
#include "uni/net/socket_connect.h"

#include "uni/net/fake_socket_list.h"

#include "loopback.h"

#include <gtest/gtest.h>

#include <memory>

namespace socket_connect_test {

TEST(SocketConnect, ConnectsAClosedSocketAndLeavesAnOpenOneAlone)
{
    uni::TCPSocket listener(0x140, uni::kFamilyIpv4);
    listener.setLocalAddress("127.0.0.1", 0);
    ASSERT_EQ(listener.open(), 0);
    const uint16_t port = loopback::boundPort(listener.getDescriptor());

    auto socket = std::make_shared<uni::TCPSocket>(0x30, uni::kFamilyIpv4);
    ASSERT_EQ(uni::net::connectSocket("127.0.0.1", port, socket), 0);
    const int descriptor = socket->getDescriptor();
    EXPECT_NE(descriptor, -1);
    // Refused as already open without touching the peer address, which is why the old port is
    // still recorded below; port + 1 needs no listener for this.
    EXPECT_EQ(uni::net::connectSocket("127.0.0.1", port + 1, socket), -9);
    EXPECT_EQ(socket->getDescriptor(), descriptor);
    EXPECT_EQ(socket->getPeerPort(), port);
    EXPECT_EQ(uni::net::connectSocket("127.0.0.1", port, nullptr), -4);
}

TEST(SocketConnect, NothingListeningGivesMinus16AndAClosedSocket)
{
    // A port just released by a listener of our own has nobody behind it.
    uint16_t port = 0;
    {
        uni::TCPSocket probe(0x140, uni::kFamilyIpv4);
        probe.setLocalAddress("127.0.0.1", 0);
        ASSERT_EQ(probe.open(), 0);
        port = loopback::boundPort(probe.getDescriptor());
    }
    auto socket = std::make_shared<uni::TCPSocket>(0x30, uni::kFamilyIpv4);
    EXPECT_EQ(uni::net::connectSocket("127.0.0.1", port, socket), -16);
    EXPECT_EQ(socket->getDescriptor(), -1);
}

TEST(SocketConnect, FakeSocketsConnectThroughTheRegistry)
{
    uni::net::FakeSocketList::ensureInstance();
    uni::net::FakeSocketList::instance()->clear();
    auto client = std::make_shared<uni::net::TCPSocketFake>(0x30);
    // The failed attempt leaves the client closed but usable: the same object connects further
    // down, once a listener holds the key.
    EXPECT_EQ(uni::net::connectFakeSocket("127.0.0.1", 9257, client), -16);
    EXPECT_FALSE(client->isOpen());

    uni::net::TCPSocketFake listener(0x40);
    listener.setLocalAddress("127.0.0.1", 9257);
    ASSERT_EQ(listener.open(), 0);
    EXPECT_EQ(uni::net::connectFakeSocket("127.0.0.1", 9257, client), 0);
    EXPECT_TRUE(client->isOpen());
    EXPECT_EQ(uni::net::connectFakeSocket("127.0.0.1", 9257, client), -9);
    client->close();
    listener.close();
    uni::net::FakeSocketList::instance()->clear();
}

} // namespace socket_connect_test
