/*
 * Pins down how the fake TCP and UDP sockets behave. They find each other through the
 * FakeSocketList registry by address and port: open claims a key, connect looks for a listener,
 * accept pairs the waiting client with the accepting socket, and send leaves a whole message for
 * the partner to receive. The registry is shared by the process, so the fixture clears it around
 * each test. The recurring results are -8 for nothing to read, -1 for a closed or partnerless
 * socket and -16 for a failed open or connect.
 */
#include "uni/net/fake_socket_list.h"
#include "uni/net/socket_fake.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace socket_fake_test {

using uni::net::FakeSocketList;
using uni::net::TCPSocketFake;
using uni::net::UDPSocketFake;

class SocketFakeTest : public ::testing::Test {
protected:
    // The instance is ensured first because a test here destroys it, and clear needs one to work
    // on.
    void SetUp() override
    {
        FakeSocketList::ensureInstance();
        FakeSocketList::instance()->clear();
    }
    void TearDown() override { FakeSocketList::instance()->clear(); }

    static std::unique_ptr<TCPSocketFake> listener(const std::string& address = "127.0.0.1", int port = 9257)
    {
        auto socket = std::make_unique<TCPSocketFake>(0x40);
        socket->setLocalAddress(address, port);
        return socket;
    }
    static std::unique_ptr<TCPSocketFake> client(const std::string& localAddress, int localPort)
    {
        auto socket = std::make_unique<TCPSocketFake>(0x30);
        socket->setLocalAddress(localAddress, localPort);
        socket->setPeerAddress("127.0.0.1", 9257);
        return socket;
    }
    // Handed out on the heap, so the server socket keeps the address it had when it was accepted.
    struct Connection {
        std::unique_ptr<TCPSocketFake> listener;
        std::unique_ptr<TCPSocketFake> client;
        TCPSocketFake server {0};
    };
    // A listener on 127.0.0.1:9257 and a client from the given address, connected and accepted.
    static std::unique_ptr<Connection> connection(const std::string& clientAddress = "127.0.0.1", int clientPort = 40001)
    {
        auto link = std::make_unique<Connection>();
        link->listener = listener();
        EXPECT_EQ(link->listener->open(), 0);
        link->client = client(clientAddress, clientPort);
        EXPECT_EQ(link->client->connect(), 0);
        EXPECT_EQ(link->server.accept(*link->listener), 0);
        return link;
    }
    // Puts data and failures into one string so that a single comparison covers both: an empty
    // message gives an empty text, while an empty queue gives "error -8". A size below the message
    // length cuts the message.
    static std::string receiveText(uni::net::SocketFake& socket, size_t size = 64)
    {
        std::string text(size, '\0');
        const int got = socket.receive(text.data(), text.size());
        return got < 0 ? "error " + std::to_string(got) : text.substr(0, static_cast<size_t>(got));
    }
};

TEST_F(SocketFakeTest, ListenerKeyIsTakenOnce)
{
    const auto first = listener();
    const auto second = listener();
    EXPECT_EQ(first->open(), 0);
    // The refusal leaves the socket open and its key held, unlike the second socket below, which
    // stays closed.
    EXPECT_EQ(first->open(), -16);  // already open
    EXPECT_TRUE(first->isOpen());
    EXPECT_EQ(second->open(), -16);
    EXPECT_FALSE(second->isOpen());

    // Closing frees the key.
    first->close();
    EXPECT_EQ(second->open(), 0);
}

TEST_F(SocketFakeTest, ListenerHoldsOnePendingConnection)
{
    const auto server = listener();
    ASSERT_EQ(server->open(), 0);
    const auto c1 = client("127.0.0.1", 40001);
    const auto c2 = client("127.0.0.1", 40002);
    const auto c3 = client("127.0.0.1", 40003);
    EXPECT_EQ(c1->connect(), 0);
    // c1 fills the only pending place until s1 accepts it; after that c3 can connect.
    EXPECT_EQ(c2->connect(), -16);
    EXPECT_FALSE(c2->isOpen());

    TCPSocketFake s1(0);
    EXPECT_EQ(s1.accept(*server), 0);
    EXPECT_TRUE(s1.isOpen());
    // The refused accept does not use up a pending client or disturb the pair with c1, as the
    // exchange below shows.
    EXPECT_EQ(s1.accept(*server), -1);  // open already
    EXPECT_EQ(c3->connect(), 0);

    // c1 talks to s1; c3, not yet accepted, talks to the listener itself.
    EXPECT_EQ(c1->send("hello", 5), 5);
    EXPECT_EQ(c3->send("early", 5), 5);
    EXPECT_EQ(s1.send("world", 5), 5);
    EXPECT_EQ(receiveText(s1), "hello");
    EXPECT_EQ(receiveText(*c1), "world");
    EXPECT_EQ(receiveText(*server), "early");

    // Nobody listens here.
    TCPSocketFake stray(0x30);
    stray.setPeerAddress("127.0.0.1", 9999);
    EXPECT_EQ(stray.connect(), -16);
    EXPECT_FALSE(stray.isOpen());
}

