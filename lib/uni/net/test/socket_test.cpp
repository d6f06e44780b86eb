#include "uni/net/tcp_socket.h"
#include "uni/net/udp_socket.h"

#include "loopback.h"
#include "testing/temp_dir.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <net/if.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/un.h>

#include <cerrno>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace socket_test {

using Clock = std::chrono::steady_clock;
using loopback::Connection;

int intOption(int descriptor, int level, int option)
{
    int value = 0;
    socklen_t length = sizeof value;
    ::getsockopt(descriptor, level, option, &value, &length);
    return value;
}

timeval timeOption(int descriptor, int option)
{
    timeval value {};
    socklen_t length = sizeof value;
    ::getsockopt(descriptor, SOL_SOCKET, option, &value, &length);
    return value;
}

TEST(SocketAddressText, ConversionFunctions)
{
    EXPECT_EQ(uni::inetAddr("127.0.0.1"), htonl(0x7f000001));
    EXPECT_EQ(uni::inetAddr("node.local"), INADDR_NONE);
    EXPECT_EQ(uni::ipv4ToText(htonl(0xc0a8010a)), "192.168.1.10");
    EXPECT_EQ(uni::hostToNet32(0x01020304), htonl(0x01020304));
    EXPECT_EQ(uni::netToHost32(htonl(0x01020304)), 0x01020304u);

    const uni::Ipv6Bytes loopback6 = uni::inetPton6("::1");
    EXPECT_EQ(loopback6[15], 1);
    EXPECT_EQ(uni::ipv6ToText(loopback6), "::1");
    EXPECT_EQ(uni::inetPton6("fe80::zz"), uni::Ipv6Bytes {});

    sockaddr_storage address {};
    sockaddr_in ipv4 {};
    ipv4.sin_family = AF_INET;
    ipv4.sin_addr.s_addr = htonl(0x0a000005);
    std::memcpy(&address, &ipv4, sizeof ipv4);
    EXPECT_EQ(uni::sockaddrToText(address), "10.0.0.5");
    sockaddr_in6 ipv6 {};
    ipv6.sin6_family = AF_INET6;
    ipv6.sin6_addr.s6_addr[0] = 0xfe;
    ipv6.sin6_addr.s6_addr[1] = 0x80;
    ipv6.sin6_addr.s6_addr[15] = 2;
    address = {};
    std::memcpy(&address, &ipv6, sizeof ipv6);
    EXPECT_EQ(uni::sockaddrToText(address), "fe80::2");
    address = {};
    address.ss_family = AF_UNIX;
    EXPECT_EQ(uni::sockaddrToText(address), "");
}

