/*
 * Checks the socket handle templates: a listening handle accepts into a connection handle, and
 * each handle gives access to its sockets through a group of shared pointers. The typed cases run
 * once over real TCP sockets and once over fakes, which share one process-wide list that is
 * emptied before each case. The cases set addresses and connect on the socket taken out of the
 * group, then check the effect through the handle. The untyped tests cover a listener and a
 * connection watched by a socket set, datagram handles, and the fake datagram socket.
 */
#include "uni/net/fake_socket_list.h"
#include "uni/net/socket_handle.h"
#include "uni/net/socket_set.h"

#include "loopback.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace socket_handle_test {

using uni::net::ServerSocketHandle;
using uni::net::SocketGroup;
using uni::net::SocketHandle;

// Runs the same cases over operating-system sockets on loopback and over the fakes.
template <class S>
class StreamHandleTest : public ::testing::Test {
protected:
    // Runs before each typed case, for real sockets too. The list of fakes is shared by the whole
    // process, so a fake listener left by one case could otherwise be met by the next one on the
    // same fixed port.
    void SetUp() override
    {
        uni::net::FakeSocketList::ensureInstance();
        uni::net::FakeSocketList::instance()->clear();
    }

    // Opens the listener; a real one on an ephemeral port, whose number is returned.
    int listen(ServerSocketHandle<S>& server)
    {
        EXPECT_EQ(server.bindAndOpen("127.0.0.1", kFakePort), 0);
        // The branch not taken is never instantiated for S, so the fake type does not have to
        // offer a descriptor that the kernel knows.
        if constexpr (std::is_base_of_v<uni::Socket, S>)
            return loopback::boundPort(server.sockets().sockets().front()->getDescriptor());
        else
            return kFakePort;
    }
    // Works on the handle's own socket through the shared pointer, so the handle is open
    // afterwards without a connect of its own.
    static void connect(SocketHandle<S>& client, int port)
    {
        const auto socket = client.sockets().sockets().front();
        socket->setPeerAddress("127.0.0.1", port);
        EXPECT_EQ(socket->connect(), 0);
    }

    // A real listener gets an ephemeral port instead.
    static constexpr int kFakePort = std::is_base_of_v<uni::Socket, S> ? 0 : 9257;
};

using StreamTypes = ::testing::Types<uni::TCPSocket, uni::net::TCPSocketFake>;
TYPED_TEST_SUITE(StreamHandleTest, StreamTypes);

TYPED_TEST(StreamHandleTest, ListenerAcceptsIntoAClosedConnectionOnly)
{
    ServerSocketHandle<TypeParam> server;
    const int port = this->listen(server);
    // The listener is open already: the second call is refused with -9 and must leave the first
    // address in place, which the next line checks.
    EXPECT_EQ(server.bindAndOpen("127.0.0.2", 1234), -9);
    EXPECT_EQ(server.sockets().sockets().front()->getLocalAddress(), "127.0.0.1");

    SocketHandle<TypeParam> client;
    SocketHandle<TypeParam> connection;
    this->connect(client, port);
    EXPECT_EQ(server.accept(connection), 0);
    EXPECT_TRUE(connection.isOpen());
    // The connection is still open from the accept above, so it is refused as a target with -9
    // instead of being replaced.
    EXPECT_EQ(server.accept(connection), -9);

    EXPECT_EQ(client.send("#STATUS;", 8), 8);
    char buffer[8] = {};
    // The size goes in as the room in the buffer and comes back as the number of bytes received,
    // so it has to be set before every receive.
    size_t size = sizeof buffer;
    EXPECT_EQ(connection.receive(buffer, size, false), 8);
    EXPECT_EQ(size, 8u);
    EXPECT_EQ(std::string(buffer, 8), "#STATUS;");

    connection.close();
    EXPECT_FALSE(connection.isOpen());
    SocketHandle<TypeParam> second;
    this->connect(second, port);
    // The same handle takes a new connection once it has been closed.
    EXPECT_EQ(server.accept(connection), 0);
}