TEST_F(SocketFakeTest, AcceptWithoutPendingClientGivesAnUnpairedSocket)
{
    const auto server = listener();
    ASSERT_EQ(server->open(), 0);
    TCPSocketFake accepted(0);
    // Accepting never waits: with no client pending it still succeeds, but the socket has no
    // partner. Sending then fails with -1, while receiving gives the -8 of an open socket with an
    // empty queue.
    EXPECT_EQ(accepted.accept(*server), 0);
    EXPECT_TRUE(accepted.isOpen());
    EXPECT_EQ(accepted.send("x", 1), -1);
    char buffer[4];
    EXPECT_EQ(accepted.receive(buffer, sizeof buffer), -8);
}

TEST_F(SocketFakeTest, MessagesKeepTheirBoundariesAndSender)
{
    const auto link = connection("10.0.0.7", 50123);
    TCPSocketFake& s = link->server;
    const auto& c = link->client;

    EXPECT_EQ(c->send("0123456789", 10), 10);
    EXPECT_EQ(receiveText(s, 4), "0123");  // the other six bytes are gone
    EXPECT_EQ(receiveText(s), "error -8");

    EXPECT_EQ(c->send("abc", 3), 3);
    EXPECT_EQ(c->send("def", 3), 3);
    // The buffer could hold both messages, 6 of 8 bytes, yet each receive returns just one. The
    // sender reported is the client's own local address.
    for (const char* expected : {"abc", "def"}) {
        char buffer[8] = {};
        std::string address;
        int port = 0;
        EXPECT_EQ(s.receiveFrom(buffer, sizeof buffer, address, port), 3);
        EXPECT_EQ(std::string(buffer, 3), expected);
        EXPECT_EQ(address, "10.0.0.7");
        EXPECT_EQ(port, 50123);
    }
    // An empty message is queued like any other: reading it gives an empty text, not "error -8".
    EXPECT_EQ(c->send("", 0), 0);
    EXPECT_EQ(receiveText(s), "");
}

TEST_F(SocketFakeTest, ArgumentsAndClosedSockets)
{
    TCPSocketFake stream(0x30);
    UDPSocketFake datagram(0x30);
    char buffer[4];
    std::string address;
    int port = 0;
    for (uni::net::SocketFake* socket : std::initializer_list<uni::net::SocketFake*> {&stream, &datagram}) {
        // Both sockets are closed here, so -4 rather than -1 shows that the null check comes
        // before the open check.
        EXPECT_EQ(socket->send(nullptr, 1), -4);
        EXPECT_EQ(socket->receive(nullptr, 1), -4);
        EXPECT_EQ(socket->send("x", 1), -1);
        EXPECT_EQ(socket->receive(buffer, sizeof buffer), -1);
        EXPECT_EQ(socket->receiveFrom(buffer, sizeof buffer, address, port), -1);
    }
    EXPECT_FALSE(stream.isSame(datagram));
    EXPECT_TRUE(stream.isSame(stream));
}

TEST_F(SocketFakeTest, ClosedClientKeepsItsPair)
{
    const auto link = connection();
    TCPSocketFake& s = link->server;
    const auto& c = link->client;
    const auto& server = link->listener;
    c->close();
    // Closing does not undo the pair: the send still counts as delivered, though the closed client
    // cannot read it.
    EXPECT_EQ(s.send("late", 4), 4);
    EXPECT_EQ(receiveText(*c), "error -1");
    // A socket that stood first in a pair cannot connect again until the registry is cleared.
    EXPECT_EQ(c->connect(), -16);
    FakeSocketList::instance()->clear();
    ASSERT_EQ(server->open(), -16);  // still open, but its key went with the clear
    server->close();
    ASSERT_EQ(server->open(), 0);
    EXPECT_EQ(c->connect(), 0);
}

TEST_F(SocketFakeTest, DestroyedSocketsAreForgotten)
{
    const auto server = listener();
    ASSERT_EQ(server->open(), 0);
    TCPSocketFake s(0);
    {
        const auto c = client("127.0.0.1", 40001);
        ASSERT_EQ(c->connect(), 0);
        ASSERT_EQ(s.accept(*server), 0);
    }
    // Destroying the client, unlike closing it, dissolves the pair, so the same kind of send now
    // fails.
    EXPECT_EQ(s.send("nobody", 6), -1);
    {
        // Goes out of scope without a close; the destructor has to free the key for the next
        // listener on port 9300.
        const auto gone = listener("127.0.0.1", 9300);
        ASSERT_EQ(gone->open(), 0);
    }
    const auto again = listener("127.0.0.1", 9300);
    EXPECT_EQ(again->open(), 0);
}