TEST(SocketAddressText, SettersStoreByFamilyAndGettersReadBack)
{
    struct Case {
        int family;
        std::string text;
        std::string expected;
    };
    const Case cases[] = {
        {uni::kFamilyIpv4, "192.168.1.10", "192.168.1.10"},
        {uni::kFamilyIpv4, "node.local", "255.255.255.255"},
        {uni::kFamilyIpv6, "fe80::1", "fe80::1"},
        {uni::kFamilyIpv6, "node.local", "::"},
        // Another family leaves the address as it was: never set.
        {2, "10.0.0.1", "0.0.0.0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text + " family " + std::to_string(c.family));
        uni::UDPSocket socket(0x110, c.family);
        socket.setLocalAddress(c.text, 5000);
        socket.setPeerAddress(c.text, 6000);
        EXPECT_EQ(socket.getLocalAddress(), c.expected);
        EXPECT_EQ(socket.getPeerAddress(), c.expected);
        EXPECT_EQ(socket.getLocalPort(), c.family == 2 ? 0 : 5000);
        EXPECT_EQ(socket.getPeerPort(), c.family == 2 ? 0 : 6000);
    }
    for (int family : {uni::kFamilyIpv4, uni::kFamilyIpv6}) {
        uni::TCPSocket socket(0x30, family);
        EXPECT_EQ(socket.getPeerAddress(), "0.0.0.0");
        EXPECT_EQ(socket.getDescriptor(), -1);
    }
}

TEST(TCPSocket, ConnectAndAcceptSetFlagsAndAddresses)
{
    Connection link(0x800 | 0x100, 0x1800 | 0x200);
    EXPECT_EQ(link.client.getFlags(), 0x930u);  // lock and reuse bits kept, role 0x30
    EXPECT_EQ(link.server.getFlags(), 0x30u);   // accept clears everything else
    EXPECT_EQ(link.server.getLocalAddress(), "127.0.0.1");
    EXPECT_EQ(link.server.getLocalPort(), link.port);
    EXPECT_EQ(link.server.getPeerAddress(), "127.0.0.1");
    EXPECT_EQ(link.server.getPeerPort(), link.client.getLocalPort());
    EXPECT_EQ(link.client.getLocalAddress(), "127.0.0.1");
    EXPECT_NE(link.client.getLocalPort(), 0);
    EXPECT_EQ(intOption(link.client.getDescriptor(), IPPROTO_TCP, TCP_NODELAY), 1);
    EXPECT_NE(intOption(link.listener.getDescriptor(), SOL_SOCKET, SO_REUSEADDR), 0);

    const std::string request = "#STATUS:;\r";
    EXPECT_EQ(link.client.send(request.data(), request.size()), static_cast<int>(request.size()));
    std::string got(request.size(), '\0');
    EXPECT_EQ(link.server.receive(got.data(), got.size(), false), static_cast<int>(got.size()));
    EXPECT_EQ(got, request);

    std::string viaFrom(4, '\0');
    std::string address = "untouched";
    int port = -7;
    EXPECT_EQ(link.client.send("pong", 4), 4);
    EXPECT_EQ(link.client.receiveFrom(viaFrom.data(), 0, address, port, false), 0);
    EXPECT_EQ(link.server.receiveFrom(viaFrom.data(), viaFrom.size(), address, port, false), 4);
    EXPECT_EQ(viaFrom, "pong");
    EXPECT_EQ(address, "untouched");
    EXPECT_EQ(port, -7);
}

TEST(TCPSocket, WorksOverIpv6Loopback)
{
    Connection link(0x30, 0, uni::kFamilyIpv6);
    ASSERT_NE(link.server.getDescriptor(), -1);
    EXPECT_EQ(link.server.getLocalAddress(), "::1");
    EXPECT_EQ(link.client.getLocalAddress(), "::1");
    EXPECT_EQ(link.client.send("six", 3), 3);
    char got[3] = {};
    EXPECT_EQ(link.server.receive(got, sizeof got, false), 3);
    EXPECT_EQ(std::string(got, 3), "six");
}

TEST(TCPSocket, TimeoutsTakeEffectAtOpenAndAcceptOrWhenApplied)
{
    uni::TCPSocket listener(0x40, uni::kFamilyIpv4);
    listener.setLocalAddress("127.0.0.1", 0);
    listener.setReceiveTimeout(2500);
    listener.setSendTimeout(700);
    ASSERT_EQ(listener.open(), 0);
    EXPECT_EQ(timeOption(listener.getDescriptor(), SO_RCVTIMEO).tv_sec, 2);
    EXPECT_EQ(timeOption(listener.getDescriptor(), SO_RCVTIMEO).tv_usec, 500000);
    EXPECT_EQ(timeOption(listener.getDescriptor(), SO_SNDTIMEO).tv_usec, 0);  // not for listeners

    uni::TCPSocket client(0x30, uni::kFamilyIpv4);
    client.setPeerAddress("127.0.0.1", loopback::boundPort(listener.getDescriptor()));
    ASSERT_EQ(client.connect(), 0);
    uni::TCPSocket server(0, uni::kFamilyIpv4);
    server.setSendTimeout(1500);
    ASSERT_EQ(server.accept(listener), 0);
    EXPECT_EQ(timeOption(server.getDescriptor(), SO_SNDTIMEO).tv_sec, 1);
    EXPECT_EQ(timeOption(server.getDescriptor(), SO_SNDTIMEO).tv_usec, 500000);
    // A zero time-out is not applied: the connection keeps what it inherited from the listener.
    EXPECT_EQ(timeOption(server.getDescriptor(), SO_RCVTIMEO).tv_sec, 2);

    // Stored only: the open descriptor keeps its value.
    server.setSendTimeout(3000);
    EXPECT_EQ(timeOption(server.getDescriptor(), SO_SNDTIMEO).tv_sec, 1);
    server.applySendTimeout(4000);
    EXPECT_EQ(timeOption(server.getDescriptor(), SO_SNDTIMEO).tv_sec, 4);

    // Applied at once to the open descriptor, and kept for the next accept. The kernel rounds
    // it up to whole ticks of its clock.
    const auto fiveMsApplied = [&server] {
        const timeval applied = timeOption(server.getDescriptor(), SO_RCVTIMEO);
        return applied.tv_sec == 0 && applied.tv_usec >= 5000 && applied.tv_usec < 20000;
    };
    server.applyReceiveTimeout(5);
    EXPECT_TRUE(fiveMsApplied());
    char byte = 0;
    EXPECT_EQ(server.receive(&byte, 1, true), -8);
    uni::TCPSocket again(0x30, uni::kFamilyIpv4);
    again.setPeerAddress("127.0.0.1", loopback::boundPort(listener.getDescriptor()));
    ASSERT_EQ(again.connect(), 0);
    ASSERT_EQ(server.accept(listener), 0);
    EXPECT_TRUE(fiveMsApplied());
}

// The second socket opened on the port that the first one holds: refused, closed, and the
// reason kept.
void expectPortTaken(uni::Socket& first, uni::Socket& second)
{
    first.setLocalAddress("127.0.0.1", 0);
    ASSERT_EQ(first.open(), 0);
    second.setLocalAddress("127.0.0.1", loopback::boundPort(first.getDescriptor()));
    EXPECT_EQ(second.open(), -16);
    EXPECT_EQ(second.getDescriptor(), -1);
    EXPECT_EQ(second.openError(), EADDRINUSE) << "the failing step's errno is kept";
    EXPECT_EQ(first.openError(), 0);
}

TEST(TCPSocket, FailuresLeaveTheSocketClosed)
{
    // A listener on a port that is taken.
    uni::TCPSocket first(0x40, uni::kFamilyIpv4);
    uni::TCPSocket second(0x40, uni::kFamilyIpv4);
    expectPortTaken(first, second);

    // Nobody listens on the closed port.
    const uint16_t port = loopback::boundPort(first.getDescriptor());
    first.close();
    uni::TCPSocket client(0x30, uni::kFamilyIpv4);
    client.setPeerAddress("127.0.0.1", port);
    EXPECT_EQ(client.connect(), -16);
    EXPECT_EQ(client.getDescriptor(), -1);
    EXPECT_EQ(client.openError(), ECONNREFUSED);

    // No client within the listener's receive time-out.
    uni::TCPSocket waiting(0x40, uni::kFamilyIpv4);
    waiting.setLocalAddress("127.0.0.1", 0);
    waiting.setReceiveTimeout(50);
    ASSERT_EQ(waiting.open(), 0);
    uni::TCPSocket accepted(0, uni::kFamilyIpv4);
    EXPECT_EQ(accepted.accept(waiting), -16);
    EXPECT_EQ(accepted.getDescriptor(), -1);
    EXPECT_EQ(accepted.openError(), EAGAIN);

    // A receiving datagram socket on a port that is taken, and a socket without a role.
    uni::UDPSocket taken(0x10, uni::kFamilyIpv4);
    uni::UDPSocket again(0x110, uni::kFamilyIpv4);
    expectPortTaken(taken, again);
    uni::UDPSocket roleless(0, uni::kFamilyIpv4);
    EXPECT_EQ(roleless.open(), -16);
    EXPECT_EQ(roleless.openError(), EINVAL);
    // A later open that succeeds forgets the earlier failure.
    again.setLocalAddress("127.0.0.1", 0);
    EXPECT_EQ(again.open(), 0);
    EXPECT_EQ(again.openError(), 0);
}

TEST(Socket, ClosedAndNullArgumentsAreRefused)
{
    uni::TCPSocket tcp(0x30, uni::kFamilyIpv4);
    uni::UDPSocket udp(0x30, uni::kFamilyIpv4);
    char buffer[4] = {};
    std::string address;
    int port = 0;
    for (uni::Socket* socket : std::initializer_list<uni::Socket*> {&tcp, &udp}) {
        EXPECT_EQ(socket->receive(buffer, sizeof buffer, false), -1);
        EXPECT_EQ(socket->receiveFrom(buffer, sizeof buffer, address, port, false), -1);
        EXPECT_EQ(socket->send(buffer, sizeof buffer), -1);
        EXPECT_EQ(socket->receive(nullptr, sizeof buffer, true), -4);
        EXPECT_EQ(socket->send(nullptr, sizeof buffer), -4);
    }
    EXPECT_EQ(tcp.waitWritable(0, 0), 0);
    EXPECT_EQ(udp.waitWritable(0, 0), 1);  // datagram sockets are always writable
}

TEST(TCPSocket, PeerThatVanishesEndsReceiveAndSend)
{
    Connection link;
    EXPECT_EQ(link.client.send("abc", 3), 3);
    link.client.close();
    char buffer[8] = {};
    // The three bytes that came are dropped with the whole receive.
    EXPECT_EQ(link.server.receive(buffer, sizeof buffer, false), 0);

    // Sends into the closed connection fail without SIGPIPE.
    const std::vector<char> block(65536, 'x');
    int result = 0;
    for (int i = 0; i < 50 && result >= 0; ++i)
        result = link.server.send(block.data(), block.size());
    EXPECT_EQ(result, -9);
}

TEST(TCPSocket, ReceiveTimeOuts)
{
    Connection silent(0x30, 0, uni::kFamilyIpv4, 0, 20);
    uni::TCPSocket& server = silent.server;
    char buffer[8] = {};
    EXPECT_EQ(server.receive(buffer, sizeof buffer, true), -8);

    // A whole-size receive waits out eleven time-outs in a row.
    const auto start = Clock::now();
    EXPECT_EQ(server.receive(buffer, sizeof buffer, false), -8);
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(11 * 20));

    // Data arriving between time-outs restarts the count: the whole receive outlasts one budget.
    std::thread writer([&] {
        for (const char* part : {"ab", "cd", "efgh"}) {
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
            silent.client.send(part, std::strlen(part));
        }
    });
    EXPECT_EQ(server.receive(buffer, sizeof buffer, false), 8);
    writer.join();
    EXPECT_EQ(std::string(buffer, 8), "abcdefgh");
}

