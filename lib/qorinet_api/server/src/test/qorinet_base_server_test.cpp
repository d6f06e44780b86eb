#include "qorinet_api/server/src/qorinet_base_server.h"
#include "qorinet_api/server/src/test/node_connection_test_support.h"
#include "testing/capturing_log_backend.h"
#include "testing/fake_net_if_provider.h"
#include "testing/high_descriptors.h"
#include "testing/starved_accept.h"

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace qorinet_base_server_test {

using namespace node_connection_testing;
using qorinet_api::QORINetBaseServer;
using qorinet_api::QORINetPorts;

constexpr uint16_t kApprove = 17;
constexpr uint16_t kReject = 18;
constexpr uint16_t kEchoWhole = 50;
constexpr uint16_t kLongReply = 51;
constexpr uint16_t kDocument = 52;
constexpr uint32_t kDocumentBytes = 1024 * 1024;

// The reply to kDocument, as long as a large property document.
std::vector<uint8_t> documentText()
{
    std::vector<uint8_t> text(kDocumentBytes);
    for (size_t i = 0; i < text.size(); ++i)
        text[i] = static_cast<uint8_t>('a' + i % 23);
    return text;
}

// Approves a pending connection on command 17, rejects it on 18, answers any other with a
// status word as the command server does (in a block of 4 KiB, which fills a connection
// quickly), and echoes client commands (the first 64 bytes; the whole payload for command 50;
// 64 KiB whatever the payload for command 51; the document for command 52).
class RecordingBaseServer : public QORINetBaseServer {
public:
    explicit RecordingBaseServer(std::shared_ptr<qorinet_api::IfNetIfProvider> interfaces,
                                 qorinet_api::NetAddressObserver* listener = nullptr)
        : QORINetBaseServer(listener, std::move(interfaces))
    {
        setDrainLimits({5, 5, 200'000});
    }
    ~RecordingBaseServer() override { stopServer(); }

    std::vector<uint32_t> pendingCommands()
    {
        std::lock_guard<std::mutex> hold(lock_);
        return pending_;
    }
    std::vector<int> closes()
    {
        std::lock_guard<std::mutex> hold(lock_);
        return closes_;
    }
    bool running() const { return threadState() != uni::Thread::Idle; }
    void drainFor(const DrainLimits& limits) { setDrainLimits(limits); }
    qorinet_api::MessageSendQueue& replies() { return clientReplies(); }
    std::atomic<int> documentsAsked {0};
    int32_t replyWithoutClient()
    {
        const uint8_t byte = 0;
        return sendReply(&byte, 0x4020, 1);
    }

    qn_testing::StarvedAccept accepts;
    // The client connections approved from now on fill after a few long replies.
    std::atomic<bool> smallClientSendBuffer {false};
    std::atomic<int> started {0};
    std::atomic<int> opened {0};
    std::atomic<size_t> bufferAfterMessage {0};
    std::atomic<int> addressAdds {0};
    std::atomic<int> addressRemovals {0};

protected:
    void handlePendingMessage(uni::TCPSocket& socket, uint32_t command, uint32_t, const uint8_t*) override
    {
        {
            std::lock_guard<std::mutex> hold(lock_);
            pending_.push_back(command);
        }
        if (command == kApprove) {
            closeClient();
            promoteToClient(socket);
            if (smallClientSendBuffer) {
                const int small = 4096;
                ::setsockopt(clientConnection().getDescriptor(), SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
            }
            const uint32_t ok = 0;
            sendReply(reinterpret_cast<const uint8_t*>(&ok), kApprove | qorinet_api::kReplyBit, sizeof ok);
        } else if (command == kReject) {
            rejectPending(socket);
        } else {
            std::vector<uint8_t> notApproved(4096);
            const uint32_t status = 700020;
            std::memcpy(notApproved.data(), &status, sizeof status);
            sendFramed(socket, notApproved.data(), static_cast<uint16_t>(command | qorinet_api::kReplyBit),
                       static_cast<uint32_t>(notApproved.size()));
        }
    }
    void dispatchCommand(uint32_t command, uint32_t length, const uint8_t* payload) override
    {
        if (command == kDocument) {
            ++documentsAsked;
            static const std::vector<uint8_t> document = documentText();
            sendReply(document.data(), kDocument | qorinet_api::kReplyBit, kDocumentBytes);
            return;
        }
        if (command == kLongReply) {
            const std::vector<uint8_t> block(64 * 1024, 0x51);
            sendReply(block.data(), kLongReply | qorinet_api::kReplyBit, static_cast<uint32_t>(block.size()));
            return;
        }
        sendReply(payload, static_cast<uint16_t>(command | qorinet_api::kReplyBit),
                  command == kEchoWhole ? length : std::min<uint32_t>(length, 64));
    }
    int acceptInto(uni::TCPSocket& socket, const uni::TCPSocket& listener) override { return accepts(socket, listener); }
    void onServerStarted() override { ++started; }
    void connectionOpened(uni::TCPSocket&) override { ++opened; }
    void connectionClosed(int byNotice) override
    {
        std::lock_guard<std::mutex> hold(lock_);
        closes_.push_back(byNotice);
    }
    void onServerIdle() override { bufferAfterMessage = messageBufferSize(); }
    void afterRemoveAddresses() override { ++addressRemovals; }
    void afterNewAddresses() override { ++addressAdds; }

private:
    std::mutex lock_;
    std::vector<uint32_t> pending_;
    std::vector<int> closes_;
};

class QORINetBaseServerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto& lo = interfaces->addInterface("lo", 1, qn_testing::FakeNetIfProvider::kLoopback);
        lo.addAddress(qn_testing::FakeNetIfProvider::ipv4("127.0.0.1", "255.0.0.0"));
        port = freeLoopbackPort();
        ASSERT_NE(port, 0);
    }

    void start(const uni::IpAddressPairVec& addresses, uint32_t mode = 0)
    {
        server.configureServer(addresses, QORINetPorts(port), mode);
        ASSERT_EQ(server.startServer(), 0);
    }

    // A client connection that the server approved.
    std::unique_ptr<TestClient> approvedClient(const std::string& address = "127.0.0.1")
    {
        auto client = std::make_unique<TestClient>(port, address);
        EXPECT_TRUE(client->connected());
        client->send(kApprove, {});
        const Frame reply = client->receive();
        EXPECT_GT(reply.result, 0);
        EXPECT_EQ(reply.command, kApprove | qorinet_api::kReplyBit);
        return client;
    }

    std::shared_ptr<qn_testing::FakeNetIfProvider> interfaces = std::make_shared<qn_testing::FakeNetIfProvider>();
    RecordingBaseServer server {interfaces};
    uint16_t port = 0;
};

TEST_F(QORINetBaseServerTest, ControlPortThatCannotBeOpenedIsToldAndMarked)
{
    uni::TCPSocket holder(uni::SocketFlag::Listener, uni::kFamilyIpv4);
    holder.setLocalAddress("127.0.0.1", port);
    ASSERT_EQ(holder.open(), 0);
    const std::string told =
        "cannot listen on 127.0.0.1:" + std::to_string(port) + " (TCP, control): Address already in use";
    struct Case {
        uni::IpAddressPairVec addresses;
        bool servedNowhere;
    };
    for (const Case& c : {Case {{uni::IpAddressPair("127.0.0.1", "255.0.0.0")}, true},
                          Case {{uni::IpAddressPair("127.0.0.1", "255.0.0.0"), uni::IpAddressPair("127.0.0.2", "255.0.0.0")},
                                false}}) {
        qn_testing::CapturingLogBackend log;
        RecordingBaseServer candidate {interfaces};
        testing::internal::CaptureStderr();
        candidate.configureServer(c.addresses, QORINetPorts(port), 0);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(candidate.listenFailed(), c.servedNowhere) << c.addresses.size();
        EXPECT_EQ(log.count("qnbsrv", told), 1u);
        EXPECT_NE(err.find(told + "\n"), std::string::npos) << err;
        EXPECT_EQ(log.count("qnbsrv", "m_sock_accept.openSockets() failed with -9"), c.servedNowhere ? 1u : 0u);
    }
    EXPECT_FALSE(server.listenFailed()) << "nothing configured yet";
}

TEST_F(QORINetBaseServerTest, WithoutAddressesTheThreadEndsAtOnce)
{
    ASSERT_EQ(server.startServer(), 0);
    EXPECT_TRUE(eventually([&] { return !server.running(); }));
    EXPECT_EQ(server.started, 1);
}

TEST_F(QORINetBaseServerTest, PendingCloseNoticeClosesWithoutReachingTheHook)
{
    start({uni::IpAddressPair("127.0.0.1", "255.0.0.0")});
    TestClient client(port);
    ASSERT_TRUE(client.connected());
    ASSERT_TRUE(eventually([&] { return server.opened == 1; }));
    client.send(qorinet_api::kCloseNotice, {});
    EXPECT_TRUE(client.closedByServer());
    EXPECT_TRUE(server.pendingCommands().empty());
}

TEST_F(QORINetBaseServerTest, ClientCloseNoticeAndLostConnectionReachTheClosedHook)
{
    start({uni::IpAddressPair("127.0.0.1", "255.0.0.0")});
    auto first = approvedClient();
    first->send(qorinet_api::kCloseNotice, {});
    ASSERT_TRUE(eventually([&] { return server.closes().size() == 1; }));

    auto second = approvedClient();
    second->close();
    ASSERT_TRUE(eventually([&] { return server.closes().size() == 2; }));
    EXPECT_EQ(server.closes(), (std::vector<int> {1, 0}));
}

TEST_F(QORINetBaseServerTest, ClientMessagesAreAnsweredAndTheBufferShrinksBack)
{
    start({uni::IpAddressPair("127.0.0.1", "255.0.0.0")});
    auto client = approvedClient();
    std::vector<uint8_t> large(20000, 0x5A);
    ASSERT_GT(client->send(40, large), 0);
    const Frame reply = client->receive();
    ASSERT_GT(reply.result, 0) << "the reply's digest and length check out";
    EXPECT_EQ(reply.command, 40u | qorinet_api::kReplyBit);
    EXPECT_EQ(reply.payload, std::vector<uint8_t>(64, 0x5A));
    EXPECT_TRUE(eventually([&] { return server.bufferAfterMessage == QORINetBaseServer::bufferSize(); }));
}

// A long reply goes out in more than one write; another thread's messages on the client
// connection (the heartbeats) never come between them.
TEST_F(QORINetBaseServerTest, LongRepliesStayWholeBesideAnotherThreadsMessages)
{
    start({uni::IpAddressPair("127.0.0.1", "255.0.0.0")});
    auto client = approvedClient();
    constexpr int kReplies = 4;
    std::atomic<bool> repliesIn {false};
    std::atomic<int> sentBeats {0};
    // Heartbeats all the while the replies are on their way.
    std::jthread heartbeats([&] {
        while (!repliesIn && sentBeats < 100000) {
            ASSERT_EQ(server.replies().send(nullptr, 0x2032, 0), 40);
            ++sentBeats;
        }
    });
    std::vector<uint8_t> large(20000);
    for (size_t i = 0; i < large.size(); ++i)
        large[i] = static_cast<uint8_t>(i * 7);
    for (int request = 0; request < kReplies; ++request)
        ASSERT_GT(client->send(kEchoWhole, large), 0);
    // The client counts the heartbeats it passes over; a torn message fails its checks.
    for (int reply = 0; reply < kReplies; ++reply) {
        const Frame frame = client->receive();
        ASSERT_GT(frame.result, 0) << "reply " << reply << "'s length and digest check out";
        EXPECT_EQ(frame.command, kEchoWhole | qorinet_api::kReplyBit);
        EXPECT_EQ(frame.payload, large);
    }
    repliesIn = true;
    heartbeats.join();
    if (client->heartbeats() < sentBeats) {
        const Frame rest = client->receive(1);
        EXPECT_TRUE(rest.result == qorinet_api::kQnTimeout || rest.result == uni::kUniTimeout)
            << "only heartbeats are left, and they check out";
    }
    EXPECT_EQ(client->heartbeats(), sentBeats);
}

// Messages that arrive together are each answered though no more bytes follow them, and those
// behind the approving one are not lost when the connection becomes the client.
TEST_F(QORINetBaseServerTest, MessagesSentTogetherAreEachAnswered)
{
    start({uni::IpAddressPair("127.0.0.1", "255.0.0.0")});
    TestClient client(port);
    ASSERT_TRUE(client.connected());
    const qorinet_api::QORINetBase framing;
    std::vector<uint8_t> stream;
    const auto append = [&](uint16_t command, uint8_t fill, uint32_t length) {
        std::vector<uint8_t> message(length + qorinet_api::kMessageOverhead, fill);
        framing.sealMessage(message.data(), command, length);
        stream.insert(stream.end(), message.begin(), message.end());
    };
    append(kApprove, 0, 0);
    for (uint16_t command = 40; command < 44; ++command)
        append(command, static_cast<uint8_t>(command), 8);
    append(qorinet_api::kCloseNotice, 0, 0);
    ASSERT_EQ(client.socket().send(stream.data(), stream.size()), static_cast<int>(stream.size()));

    EXPECT_EQ(client.receive().command, kApprove | qorinet_api::kReplyBit);
    for (uint16_t command = 40; command < 44; ++command) {
        const Frame reply = client.receive();
        ASSERT_GT(reply.result, 0);
        EXPECT_EQ(reply.command, command | qorinet_api::kReplyBit);
        EXPECT_EQ(reply.payload, std::vector<uint8_t>(8, static_cast<uint8_t>(command)));
    }
    EXPECT_TRUE(eventually([&] { return server.closes() == std::vector<int> {1}; }));
}

// After a reply the server waits for the client's next request in the read itself: a request
// whose parts come apart, inside that wait or after it has run out, is still taken whole.
TEST_F(QORINetBaseServerTest, RequestsSplitAcrossReadsDuringAConversationAreTakenWhole)
{
    start({uni::IpAddressPair("127.0.0.1", "255.0.0.0")});
    auto client = approvedClient();
    const qorinet_api::QORINetBase framing;
    const int window = static_cast<int>(QORINetBaseServer::kConversationWindowMs);
    for (const int pauseMs : {0, 1, window + 15}) {
        ASSERT_GT(client->send(41, {1}), 0);
        ASSERT_GT(client->receive().result, 0);
        std::vector<uint8_t> message(12 + qorinet_api::kMessageOverhead, static_cast<uint8_t>(pauseMs));
        framing.sealMessage(message.data(), 42, 12);
        // The header and a part of the payload, then the rest.
        ASSERT_EQ(client->socket().send(message.data(), 10), 10);
        std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
        ASSERT_EQ(client->socket().send(message.data() + 10, message.size() - 10),
                  static_cast<int>(message.size() - 10));
        const Frame reply = client->receive();
        ASSERT_GT(reply.result, 0) << "pause " << pauseMs << " ms";
        EXPECT_EQ(reply.command, 42u | qorinet_api::kReplyBit);
        EXPECT_EQ(reply.payload, std::vector<uint8_t>(12, static_cast<uint8_t>(pauseMs)));
    }
    EXPECT_TRUE(server.closes().empty());
}

// A client that keeps the server busy with one request after another does not keep it from its
// other sockets: a new connection is accepted and its message served meanwhile.
TEST_F(QORINetBaseServerTest, OtherConnectionsAreServedWhileTheClientConverses)
{
    start({uni::IpAddressPair("127.0.0.1", "255.0.0.0")});
    auto client = approvedClient();
    std::atomic<bool> done {false};
    std::atomic<int> answered {0};
    std::thread conversation([&] {
        while (!done && client->send(41, {7}) > 0 && client->receive().result > 0)
            ++answered;
    });
    ASSERT_TRUE(eventually([&] { return answered > 100; }));
    TestClient other(port);
    ASSERT_TRUE(other.connected());
    ASSERT_GT(other.send(43, {}), 0);
    const int answeredBefore = answered;
    EXPECT_TRUE(eventually([&] { return server.pendingCommands() == std::vector<uint32_t> {kApprove, 43}; }));
    // The other's message may be served before the conversation's next reply is counted.
    EXPECT_TRUE(eventually([&] { return answered > answeredBefore; })) << "the conversation goes on meanwhile";
    done = true;
    conversation.join();
}

TEST_F(QORINetBaseServerTest, MalformedClientMessageDropsTheConnection)
{
    start({uni::IpAddressPair("127.0.0.1", "255.0.0.0")});
    auto client = approvedClient();
    // A header announcing more than a command connection may carry.
    const uint32_t header[2] = {0x00210000u, 64u * 1024 * 1024};
    ASSERT_EQ(client->socket().send(header, sizeof header), static_cast<int>(sizeof header));
    EXPECT_TRUE(client->closedByServer());
    EXPECT_TRUE(eventually([&] { return server.closes() == std::vector<int> {0}; }));
}

TEST_F(QORINetBaseServerTest, SendReplyWithoutClientWritesNothing)
{
    EXPECT_EQ(server.replyWithoutClient(), -2);
}

TEST_F(QORINetBaseServerTest, RejectedPendingGetsTheCloseNoticeAndIsDrained)
{
    start({uni::IpAddressPair("127.0.0.1", "255.0.0.0")});
    TestClient client(port);
    ASSERT_TRUE(client.connected());
    client.send(kReject, {});
    const Frame notice = client.receive();
    ASSERT_GT(notice.result, 0);
    EXPECT_EQ(notice.command, qorinet_api::kCloseNotice);
    // The peer stays silent: the drain runs out and the server closes.
    EXPECT_TRUE(client.closedByServer());
}

TEST_F(QORINetBaseServerTest, DrainEndsWhateverThePeerKeepsSending)
{
    start({uni::IpAddressPair("127.0.0.1", "255.0.0.0")});
    TestClient client(port);
    ASSERT_TRUE(client.connected());
    client.send(kReject, {});
    // Keep talking while the server drains; its whole-drain bound still ends it.
    std::atomic<bool> done {false};
    std::atomic<bool> closed {false};
    std::thread chatter([&] {
        const uint8_t byte = 0;
        while (!done && client.socket().send(&byte, 1) == 1)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        closed = true;
    });
    EXPECT_TRUE(eventually([&] { return closed.load(); })) << "the server closed its side";
    // A second connection is served once the drain is over.
    TestClient other(port);
    ASSERT_TRUE(other.connected());
    EXPECT_TRUE(eventually([&] { return server.opened == 2; }));
    done = true;
    chatter.join();
}

// Rejected peers that read the close notice and never close are drained beside everyone else:
// meanwhile the approved client is answered and a fresh client approved.
TEST_F(QORINetBaseServerTest, RejectedPeersThatNeverCloseHoldNoOneDuringTheirDrain)
{
    // Ten seconds of silence, twenty in all: a drain that held the server would outlast every
    // answer below.
    server.drainFor({500, 20, 20'000'000});
    start({uni::IpAddressPair("127.0.0.1", "255.0.0.0")});
    auto approved = approvedClient();
    std::vector<std::unique_ptr<TestClient>> rejected;
    for (int peer = 0; peer < 2; ++peer) {
        rejected.push_back(std::make_unique<TestClient>(port));
        ASSERT_GT(rejected.back()->send(kReject, {}), 0);
        const Frame notice = rejected.back()->receive(5);
        ASSERT_GT(notice.result, 0) << "peer " << peer;
        EXPECT_EQ(notice.command, qorinet_api::kCloseNotice);
    }
    for (uint8_t request = 0; request < 3; ++request) {
        ASSERT_GT(approved->send(40, {request}), 0);
        EXPECT_GT(approved->receive(5).result, 0) << "request " << int {request} << " of the approved client";
    }
    TestClient fresh(port);
    ASSERT_GT(fresh.send(kApprove, {}), 0);
    EXPECT_EQ(fresh.receive(5).command, kApprove | qorinet_api::kReplyBit) << "a fresh client is approved";
}

// A pending peer that sends request after request and never reads the answers fills its
// connection: the answer that finds no room closes it at once, and nobody waits on it.
TEST_F(QORINetBaseServerTest, PendingPeerThatDoesNotReadItsAnswersIsClosed)
{
    start({uni::IpAddressPair("127.0.0.1", "255.0.0.0")});
    auto approved = approvedClient();
    TestClient flooder(port);
    ASSERT_TRUE(flooder.connected());
    const int small = 4096;
    ::setsockopt(flooder.socket().getDescriptor(), SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
    // Lets the flood go on past a server that does not read any more.
    flooder.socket().applySendTimeout(1000);
    std::atomic<bool> done {false};
    std::atomic<bool> closed {false};
    std::thread flood([&] {
        while (!done) {
            if (flooder.send(44, {}) == uni::kUniSystemError) {
                closed = true;
                return;
            }
        }
    });
    EXPECT_TRUE(eventually([&] { return closed.load(); })) << "the server closed the flooding peer";
    for (uint8_t request = 0; request < 3; ++request) {
        ASSERT_GT(approved->send(40, {request}), 0);
        EXPECT_GT(approved->receive(5).result, 0) << "request " << int {request} << " of the approved client";
    }
    done = true;
    flood.join();
}

// An approved client that stops reading is given up once its connection has taken none of its
// replies for the client's send time-out, not before; its end is reported, and the next client
// is approved.
TEST_F(QORINetBaseServerTest, ApprovedClientThatStopsReadingIsDroppedAfterTheSendTimeOut)
{
    qn_testing::CapturingLogBackend log;
    start({uni::IpAddressPair("127.0.0.1", "255.0.0.0")});
    server.smallClientSendBuffer = true;
    auto client = approvedClient();
    // Long replies it never reads.
    const auto asked = std::chrono::steady_clock::now();
    for (int request = 0; request < 20; ++request)
        ASSERT_GT(client->send(kLongReply, {}), 0);
    const auto end = asked + std::chrono::seconds(30);
    while (server.closes().empty() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_GE(std::chrono::steady_clock::now() - asked,
              std::chrono::milliseconds(QORINetBaseServer::kClientSendTimeoutMs));
    EXPECT_EQ(server.closes(), std::vector<int> {0});
    EXPECT_EQ(log.count("qnbsrv", "client connection from 127.0.0.1 closed: a reply could not be written whole"), 1u);
    server.smallClientSendBuffer = false;
    approvedClient();
}

// A client far away on a slow network: its connection's receive buffer holds a few kilobytes
// from the handshake on, so that each piece it reads makes room for about as much more.
class SmallWindowClient {
public:
    explicit SmallWindowClient(uint16_t port)
        : descriptor_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0))
    {
        const int small = 4096;
        ::setsockopt(descriptor_, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
        const timeval wait {0, 200'000};
        ::setsockopt(descriptor_, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected_ = ::connect(descriptor_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    }
    ~SmallWindowClient() { ::close(descriptor_); }

    bool connected() const { return connected_; }
    bool send(uint16_t command)
    {
        uint8_t message[qorinet_api::kMessageOverhead];
        framing_.sealMessage(message, command, 0);
        return ::send(descriptor_, message, sizeof message, MSG_NOSIGNAL) == static_cast<ssize_t>(sizeof message);
    }
    // One read of at most size bytes: its count, 0 at the end, -1 when nothing came for 200 ms.
    ssize_t receive(uint8_t* buffer, size_t size) { return ::recv(descriptor_, buffer, size, 0); }
    void widen()
    {
        const int wide = 1024 * 1024;
        ::setsockopt(descriptor_, SOL_SOCKET, SO_RCVBUF, &wide, sizeof wide);
    }

private:
    const qorinet_api::QORINetBase framing_;
    int descriptor_;
    bool connected_ = false;
};

// Reads a client slowly on a thread of its own: a piece of at most `piece` bytes after each
// pause, `times` times at most, until stopped or the connection ends; afterwards fast, on
// request, until the connection is quiet.
class SlowReader {
public:
    SlowReader(SmallWindowClient& client, size_t piece, std::chrono::milliseconds pause, int times)
        : client_(client)
        , worker_([this, piece, pause, times] { readSlowly(piece, pause, times); })
    {
    }
    ~SlowReader() { stop(); }

    void stop()
    {
        stopped_ = true;
        if (worker_.joinable())
            worker_.join();
    }
    // After stop: everything that arrives until nothing has for a second.
    void readRest()
    {
        std::vector<uint8_t> piece(64 * 1024);
        for (int quiet = 0; quiet < 5;) {
            const ssize_t got = client_.receive(piece.data(), piece.size());
            if (got == 0)
                return;
            if (got > 0)
                received.insert(received.end(), piece.begin(), piece.begin() + got);
            quiet = got > 0 ? 0 : quiet + 1;
        }
    }

    // Written by the worker until it is stopped.
    std::vector<uint8_t> received;
    std::atomic<int> reads {0};

private:
    void readSlowly(size_t piece, std::chrono::milliseconds pause, int times)
    {
        std::vector<uint8_t> buffer(piece);
        while (reads < times) {
            const auto due = std::chrono::steady_clock::now() + pause;
            while (!stopped_ && std::chrono::steady_clock::now() < due)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            if (stopped_)
                return;
            const ssize_t got = client_.receive(buffer.data(), buffer.size());
            if (got == 0)
                return;
            if (got > 0)
                received.insert(received.end(), buffer.begin(), buffer.begin() + got);
            ++reads;
        }
    }

    SmallWindowClient& client_;
    std::atomic<bool> stopped_ {false};
    std::thread worker_;
};

class QORINetBaseServerSlowReaderTest : public QORINetBaseServerTest {
protected:
    static constexpr int kDocuments = 10;

    // An approved client with buffers of a few kilobytes on both ends of its connection that
    // has asked for ten documents at once: 10 MB of replies.
    void askDocuments()
    {
        start({uni::IpAddressPair("127.0.0.1", "255.0.0.0")});
        server.smallClientSendBuffer = true;
        client = std::make_unique<SmallWindowClient>(port);
        ASSERT_TRUE(client->connected());
        ASSERT_TRUE(client->send(kApprove));
        uint8_t approval[qorinet_api::kMessageOverhead + 4];
        ASSERT_EQ(client->receive(approval, sizeof approval), static_cast<ssize_t>(sizeof approval));
        const std::vector<Frame> frames = framesIn({approval, approval + sizeof approval});
        ASSERT_EQ(frames.size(), 1u);
        ASSERT_EQ(frames[0].command, kApprove | qorinet_api::kReplyBit);
        for (int request = 0; request < kDocuments; ++request)
            ASSERT_TRUE(client->send(kDocument));
        ASSERT_TRUE(eventually([&] { return server.documentsAsked > 0; }));
    }
    // How long a fresh connection waits for the answer to its first message.
    std::chrono::duration<double> freshAnswerWait()
    {
        const auto begin = std::chrono::steady_clock::now();
        TestClient fresh(port);
        EXPECT_TRUE(fresh.connected());
        EXPECT_GT(fresh.send(43, {}), 0);
        const Frame answer = fresh.receive(50);
        EXPECT_EQ(answer.command, 43u | qorinet_api::kReplyBit);
        return std::chrono::steady_clock::now() - begin;
    }

    std::unique_ptr<SmallWindowClient> client;
};

// A client that reads 8 KB of its 10 MB of replies every 1.5 s holds no fresh connection: each
// is answered within a second, while the client keeps its connection and its requests wait
// beyond a few megabytes of unsent replies. Heartbeats sent meanwhile come between replies
// only, and once the client reads fast every reply arrives whole and in order.
TEST_F(QORINetBaseServerSlowReaderTest, ASlowReaderHoldsNoFreshConnection)
{
    askDocuments();
    std::atomic<bool> beating {true};
    std::atomic<int> beats {0};
    std::thread heartbeats([&] {
        while (beating) {
            if (server.replies().send(nullptr, kDocument | qorinet_api::kHeartbeatBit, 0) > 0)
                ++beats;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
    SlowReader reader(*client, 8192, std::chrono::milliseconds(1500), 4);
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(5800);
    int probe = 0;
    for (; std::chrono::steady_clock::now() < end; ++probe) {
        EXPECT_LT(freshAnswerWait().count(), 1.0) << "fresh connection " << probe;
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    EXPECT_GT(probe, 5);
    EXPECT_GE(reader.reads, 3);
    EXPECT_TRUE(server.closes().empty()) << "a client that takes its replies, however slowly, is kept";
    EXPECT_LT(server.documentsAsked, kDocuments) << "its requests wait while its replies do";
    EXPECT_LE(server.replies().queued(), QORINetBaseServer::kClientBacklogBytes + kDocumentBytes + 64 * 1024);

    reader.stop();
    beating = false;
    heartbeats.join();
    client->widen();
    reader.readRest();
    EXPECT_EQ(server.documentsAsked, kDocuments);
    const std::vector<uint8_t> document = documentText();
    int documents = 0;
    int heartbeatsRead = 0;
    for (const Frame& frame : framesIn(reader.received)) {
        ASSERT_GT(frame.result, 0) << "after " << documents << " documents: every frame is whole";
        if (frame.command == (kDocument | qorinet_api::kHeartbeatBit)) {
            ++heartbeatsRead;
            continue;
        }
        EXPECT_EQ(frame.command, kDocument | qorinet_api::kReplyBit);
        EXPECT_TRUE(frame.payload == document) << "document " << documents;
        ++documents;
    }
    EXPECT_EQ(documents, kDocuments);
    EXPECT_EQ(heartbeatsRead, beats);
    EXPECT_TRUE(server.closes().empty());
}

// A stop asked while the slow reader holds its replies comes within two seconds.
TEST_F(QORINetBaseServerSlowReaderTest, StopComesBesideASlowReader)
{
    askDocuments();
    SlowReader reader(*client, 8192, std::chrono::milliseconds(1500), 6);
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    const auto begin = std::chrono::steady_clock::now();
    server.stopServer();
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count(), 2.0);
    EXPECT_FALSE(server.running());
}

TEST_F(QORINetBaseServerTest, SeventeenthPendingConnectionClosesTheOldest)
{
    start({uni::IpAddressPair("127.0.0.1", "255.0.0.0")});
    std::vector<std::unique_ptr<TestClient>> clients;
    for (size_t i = 0; i < QORINetBaseServer::kMaxPendingConnections + 1; ++i) {
        clients.push_back(std::make_unique<TestClient>(port));
        ASSERT_TRUE(eventually([&] { return server.opened == static_cast<int>(i + 1); }));
    }
    EXPECT_TRUE(clients.front()->closedByServer());
    // The newest is still served.
    clients.back()->send(kApprove, {});
    EXPECT_GT(clients.back()->receive().result, 0);
}

// Peers that trickle the header of their first message hold no one else: the approved client
// is answered and a fresh one approved while their headers stand unfinished.
TEST_F(QORINetBaseServerTest, TricklingPendingPeersHoldNoOneElse)
{
    start({uni::IpAddressPair("127.0.0.1", "255.0.0.0")});
    auto approved = approvedClient();
    const qorinet_api::QORINetBase framing;
    std::vector<uint8_t> header(qorinet_api::kMessageOverhead);
    framing.sealMessage(header.data(), kApprove, 0);
    std::vector<std::unique_ptr<TestClient>> tricklers;
    for (int peer = 0; peer < 3; ++peer) {
        tricklers.push_back(std::make_unique<TestClient>(port));
        ASSERT_EQ(tricklers.back()->socket().send(header.data(), 1), 1);
    }
    ASSERT_TRUE(eventually([&] { return server.opened == 4; }));
    // Up to the seventh byte, never the eighth.
    std::thread trickle([&] {
        for (size_t byte = 1; byte < 7; ++byte) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            for (const auto& peer : tricklers)
                peer->socket().send(&header[byte], 1);
        }
    });
    for (uint8_t request = 0; request < 3; ++request) {
        ASSERT_GT(approved->send(40, {request}), 0);
        const Frame echo = approved->receive(5);
        ASSERT_GT(echo.result, 0) << "request " << int {request} << " of the approved client";
        EXPECT_EQ(echo.payload, std::vector<uint8_t> {request});
    }
    TestClient fresh(port);
    ASSERT_GT(fresh.send(kApprove, {}), 0);
    EXPECT_EQ(fresh.receive(5).command, kApprove | qorinet_api::kReplyBit) << "a fresh client is approved";
    trickle.join();
    EXPECT_EQ(server.pendingCommands(), (std::vector<uint32_t> {kApprove, kApprove}));
}

// From its first byte a pending connection's message has a second to be whole, however its
// bytes keep coming; a connection that has sent nothing yet keeps its place.
TEST_F(QORINetBaseServerTest, PendingMessageNotWholeInTimeClosesItsConnection)
{
    start({uni::IpAddressPair("127.0.0.1", "255.0.0.0")});
    TestClient silent(port);
    TestClient trickling(port);
    ASSERT_TRUE(eventually([&] { return server.opened == 2; }));
    // An empty message of zero bytes lacks its last one after 39: it would take four seconds.
    constexpr int kBytes = static_cast<int>(qorinet_api::kMessageOverhead) - 1;
    std::atomic<int> sent {0};
    std::atomic<bool> done {false};
    const auto began = std::chrono::steady_clock::now();
    std::thread trickle([&] {
        const uint8_t zero = 0;
        while (!done && sent < kBytes && trickling.socket().send(&zero, 1) == 1) {
            ++sent;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    });
    const Frame end = trickling.receive(50);
    const auto closedAfter = std::chrono::steady_clock::now() - began;
    const int sentBeforeClose = sent;
    done = true;
    trickle.join();
    // Closed without a word: an end of the stream, or a reset when the server closed with a
    // trickled byte still unread.
    EXPECT_TRUE(end.result == 0 || end.result == uni::kUniSystemError) << end.result;
    EXPECT_LT(sentBeforeClose, kBytes) << "closed while its bytes kept coming";
    EXPECT_GE(closedAfter, std::chrono::milliseconds(QORINetBaseServer::kPendingMessageTimeoutMs));
    ASSERT_GT(silent.send(kApprove, {}), 0);
    EXPECT_EQ(silent.receive().command, kApprove | qorinet_api::kReplyBit);
}

// Out of descriptors, the control port cannot take its next connection: the server does not
// take it again and again, the approved client is answered meanwhile, and the connection is
// accepted once descriptors are there again.
TEST_F(QORINetBaseServerTest, ConnectionsBeyondTheDescriptorLimitWaitWithoutHoldingTheServer)
{
    qn_testing::CapturingLogBackend log;
    start({uni::IpAddressPair("127.0.0.1", "255.0.0.0")});
    auto approved = approvedClient();
    server.accepts.failing = 1'000'000;
    TestClient newcomer(port);
    ASSERT_TRUE(newcomer.connected());
    ASSERT_TRUE(eventually([&] { return server.accepts.failed > 0; }));
    for (uint8_t request = 0; request < 3; ++request) {
        ASSERT_GT(approved->send(40, {request}), 0);
        EXPECT_GT(approved->receive(5).result, 0) << "request " << int {request} << " of the approved client";
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_LE(server.accepts.failed, 10) << "the accept is tried again after a pause, not at once";
    EXPECT_EQ(log.count("qnbsrv", "cannot accept a control connection: Too many open files; connections are "
                                  "accepted again after a pause"),
              1u);
    EXPECT_EQ(server.opened, 1);
    server.accepts.failing = 0;
    EXPECT_TRUE(eventually([&] { return server.opened == 2; }));
}

// Out of descriptors, the oldest pending connection gives its own up for the newcomer.
TEST_F(QORINetBaseServerTest, OldestPendingConnectionGivesWayWhenDescriptorsRunOut)
{
    start({uni::IpAddressPair("127.0.0.1", "255.0.0.0")});
    TestClient oldest(port);
    TestClient older(port);
    ASSERT_TRUE(eventually([&] { return server.opened == 2; }));
    server.accepts.failing = 1;
    TestClient newcomer(port);
    ASSERT_TRUE(newcomer.connected());
    const Frame notice = oldest.receive();
    ASSERT_GT(notice.result, 0);
    EXPECT_EQ(notice.command, qorinet_api::kCloseNotice);
    EXPECT_TRUE(eventually([&] { return server.opened == 3; }));
    for (TestClient* peer : {&older, &newcomer}) {
        ASSERT_GT(peer->send(43, {}), 0);
    }
    EXPECT_TRUE(eventually([&] { return server.pendingCommands() == std::vector<uint32_t> {43, 43}; }))
        << "the others are still pending";
}

// A launcher may leave more descriptors open than select's range holds: the server started so
// waits on its port and its connections all the same.
TEST_F(QORINetBaseServerTest, ServerStartedWithDescriptorsBeyondSelectsRangeServesItsClients)
{
    const qn_testing::ScopedHighDescriptors high(1100);
    ASSERT_TRUE(high.reached());
    start({uni::IpAddressPair("127.0.0.1", "255.0.0.0")});
    auto approved = approvedClient();
    ASSERT_GE(approved->socket().getDescriptor(), 1100);
    ASSERT_GT(approved->send(40, {7}), 0);
    EXPECT_GT(approved->receive(5).result, 0) << "the approved client's request";
    TestClient pending(port);
    ASSERT_GT(pending.send(43, {}), 0);
    EXPECT_EQ(pending.receive(5).command, 43u | qorinet_api::kReplyBit) << "a pending connection's request";
}

// A connection that the wait set does not take would never be read: it is closed and told, never
// kept pending, and the next one is served.
TEST_F(QORINetBaseServerTest, AConnectionTheWaitSetRefusesIsClosedAndTold)
{
    qn_testing::CapturingLogBackend log;
    start({uni::IpAddressPair("127.0.0.1", "255.0.0.0")});
    server.accepts.losing = 1;
    TestClient refused(port);
    ASSERT_TRUE(refused.connected());
    EXPECT_TRUE(refused.closedByServer());
    EXPECT_TRUE(eventually([&] {
        return log.count("qnbsrv", "cannot wait on a control connection from 127.0.0.1; it is closed") == 1;
    }));
    EXPECT_EQ(server.opened, 0) << "never a pending connection";
    approvedClient();
    EXPECT_EQ(server.opened, 1);
}

TEST_F(QORINetBaseServerTest, SameConfigurationChangesNothingAndAnotherModeOnlyTheObserver)
{
    const uni::IpAddressPairVec addresses {uni::IpAddressPair("127.0.0.1", "255.0.0.0")};
    server.configureServer(addresses, QORINetPorts(port), 0);
    const int requests = interfaces->requests;
    TestClient early(port);
    ASSERT_TRUE(early.connected());

    server.configureServer(addresses, QORINetPorts(port), 0);
    EXPECT_EQ(interfaces->requests, requests);
    server.configureServer(addresses, QORINetPorts(port), 1);
    EXPECT_GT(interfaces->requests, requests);

    // The accept socket was left alone: the connection made before is still accepted.
    ASSERT_EQ(server.startServer(), 0);
    EXPECT_TRUE(eventually([&] { return server.opened == 1; }));
}

// Discovery asks for the served addresses on its own thread while the server's thread changes
// them: each answer is one of the configurations, read whole.
TEST_F(QORINetBaseServerTest, ServedAddressesAreReadWholeWhileTheThreadChangesThem)
{
    const uni::IpAddressPairVec one {uni::IpAddressPair("127.0.0.1", "255.0.0.0")};
    const uni::IpAddressPairVec two {uni::IpAddressPair("127.0.0.1", "255.0.0.0"),
                                     uni::IpAddressPair("127.0.0.2", "255.0.0.0")};
    start(one);
    std::atomic<bool> done {false};
    std::thread discovery([&] {
        while (!done) {
            const size_t served = server.getAddresses().size();
            EXPECT_TRUE(served == 1 || served == 2) << served;
            EXPECT_EQ(server.getPorts().getCtrlPort(), port);
        }
    });
    for (int round = 0; round < 40; ++round) {
        const uni::IpAddressPairVec& next = round % 2 == 0 ? two : one;
        server.configureServer(next, QORINetPorts(port), 0);
        if (!eventually([&] { return server.getAddresses().size() == next.size(); })) {
            ADD_FAILURE() << "configuration " << round << " was not taken";
            break;
        }
    }
    done = true;
    discovery.join();
}

// Two addresses on the loopback interface; the interface events come from the test.
class QORINetBaseServerAddressTest : public QORINetBaseServerTest {
protected:
    void SetUp() override
    {
        interfaces->addInterface("lo", 1, qn_testing::FakeNetIfProvider::kLoopback).addAddress(qn_testing::FakeNetIfProvider::ipv4("127.0.0.1", "255.0.0.0"));
        interfaces->addInterface("dummy0", 2, qn_testing::FakeNetIfProvider::kBroadcast)
            .addAddress(qn_testing::FakeNetIfProvider::ipv4("127.0.0.2", "255.0.0.0"));
        port = freeLoopbackPort();
        ASSERT_NE(port, 0);
        start({uni::IpAddressPair("127.0.0.1", "255.0.0.0"), uni::IpAddressPair("127.0.0.2", "255.0.0.0")}, 1);
    }

    void removeSecondInterface()
    {
        interfaces->removeAddress(2, "127.0.0.2");
        server.notifyInterfaceEvent(2, static_cast<int32_t>(uni::NetIfEvent::Delete));
        ASSERT_TRUE(eventually([&] { return server.addressRemovals == 1; }));
    }
};

TEST_F(QORINetBaseServerAddressTest, RemovingAnotherAddressKeepsTheClient)
{
    auto client = approvedClient("127.0.0.1");
    removeSecondInterface();
    ASSERT_GT(client->send(40, {1, 2, 3}), 0);
    const Frame echo = client->receive();
    ASSERT_GT(echo.result, 0);
    EXPECT_EQ(echo.payload, (std::vector<uint8_t> {1, 2, 3}));
    EXPECT_TRUE(server.closes().empty());
    EXPECT_FALSE(TestClient(port, "127.0.0.2").connected()) << "no listener on the removed address";
}

TEST_F(QORINetBaseServerAddressTest, RemovingTheClientsAddressClosesEveryConnectionWithTheNotice)
{
    auto client = approvedClient("127.0.0.2");
    TestClient pending(port, "127.0.0.1");
    ASSERT_TRUE(eventually([&] { return server.opened == 2; }));
    removeSecondInterface();
    for (TestClient* peer : {client.get(), &pending}) {
        const Frame notice = peer->receive();
        ASSERT_GT(notice.result, 0);
        EXPECT_EQ(notice.command, qorinet_api::kCloseNotice);
        EXPECT_TRUE(peer->closedByServer());
    }
    EXPECT_EQ(server.closes(), std::vector<int> {0});
}

} // namespace qorinet_base_server_test