TYPED_TEST(StreamHandleTest, FailedReceiveLeavesSizeZero)
{
    SocketHandle<TypeParam> closed;
    char buffer[8];
    size_t size = sizeof buffer;
    // A new handle already has a socket, only not an open one, hence -1. The size must drop from 8
    // to 0, so that a caller who looks only at the size reads nothing from the unfilled buffer.
    EXPECT_EQ(closed.receive(buffer, size, true), -1);
    EXPECT_EQ(size, 0u);
    std::string address;
    int port = 0;
    // The failed call above left 0 here; without the reset the last check would hold even if
    // receiveFrom never touched the size.
    size = sizeof buffer;
    EXPECT_EQ(closed.receiveFrom(buffer, size, address, port, false), -1);
    EXPECT_EQ(size, 0u);
}

TYPED_TEST(StreamHandleTest, HandlesAndGroupsShareTheSockets)
{
    std::unique_ptr<SocketGroup<TypeParam>> held;
    int port = 0;
    {
        ServerSocketHandle<TypeParam> server;
        port = this->listen(server);
        held = std::make_unique<SocketGroup<TypeParam>>(server.sockets());
    }
    // The listener outlives its handle while a group holds it.
    const auto listener = held->sockets().front();
    EXPECT_TRUE(uni::net::handle_detail::isOpen(*listener));

    std::shared_ptr<TypeParam> connectionSocket;
    {
        SocketHandle<TypeParam> client;
        this->connect(client, port);
        // Keeps the socket object alive past its handle, so that its state can still be asked for
        // after the block.
        connectionSocket = client.sockets().sockets().front();
        EXPECT_TRUE(uni::net::handle_detail::isOpen(*connectionSocket));
    }
    // A connection handle closes its socket when it goes, groups or not.
    EXPECT_FALSE(uni::net::handle_detail::isOpen(*connectionSocket));
}

TYPED_TEST(StreamHandleTest, GroupStatusPerLocalAddress)
{
    ServerSocketHandle<TypeParam> server;
    this->listen(server);
    SocketHandle<TypeParam> closed;
    SocketGroup<TypeParam> group = closed.sockets();
    // The address text of a socket that was never given one is the key of its entry in the status
    // map; 0 there means open and -1 closed.
    const std::string closedAddress = group.sockets().front()->getLocalAddress();
    EXPECT_EQ(group.status().at(closedAddress), -1);

    group.append(server.sockets());
    EXPECT_EQ(group.sockets().size(), 2u);
    EXPECT_EQ(group.status().at("127.0.0.1"), 0);

    // The same address text again: one entry, with the state of the socket appended last.
    SocketHandle<TypeParam> sameAddress;
    // The address is set but the socket is not opened, so its state is -1. The port differs from
    // the listener's, but the key is the address alone.
    sameAddress.sockets().sockets().front()->setLocalAddress("127.0.0.1", 4711);
    group.append(sameAddress.sockets());
    EXPECT_EQ(group.sockets().size(), 3u);
    EXPECT_EQ(group.status().size(), 2u);
    EXPECT_EQ(group.status().at("127.0.0.1"), -1);
}