TEST(TCPSocket, SpreadReceiveFillsBothBuffersWithOneRead)
{
    Connection link(0x30, 0, uni::kFamilyIpv4, 0, 20);
    char first[4] = {};
    char second[8] = {};
    const auto arrived = [&link] {
        pollfd entry {link.server.getDescriptor(), POLLIN, 0};
        return ::poll(&entry, 1, 5000) == 1;
    };
    // All there: both buffers at once.
    ASSERT_EQ(link.client.send("abcdefghijkl", 12), 12);
    ASSERT_TRUE(arrived());
    EXPECT_EQ(link.server.receiveSpread(first, sizeof first, second, sizeof second), 12);
    EXPECT_EQ(std::string(first, 4), "abcd");
    EXPECT_EQ(std::string(second, 8), "efghijkl");
    // Fewer bytes than both: the first buffer first, the rest of the second untouched.
    ASSERT_EQ(link.client.send("mnopqr", 6), 6);
    ASSERT_TRUE(arrived());
    std::memset(second, '.', sizeof second);
    EXPECT_EQ(link.server.receiveSpread(first, sizeof first, second, sizeof second), 6);
    EXPECT_EQ(std::string(first, 4), "mnop");
    EXPECT_EQ(std::string(second, 8), "qr......");
    // Nothing there: the socket's time-out; the peer gone: 0.
    EXPECT_EQ(link.server.receiveSpread(first, sizeof first, second, sizeof second), -8);
    link.client.close();
    EXPECT_EQ(link.server.receiveSpread(first, sizeof first, second, sizeof second), 0);
    EXPECT_EQ(link.server.receiveSpread(nullptr, sizeof first, second, sizeof second), -4);
}