TEST_F(SocketFakeTest, Netmask)
{
    UDPSocketFake socket(0x110);
    EXPECT_EQ(socket.getNetmask(), 0xFFFFFFFFu);  // empty text
    socket.setNetmask("255.255.255.0");
    EXPECT_EQ(socket.getNetmask(), inet_addr("255.255.255.0"));
    socket.setNetmask(inet_addr("255.255.0.0"));
    EXPECT_EQ(socket.getNetmask(), inet_addr("255.255.0.0"));
    socket.setNetmask("not a mask");
    EXPECT_EQ(socket.getNetmask(), 0xFFFFFFFFu);
}

struct Receiver {
    std::string address;
    int port;
};

TEST_F(SocketFakeTest, DatagramsRouteByAddressAndBroadcast)
{
    // Key order: "192.168.1.20:5000" comes before "192.168.1.7:5000".
    const std::vector<Receiver> layout = {
        {"192.168.1.7", 5000}, {"192.168.1.20", 5000}, {"192.168.2.5", 5000}, {"192.168.1.9", 6000}};
    std::vector<std::unique_ptr<UDPSocketFake>> receivers;
    for (const Receiver& r : layout) {
        receivers.push_back(std::make_unique<UDPSocketFake>(0x110));
        receivers.back()->setLocalAddress(r.address, r.port);
        ASSERT_EQ(receivers.back()->open(), 0);
    }

    UDPSocketFake sender(0x220);
    sender.setLocalAddress("192.168.1.50", 7000);
    sender.setNetmask("255.255.255.0");
    sender.setPeerAddress("192.168.1.255", 5000);
    ASSERT_EQ(sender.open(), 0);
    EXPECT_EQ(sender.send("hello", 5), 5);
    std::vector<std::string> got;
    for (const auto& r : receivers)
        got.push_back(receiveText(*r));
    EXPECT_EQ(got, (std::vector<std::string> {"error -8", "hello", "error -8", "error -8"}));

    // Without broadcast only the exact key counts.
    UDPSocketFake direct(0x20);
    direct.setLocalAddress("192.168.1.51", 7001);
    direct.setPeerAddress("192.168.1.9", 6000);
    ASSERT_EQ(direct.open(), 0);
    EXPECT_EQ(direct.send("to nine", 7), 7);
    char buffer[16] = {};
    std::string address;
    int port = 0;
    EXPECT_EQ(receivers[3]->receiveFrom(buffer, sizeof buffer, address, port), 7);
    EXPECT_EQ(address, "192.168.1.51");
    EXPECT_EQ(port, 7001);
    direct.setPeerAddress("192.168.1.255", 5000);
    EXPECT_EQ(direct.send("x", 1), -1);

    // A taken key does not stop a datagram socket from opening; it just receives nothing.
    UDPSocketFake twin(0x110);
    twin.setLocalAddress("192.168.1.9", 6000);
    // A stream listener would get -16 for a taken key. The earlier holder keeps the key, so the
    // datagram below goes to receivers[3].
    EXPECT_EQ(twin.open(), 0);
    direct.setPeerAddress("192.168.1.9", 6000);
    EXPECT_EQ(direct.send("y", 1), 1);
    EXPECT_EQ(receiveText(twin), "error -8");
    EXPECT_EQ(receiveText(*receivers[3]), "y");
}

TEST_F(SocketFakeTest, MissingRegistryThrows)
{
    TCPSocketFake socket(0x40);
    // Destroyed only after the socket is made, since constructing a fake socket creates the
    // registry again.
    FakeSocketList::DestroyInstance();
    // Caught by hand because the message text is checked as well as the type.
    try {
        socket.open();
        ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Singleton not instantiated");
    }
    // The next fake socket brings it back.
    TCPSocketFake next(0x40);
    EXPECT_TRUE(FakeSocketList::hasInstance());
    EXPECT_EQ(next.open(), 0);
}

TEST_F(SocketFakeTest, ClientAndServerOnTwoThreads)
{
    const auto link = connection();
    TCPSocketFake& s = link->server;
    const auto& c = link->client;

    constexpr int kMessages = 500;
    std::thread sender([&] {
        for (int i = 0; i < kMessages; ++i) {
            const std::string text = std::to_string(i);
            c->send(text.data(), text.size());
        }
    });
    int next = 0;
    // A lost message would otherwise keep the loop waiting for ever; with the deadline the final
    // count fails instead.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (next < kMessages && std::chrono::steady_clock::now() < deadline) {
        const std::string text = receiveText(s);
        // Only means that the sender has not got this far yet, so it is not a failure.
        if (text == "error -8") {
            std::this_thread::yield();
            continue;
        }
        // Checks order as well as arrival: message n must be the n-th one read, with none skipped
        // or repeated.
        EXPECT_EQ(text, std::to_string(next));
        ++next;
    }
    // Joined before the last check, as the thread uses the client by reference and must end before
    // the link is destroyed.
    sender.join();
    EXPECT_EQ(next, kMessages);
}

} // namespace socket_fake_test