TEST(SocketHandle, ControlLinkThroughASocketSet)
{
    ServerSocketHandle<uni::TCPSocket> server;
    ASSERT_EQ(server.bindAndOpen("127.0.0.1", 0), 0);
    const auto listener = server.sockets().sockets().front();
    // The set is given plain pointers; the handles keep the sockets alive while it watches them.
    uni::SocketSet set;
    for (const auto& socket : server.sockets().sockets())
        ASSERT_EQ(set.add(socket.get()), 0);

    SocketHandle<uni::TCPSocket> client;
    const auto clientSocket = client.sockets().sockets().front();
    clientSocket->setPeerAddress("127.0.0.1", loopback::boundPort(listener->getDescriptor()));
    ASSERT_EQ(clientSocket->connect(), 0);

    // Bounds each wait to two seconds, so that an event that never comes fails the test instead of
    // hanging it.
    const timeval wait {2, 0};
    uni::Socket* ready = nullptr;
    ASSERT_EQ(set.nextReady(&ready, &wait), 0);
    // A listener reads ready when a connection waits to be accepted, so the accept below finds
    // one.
    ASSERT_EQ(ready, listener.get());
    SocketHandle<uni::TCPSocket> connection;
    ASSERT_EQ(server.accept(connection), 0);
    for (const auto& socket : connection.sockets().sockets())
        ASSERT_EQ(set.add(socket.get()), 0);

    ASSERT_EQ(client.send("#RESTART;", 9), 9);
    ASSERT_EQ(set.nextReady(&ready, &wait), 0);
    EXPECT_EQ(ready, connection.sockets().sockets().front().get());
    char buffer[16] = {};
    // With true the receive returns what has arrived, here 9 bytes; with false it would wait for
    // all 16.
    EXPECT_EQ(ready->receive(buffer, sizeof buffer, true), 9);
    EXPECT_EQ(std::string(buffer, 9), "#RESTART;");

    // The client goes away: the connection is readable and reads end of stream.
    client.close();
    ASSERT_EQ(set.nextReady(&ready, &wait), 0);
    EXPECT_EQ(ready->receive(buffer, sizeof buffer, true), 0);
    // Taken out while still open: the set no longer finds a socket once it is closed.
    set.remove(ready);
    connection.close();
}

TEST(SocketHandle, DatagramHandlesSendAndReceive)
{
    SocketHandle<uni::UDPSocket> a;
    SocketHandle<uni::UDPSocket> b;
    const auto socketA = a.sockets().sockets().front();
    const auto socketB = b.sockets().sockets().front();
    socketA->setLocalAddress("127.0.0.1", 0);
    socketB->setLocalAddress("127.0.0.1", 0);
    // In milliseconds. It ends the last receive of this test, for which no datagram comes.
    socketB->setReceiveTimeout(20);
    ASSERT_EQ(socketA->open(), 0);
    ASSERT_EQ(socketB->open(), 0);
    // Both sockets bind to port 0, so the peer port is known only after socketB has been opened.
    socketA->setPeerAddress("127.0.0.1", loopback::boundPort(socketB->getDescriptor()));

    EXPECT_EQ(a.send("node?", 5), 5);
    char buffer[16] = {};
    size_t size = sizeof buffer;
    std::string address;
    int port = 0;
    // One datagram ends the receive even though it fills only 5 of the 16 bytes and the last
    // argument is false.
    EXPECT_EQ(b.receiveFrom(buffer, size, address, port, false), 5);
    EXPECT_EQ(size, 5u);
    EXPECT_EQ(address, "127.0.0.1");
    EXPECT_EQ(port, loopback::boundPort(socketA->getDescriptor()));

    size = sizeof buffer;
    EXPECT_EQ(b.receive(buffer, size, false), -9);  // time-out of a datagram socket
    EXPECT_EQ(size, 0u);
}

TEST(SocketHandle, FakeDatagramReceiveOnEmptyQueue)
{
    // A plain TEST does not go through the fixture's SetUp, so the list is prepared here.
    uni::net::FakeSocketList::ensureInstance();
    uni::net::FakeSocketList::instance()->clear();
    SocketHandle<uni::net::UDPSocketFake> handle;
    const auto socket = handle.sockets().sockets().front();
    socket->setLocalAddress("127.0.0.1", 9237);
    ASSERT_EQ(socket->open(), 0);
    char buffer[4];
    size_t size = sizeof buffer;
    // An empty queue of the fake answers -8 at once, where the real datagram socket above reports
    // its time-out as -9.
    EXPECT_EQ(handle.receive(buffer, size, false), -8);
    EXPECT_EQ(size, 0u);
    uni::net::FakeSocketList::instance()->clear();
}

} // namespace socket_handle_test
