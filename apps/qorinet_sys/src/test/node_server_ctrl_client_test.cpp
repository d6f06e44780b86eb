#include "node_server_ctrl_client.h"

#include "uni/net/tcp_socket.h"
#include "uni/net/test/loopback.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace node_server_ctrl_client_test {

using qorinet_sys::CtrlClientSettings;
using qorinet_sys::NodeServerCtrlClient;
using Bytes = std::vector<uint8_t>;

Bytes framed(uint16_t command, const Bytes& payload)
{
    Bytes message(payload.size() + qorinet_api::kMessageOverhead, 0);
    std::memcpy(message.data() + 8, payload.data(), payload.size());
    qorinet_api::QORINetBase().sealMessage(message.data(), command, static_cast<uint32_t>(payload.size()));
    return message;
}

Bytes infoPayload(const std::string& text, uint32_t declaredLength)
{
    Bytes payload(4 + text.size());
    std::memcpy(payload.data(), &declaredLength, 4);
    std::memcpy(payload.data() + 4, text.data(), text.size());
    return payload;
}

Bytes infoReply(const std::string& text)
{
    return framed(0x4020, infoPayload(text, static_cast<uint32_t>(text.size())));
}

// The server daemon's control port on an ephemeral loopback port: every 40-byte request is
// answered with the bytes that respond gives for its number (0, 1, ...); connections are taken
// one after another.
class FakeCtrlServer {
public:
    explicit FakeCtrlServer(std::function<Bytes(int)> respond)
        : respond_(std::move(respond))
    {
        listener_.setLocalAddress("127.0.0.1", 0);
        listener_.setReceiveTimeout(20);
        EXPECT_EQ(listener_.open(), 0);
        port_ = loopback::boundPort(listener_.getDescriptor());
        worker_ = std::thread([this] { serve(); });
    }
    ~FakeCtrlServer()
    {
        stopping_ = true;
        worker_.join();
    }
    int32_t port() const { return port_; }
    int requests() const { return requests_; }

private:
    void serve()
    {
        while (!stopping_) {
            uni::TCPSocket connection(0x30, uni::kFamilyIpv4);
            connection.setReceiveTimeout(20);
            if (connection.accept(listener_) != 0)
                continue;
            while (!stopping_) {
                uint8_t request[40];
                const int got = connection.receive(request, sizeof request, false);
                if (got == uni::kUniTimeout)
                    continue;
                if (got != 40)
                    break;
                const Bytes reply = respond_(requests_++);
                if (!reply.empty())
                    connection.send(reply.data(), reply.size());
            }
        }
    }

    std::function<Bytes(int)> respond_;
    uni::TCPSocket listener_ {0x140, uni::kFamilyIpv4};
    int32_t port_ = 0;
    std::atomic<bool> stopping_ {false};
    std::atomic<int> requests_ {0};
    std::thread worker_;
};

CtrlClientSettings settingsFor(const FakeCtrlServer& server, uint32_t timeoutMs = 2000)
{
    CtrlClientSettings settings;
    settings.port = server.port();
    settings.replyTimeoutMs = timeoutMs;
    return settings;
}

TEST(NodeServerCtrlClient, ConnectsOnceAndFetchesTheNodeInfo)
{
    FakeCtrlServer server([](int) { return infoReply("<Cmd><NetBase/></Cmd>"); });
    NodeServerCtrlClient client(settingsFor(server));
    EXPECT_EQ(client.connect(), 0);
    EXPECT_EQ(client.connect(), -2);
    EXPECT_EQ(client.identityText(), "<Cmd><NetBase/></Cmd>");
    EXPECT_EQ(client.identityText(), "<Cmd><NetBase/></Cmd>");
    EXPECT_EQ(client.connect(), -2) << "a good exchange keeps the connection";
}

TEST(NodeServerCtrlClient, OtherMessagesBeforeTheReplyAreSkipped)
{
    FakeCtrlServer server([](int) {
        Bytes bytes = framed(0x4021, infoPayload("wrong", 5));
        const Bytes reply = infoReply("right");
        bytes.insert(bytes.end(), reply.begin(), reply.end());
        return bytes;
    });
    NodeServerCtrlClient client(settingsFor(server));
    ASSERT_EQ(client.connect(), 0);
    EXPECT_EQ(client.identityText(), "right");
}