// A receive time-out of no limit: a read that waited would never return.
TEST(TCPSocket, AvailableReceiveTakesWhatHasArrivedWithoutWaiting)
{
    Connection link;
    const auto arrived = [&link] {
        pollfd entry {link.server.getDescriptor(), POLLIN, 0};
        return ::poll(&entry, 1, 5000) == 1;
    };
    char buffer[8] = {};
    EXPECT_EQ(link.server.receiveAvailable(buffer, sizeof buffer), -8);
    ASSERT_EQ(link.client.send("abc", 3), 3);
    ASSERT_TRUE(arrived());
    EXPECT_EQ(link.server.receiveAvailable(buffer, 2), 2);
    EXPECT_EQ(link.server.receiveAvailable(buffer + 2, sizeof buffer - 2), 1);
    EXPECT_EQ(std::string(buffer, 3), "abc");
    EXPECT_EQ(link.server.receiveAvailable(buffer, sizeof buffer), -8);
    link.client.close();
    ASSERT_TRUE(arrived());
    EXPECT_EQ(link.server.receiveAvailable(buffer, sizeof buffer), 0);
    EXPECT_EQ(link.server.receiveAvailable(nullptr, sizeof buffer), -4);
}

TEST(TCPSocket, SpreadSendWritesBothPartsAsOnePieceOfTheStream)
{
    Connection link;
    const std::string head = "head";
    // Longer than a loopback write takes at once: the rest goes out from the right place.
    std::string tail(3 * 1024 * 1024, '.');
    for (size_t i = 0; i < tail.size(); ++i)
        tail[i] = static_cast<char>('a' + i % 26);
    const size_t total = head.size() + tail.size();
    std::string received(total, '\0');
    std::thread reader([&] { EXPECT_EQ(link.server.receive(received.data(), total, false), static_cast<int>(total)); });
    EXPECT_EQ(link.client.sendSpread(head.data(), head.size(), tail.data(), tail.size()), static_cast<int>(total));
    reader.join();
    EXPECT_EQ(received, head + tail);

    // An empty second part is a plain send; a null part is refused.
    EXPECT_EQ(link.client.sendSpread("ok", 2, nullptr, 0), 2);
    char got[2] = {};
    EXPECT_EQ(link.server.receive(got, 2, false), 2);
    EXPECT_EQ(link.client.sendSpread(nullptr, 2, "x", 1), -4);
    EXPECT_EQ(link.client.sendSpread("x", 1, nullptr, 2), -4);
}

// Connections that no accept takes yet: the kernel keeps one more than the queue's length and
// drops the handshake of the next, whose connect then runs out of time.
TEST(TCPSocket, ListenQueueKeepsTheConnectionsNotYetAccepted)
{
    for (const int queue : {0, 1, 4}) {
        uni::TCPSocket listener(0x40, uni::kFamilyIpv4);
        listener.setLocalAddress("127.0.0.1", 0);
        if (queue != 0)
            listener.setListenQueue(queue);
        ASSERT_EQ(listener.open(), 0);
        const int kept = (queue == 0 ? 1 : queue) + 1;
        std::vector<std::unique_ptr<uni::TCPSocket>> clients;
        for (int n = 0; n <= kept; ++n) {
            clients.push_back(std::make_unique<uni::TCPSocket>(0x30, uni::kFamilyIpv4));
            clients.back()->setPeerAddress("127.0.0.1", loopback::boundPort(listener.getDescriptor()));
            clients.back()->setSendTimeout(300);
            EXPECT_EQ(clients.back()->connect(), n < kept ? 0 : -16) << "queue " << queue << ", connection " << n;
        }
    }
}

TEST(TCPSocket, TakeOverMovesTheDescriptorAndSettings)
{
    Connection link;
    const int descriptor = link.server.getDescriptor();
    uni::TCPSocket moved(0x800, uni::kFamilyIpv6);
    moved.takeOver(link.server);
    EXPECT_EQ(link.server.getDescriptor(), -1);
    EXPECT_EQ(moved.getDescriptor(), descriptor);
    EXPECT_EQ(moved.getFlags(), 0x30u);
    EXPECT_EQ(moved.getFamily(), uni::kFamilyIpv4);
    EXPECT_EQ(moved.getLocalPort(), link.port);
    EXPECT_EQ(link.client.send("hi", 2), 2);
    char got[2] = {};
    EXPECT_EQ(moved.receive(got, 2, false), 2);
    EXPECT_EQ(moved.send("ok", 2), 2);
    EXPECT_EQ(link.client.receive(got, 2, false), 2);
}