// Replies that give no text: whether the connection survives tells a framing failure (the
// stream cannot be trusted any more) from a well-framed reply without a usable text.
TEST(NodeServerCtrlClient, BadRepliesGiveAnEmptyText)
{
    struct Case {
        const char* name;
        Bytes reply;
        bool keepsConnection;
    };
    Bytes badDigest = infoReply("tampered");
    badDigest.back() ^= 0x01;
    Bytes shortMessage = infoReply("cut");
    shortMessage.resize(shortMessage.size() - 10);
    const std::vector<Case> cases {
        {"digest mismatch", badDigest, false},
        {"text length zero", infoReply(""), true},
        {"text length beyond the payload", framed(0x4020, infoPayload("abc", 4)), true},
        {"payload without a length", framed(0x4020, {1, 2}), true},
        {"payload over the limit", infoReply(std::string(5000, 'x')), false},
        {"no reply in time", {}, false},
        {"message cut short", shortMessage, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeCtrlServer server([&c](int) { return c.reply; });
        CtrlClientSettings settings = settingsFor(server, 300);
        settings.maxReplyPayload = 4096;
        NodeServerCtrlClient client(settings);
        ASSERT_EQ(client.connect(), 0);
        EXPECT_EQ(client.identityText(), "");
        EXPECT_EQ(client.connect(), c.keepsConnection ? -2 : 0);
    }
}

TEST(NodeServerCtrlClient, NoServerMeansRefusedConnectsAndNoText)
{
    int32_t port = 0;
    {
        FakeCtrlServer gone([](int) { return Bytes(); });
        port = gone.port();
    }
    CtrlClientSettings settings;
    settings.port = port;
    NodeServerCtrlClient client(settings);
    EXPECT_EQ(client.connect(), -16);
    EXPECT_EQ(client.connect(), -16);
    client.close();
    EXPECT_EQ(client.identityText(), "");
}

// The server daemon resets the connection before the client sends: the send fails, and the
// main loop's next connect makes a new connection rather than keeping the dead one.
TEST(NodeServerCtrlClient, AConnectionResetBeforeTheRequestIsMadeAgain)
{
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(listener, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener, 4), 0);
    CtrlClientSettings settings;
    settings.port = loopback::boundPort(listener);
    NodeServerCtrlClient client(settings);
    ASSERT_EQ(client.connect(), 0);
    const int connection = ::accept(listener, nullptr, nullptr);
    ASSERT_GE(connection, 0);
    const linger reset {1, 0};
    ASSERT_EQ(::setsockopt(connection, SOL_SOCKET, SO_LINGER, &reset, sizeof reset), 0);
    ::close(connection);

    EXPECT_EQ(client.identityText(), "");
    EXPECT_EQ(client.connect(), 0) << "the reset connection is still taken for an open one";
    ::close(listener);
}

TEST(NodeServerCtrlClient, AMovedPortIsWhereTheNextConnectGoes)
{
    FakeCtrlServer server([](int) { return infoReply("<Cmd/>"); });
    int32_t gonePort = 0;
    {
        FakeCtrlServer gone([](int) { return Bytes(); });
        gonePort = gone.port();
    }
    CtrlClientSettings settings = settingsFor(server);
    settings.port = gonePort;
    NodeServerCtrlClient client(settings);
    EXPECT_EQ(client.connect(), -16);
    client.setPort(server.port());
    ASSERT_EQ(client.connect(), 0);
    EXPECT_EQ(client.identityText(), "<Cmd/>");
}

TEST(NodeServerCtrlClient, DefaultsToTheLocalControlPort)
{
    const CtrlClientSettings defaults;
    EXPECT_EQ(defaults.address, "127.0.0.1");
    EXPECT_EQ(defaults.port, 9257);
    EXPECT_EQ(defaults.replyTimeoutMs, 2000u);
    EXPECT_EQ(defaults.maxReplyPayload, 1024u * 1024u);
}

// The announce thread asks for the text while the main loop connects and closes.
TEST(NodeServerCtrlClient, AnnounceAndMainLoopShareTheSocket)
{
    FakeCtrlServer server([](int) { return infoReply("<Cmd/>"); });
    NodeServerCtrlClient client(settingsFor(server));
    std::atomic<bool> done {false};
    std::atomic<int> texts {0};
    std::thread announce([&] {
        // At least 200 asks, and on until one found the socket connected: on a loaded machine
        // the main loop may close it before every one of the first 200.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        for (int i = 0; i < 200 || (texts == 0 && std::chrono::steady_clock::now() < giveUp); ++i) {
            const std::string text = client.identityText();
            EXPECT_TRUE(text.empty() || text == "<Cmd/>") << text;
            texts += text.empty() ? 0 : 1;
        }
        done = true;
    });
    int round = 0;
    while (!done) {
        if (client.connect() == -16)
            client.close();
        if (++round % 7 == 0)
            client.close();
        std::this_thread::yield();
    }
    announce.join();
    EXPECT_GT(texts.load(), 0);
}

} // namespace node_server_ctrl_client_test