TEST(TCPSocket, PartialWriteReturnsWhatWasSent)
{
    Connection link(0x30, 0, uni::kFamilyIpv4, 100);
    const int small = 4096;
    ::setsockopt(link.client.getDescriptor(), SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
    ::setsockopt(link.server.getDescriptor(), SOL_SOCKET, SO_RCVBUF, &small, sizeof small);

    // The server never reads: the send time-out cuts the transfer short.
    const std::vector<char> data(8 * 1024 * 1024, 'p');
    const int sent = link.client.send(data.data(), data.size());
    EXPECT_GT(sent, 0);
    EXPECT_LT(sent, static_cast<int>(data.size()));
    // Nothing more fits: the next send reports the time-out itself.
    EXPECT_EQ(link.client.send(data.data(), data.size()), -8);
}

// No send time-out: a send that waited for room would never return.
TEST(TCPSocket, SendWithoutWaitingTakesWhatFitsAndAnswersTimeoutWhenFull)
{
    Connection link;
    const int small = 4096;
    ::setsockopt(link.client.getDescriptor(), SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
    ::setsockopt(link.server.getDescriptor(), SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
    link.client.setSendWithoutWaiting(true);
    const std::vector<char> data(8 * 1024 * 1024, 'n');
    const int sent = link.client.send(data.data(), data.size());
    EXPECT_GT(sent, 0);
    EXPECT_LT(sent, static_cast<int>(data.size()));
    EXPECT_EQ(link.client.send(data.data(), data.size()), -8);

    // Once the peer has read it all, there is room again.
    std::vector<char> sink(64 * 1024);
    for (int taken = 0; taken < sent;) {
        const int got = link.server.receive(sink.data(), sink.size(), true);
        ASSERT_GT(got, 0);
        taken += got;
    }
    EXPECT_EQ(link.client.send("y", 1), 1);
}

// A connect begun without waiting is seen through by looks that do not wait either: made to a
// listener with room, under way for as long as a full one answers nothing, refused where none
// listens. A wait for it ends when it is made or fails, or when the wake descriptor reads ready.
TEST(TCPSocket, ConnectStartLooksAtTheConnectionWithoutWaiting)
{
    uni::TCPSocket listener(0x40, uni::kFamilyIpv4);
    listener.setLocalAddress("127.0.0.1", 0);
    ASSERT_EQ(listener.open(), 0);
    const uint16_t port = loopback::boundPort(listener.getDescriptor());
    const auto seenThrough = [](uni::TCPSocket& socket) {
        socket.awaitConnect(10'000, -1);
        return socket.connectFinished();
    };

    uni::TCPSocket made(0x30, uni::kFamilyIpv4);
    made.setPeerAddress("127.0.0.1", port);
    const uni::UniResult started = made.connectStart();
    ASSERT_TRUE(started == 0 || started == uni::kUniTimeout) << started;
    if (started != 0) {
        EXPECT_EQ(seenThrough(made), 0);
    }
    EXPECT_NE(made.getLocalPort(), 0) << "the local address is recorded";
    EXPECT_EQ(::fcntl(made.getDescriptor(), F_GETFL) & O_NONBLOCK, 0) << "transfers wait again";
    uni::TCPSocket accepted(0, uni::kFamilyIpv4);
    ASSERT_EQ(accepted.accept(listener), 0);
    EXPECT_EQ(made.send("ok", 2), 2);
    char got[2] = {};
    EXPECT_EQ(accepted.receive(got, 2, false), 2);

    // The queue holds two connections not yet accepted (one more than its length): the next
    // handshake gets no answer.
    std::vector<std::unique_ptr<uni::TCPSocket>> waiting;
    for (int n = 0; n < 2; ++n) {
        waiting.push_back(std::make_unique<uni::TCPSocket>(0x30, uni::kFamilyIpv4));
        waiting.back()->setPeerAddress("127.0.0.1", port);
        ASSERT_EQ(waiting.back()->connect(), 0);
    }
    uni::TCPSocket unanswered(0x30, uni::kFamilyIpv4);
    unanswered.setPeerAddress("127.0.0.1", port);
    EXPECT_EQ(unanswered.connectStart(), uni::kUniTimeout);
    const int wake = ::eventfd(0, EFD_CLOEXEC);
    ASSERT_GE(wake, 0);
    auto begin = std::chrono::steady_clock::now();
    unanswered.awaitConnect(200, wake);
    EXPECT_GE(std::chrono::steady_clock::now() - begin, std::chrono::milliseconds(200)) << "nothing ended the wait";
    EXPECT_EQ(unanswered.connectFinished(), uni::kUniTimeout) << "still under way";
    EXPECT_NE(unanswered.getDescriptor(), -1);
    const uint64_t one = 1;
    ASSERT_EQ(::write(wake, &one, sizeof one), static_cast<ssize_t>(sizeof one));
    begin = std::chrono::steady_clock::now();
    unanswered.awaitConnect(60'000, wake);
    EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(30)) << "the wake descriptor ends it";
    EXPECT_EQ(unanswered.connectFinished(), uni::kUniTimeout);
    ::close(wake);

    listener.close();
    uni::TCPSocket refused(0x30, uni::kFamilyIpv4);
    refused.setPeerAddress("127.0.0.1", port);
    const uni::UniResult begun = refused.connectStart();
    EXPECT_EQ(begun == uni::kUniTimeout ? seenThrough(refused) : begun, uni::kUniSocketFailed);
    EXPECT_EQ(refused.getDescriptor(), -1);
    EXPECT_EQ(refused.openError(), ECONNREFUSED);
}

TEST(TCPSocket, WritabilityCheckRefusesAFullConnection)
{
    Connection link(0x1000, 0, uni::kFamilyIpv4, 100);
    // A fixed receive buffer: loopback autotuning must not make room while the peer is idle.
    const int small = 64 * 1024;
    ASSERT_EQ(::setsockopt(link.server.getDescriptor(), SOL_SOCKET, SO_RCVBUF, &small, sizeof small), 0);
    EXPECT_EQ(link.client.waitWritable(0, 10000), 1);
    EXPECT_EQ(link.client.send("x", 1), 1);

    const std::vector<char> block(65536, 'w');
    int result = 1;
    for (int i = 0; i < 2000 && result > 0; ++i)
        result = link.client.send(block.data(), block.size());
    // The zero-time-out check timed out: reported as "cannot take data now".
    EXPECT_EQ(result, -10);

    // Once the peer drains, the socket is writable again.
    std::vector<char> sink(1 << 20);
    for (int i = 0; i < 200 && link.client.waitWritable(0, 0) == 0; ++i)
        link.server.receive(sink.data(), sink.size(), true);
    EXPECT_EQ(link.client.send("y", 1), 1);
}

TEST(TCPSocket, LockedSocketSendsWholeBlocksFromSeveralThreads)
{
    Connection link(0x800);
    constexpr size_t kBlock = 256 * 1024;
    constexpr int kBlocksPerThread = 8;
    auto sender = [&](char fill) {
        const std::vector<char> block(kBlock, fill);
        for (int i = 0; i < kBlocksPerThread; ++i)
            EXPECT_EQ(link.client.send(block.data(), block.size()), static_cast<int>(kBlock));
    };
    std::thread a(sender, 'a');
    std::thread b(sender, 'b');
    std::vector<char> block(kBlock);
    for (int i = 0; i < 2 * kBlocksPerThread; ++i) {
        ASSERT_EQ(link.server.receive(block.data(), block.size(), false), static_cast<int>(kBlock));
        EXPECT_EQ(std::count(block.begin(), block.end(), block.front()), static_cast<long>(kBlock)) << "block " << i;
    }
    a.join();
    b.join();
}

TEST(SocketInterruption, BlockedReceivesReturnInterrupted)
{
    loopback::Interrupter interrupter;
    // Every blocking call is bounded by a time-out in case a signal is missed.
    Connection link(0x30, 0, uni::kFamilyIpv4, 0, 2000);
    uni::TCPSocket& server = link.server;
    char buffer[4] = {};
    EXPECT_EQ(interrupter.interrupt([&] { return server.receive(buffer, sizeof buffer, true); }), -10);
    EXPECT_EQ(interrupter.interrupt([&] { return server.receive(buffer, sizeof buffer, false); }), -10);

    const auto datagrams = loopback::receiver(2000);
    EXPECT_EQ(interrupter.interrupt([&] { return datagrams->receive(buffer, sizeof buffer, false); }), -10);
    // The connection still works afterwards.
    EXPECT_EQ(link.client.send("done", 4), 4);
    EXPECT_EQ(server.receive(buffer, sizeof buffer, false), 4);
}

TEST(UDPSocket, SendAndReceiveReportTheSender)
{
    const auto receiver = loopback::receiver();
    const uint16_t port = loopback::boundPort(receiver->getDescriptor());
    uni::UDPSocket sender(0x420, uni::kFamilyIpv4);
    sender.setLocalAddress("127.0.0.1", 0);
    sender.setPeerAddress("127.0.0.1", port);
    ASSERT_EQ(sender.open(), 0);

    EXPECT_EQ(sender.send("hello", 5), 5);
    char buffer[16] = {};
    std::string address;
    int from = 0;
    EXPECT_EQ(receiver->receiveFrom(buffer, sizeof buffer, address, from, false), 5);
    EXPECT_EQ(std::string(buffer, 5), "hello");
    EXPECT_EQ(address, "127.0.0.1");
    EXPECT_EQ(from, loopback::boundPort(sender.getDescriptor()));

    // A datagram longer than the buffer is cut; the rest is gone.
    EXPECT_EQ(sender.send("0123456789", 10), 10);
    EXPECT_EQ(receiver->receive(buffer, 4, true), 4);
    loopback::sendDatagram(port, "");
    address = "untouched";
    from = -1;
    EXPECT_EQ(receiver->receiveFrom(buffer, sizeof buffer, address, from, false), 0);
    EXPECT_EQ(address, "untouched");
    EXPECT_EQ(from, -1);
}

TEST(UDPSocket, ResultCodes)
{
    // A receive time-out and a zero-byte send count as failures of the system call.
    const auto receiver = loopback::receiver(20);
    char buffer[4] = {};
    EXPECT_EQ(receiver->receive(buffer, sizeof buffer, false), -9);
    uni::UDPSocket sender(0x20, uni::kFamilyIpv4);
    sender.setPeerAddress("127.0.0.1", loopback::boundPort(receiver->getDescriptor()));
    ASSERT_EQ(sender.open(), 0);
    EXPECT_EQ(sender.send("", 0), -9);
    // ... although the empty datagram went out.
    EXPECT_EQ(receiver->receive(buffer, sizeof buffer, false), 0);
    // A receiver has no sending role.
    EXPECT_EQ(receiver->send("x", 1), -13);

    uni::UDPSocket roleless(0, uni::kFamilyIpv4);
    EXPECT_EQ(roleless.open(), -16);
    EXPECT_EQ(roleless.getDescriptor(), -1);

    // The same port twice without reuse.
    uni::UDPSocket taken(0x10, uni::kFamilyIpv4);
    taken.setLocalAddress("127.0.0.1", loopback::boundPort(receiver->getDescriptor()));
    EXPECT_EQ(taken.open(), -16);
    EXPECT_EQ(taken.getDescriptor(), -1);
}

TEST(UDPSocket, OpenAppliesTheOptionsOfItsFlags)
{
    struct Case {
        uint32_t flags;
        bool broadcast;
        bool reuse;
        bool bound;
    };
    const Case cases[] = {
        {0x110, false, true, true},
        {0x210, true, false, true},
        {0x20, false, false, false},
        {0x220, true, false, false},
        {0x420, false, false, true},
        {0x130, false, true, true},
        // Receiver and sender with the sender's bind: bound once by the receiving part.
        {0x430, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        uni::UDPSocket socket(c.flags, uni::kFamilyIpv4);
        socket.setLocalAddress("127.0.0.1", 0);
        ASSERT_EQ(socket.open(), 0);
        const int descriptor = socket.getDescriptor();
        EXPECT_EQ(intOption(descriptor, SOL_SOCKET, SO_BROADCAST) != 0, c.broadcast);
        EXPECT_EQ(intOption(descriptor, SOL_SOCKET, SO_REUSEADDR) != 0, c.reuse);
        EXPECT_EQ(loopback::boundPort(descriptor) != 0, c.bound);
        if (c.flags & 0x10) {
            EXPECT_GE(intOption(descriptor, SOL_SOCKET, SO_RCVBUF), 65536);
        }
    }
}

TEST(UDPSocket, TwoWaySocketsTalkToEachOther)
{
    uni::UDPSocket a(0x130, uni::kFamilyIpv4);
    uni::UDPSocket b(0x130, uni::kFamilyIpv4);
    a.setLocalAddress("127.0.0.1", 0);
    b.setLocalAddress("127.0.0.1", 0);
    ASSERT_EQ(a.open(), 0);
    ASSERT_EQ(b.open(), 0);
    a.setPeerAddress("127.0.0.1", loopback::boundPort(b.getDescriptor()));
    b.setPeerAddress("127.0.0.1", loopback::boundPort(a.getDescriptor()));
    char buffer[8] = {};
    EXPECT_EQ(a.send("ping", 4), 4);
    EXPECT_EQ(b.receive(buffer, sizeof buffer, false), 4);
    EXPECT_EQ(b.send("pong", 4), 4);
    EXPECT_EQ(a.receive(buffer, sizeof buffer, false), 4);
    EXPECT_EQ(std::string(buffer, 4), "pong");
}

// Joins on the loopback interface so that no membership report leaves the machine.
class LoopbackGroupSocket : public uni::UDPSocket {
public:
    explicit LoopbackGroupSocket(int family)
        : UDPSocket(0x110, family)
    {
        interfaceIndex_ = ::if_nametoindex("lo");
    }
};

TEST(UDPSocket, ReceiverJoinsAMulticastPeerGroup)
{
    LoopbackGroupSocket member(uni::kFamilyIpv4);
    member.setLocalAddress("0.0.0.0", 0);
    member.setPeerAddress("239.1.2.3", 0);
    ASSERT_EQ(member.open(), 0);
    EXPECT_NE(qn_testing::TempDir::read("/proc/net/igmp").find("030201EF"), std::string::npos);
    member.close();

    LoopbackGroupSocket unicast(uni::kFamilyIpv4);
    unicast.setLocalAddress("0.0.0.0", 0);
    unicast.setPeerAddress("192.168.1.10", 0);
    ASSERT_EQ(unicast.open(), 0);
    EXPECT_EQ(qn_testing::TempDir::read("/proc/net/igmp").find("0A01A8C0"), std::string::npos);

    LoopbackGroupSocket member6(uni::kFamilyIpv6);
    member6.setLocalAddress("::", 0);
    member6.setPeerAddress("ff15::1234", 0);
    ASSERT_EQ(member6.open(), 0);
    EXPECT_NE(qn_testing::TempDir::read("/proc/net/igmp6").find("ff150000000000000000000000001234"), std::string::npos);
}

} // namespace socket_test
