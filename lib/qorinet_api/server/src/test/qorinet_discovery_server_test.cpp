#include "qorinet_api/server/src/QORINetDiscoveryServer.h"

#include "qorinet_api/common/src/qorinet_scan_request.h"
#include "testing/capturing_log_backend.h"
#include "testing/scan_requester.h"
#include "uni/net/test/loopback.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace discovery_server_test {

using qorinet_api::QORINetDiscoveryServer;
using qorinet_api::QORINetPorts;

struct ProviderCall {
    int mode;
    std::string address;
};

struct Reply {
    uint32_t command = 0;
    std::string text;
    std::string source;
};

// A discovery server on free loopback ports with a provider that numbers its answers and
// has none for the strangers' addresses; the server counts the requests it reads.
class DiscoveryServer_Test : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The reply receiver takes an ephemeral port p; the node's control port becomes p - 2,
        // so replies without a port element land on it, and the scan socket binds p - 1.
        for (int attempt = 0; attempt < 20 && !started; ++attempt) {
            receiver = loopback::receiver(3000);
            const uint16_t replyPort = loopback::boundPort(receiver->getDescriptor());
            if (replyPort < 1026)
                continue;
            ctrlPort = replyPort - 2u;
            server.setIpConfig({uni::IpAddressPair("127.0.0.1", "255.0.0.0")}, QORINetPorts(ctrlPort));
            started = server.startServer() == 0;
        }
        ASSERT_TRUE(started);
    }

    std::string provide(int mode, const std::string& address)
    {
        std::lock_guard<std::mutex> lock(mutex);
        calls.push_back({mode, address});
        if (emptyNext.exchange(false) || strangers.count(address) != 0)
            return {};
        if (throwNext.exchange(false))
            throw std::runtime_error("node information unavailable");
        return answer + "#" + std::to_string(calls.size());
    }

    void request(const std::string& document, uint16_t command = qorinet_api::kDiscoveryRequest)
    {
        std::vector<uint8_t> buffer;
        const uint32_t length = qorinet_api::placeScanText(buffer, document);
        ASSERT_GT(qorinet_api::sendScanDatagram(framing, "127.0.0.1", static_cast<uint16_t>(ctrlPort + 1), buffer,
                                                command, length),
                  0);
    }

    static Reply receiveReply(uni::Socket& socket)
    {
        Reply reply;
        std::vector<uint8_t> buffer(65536);
        uint32_t length = 0;
        qorinet_api::QORINetBase framing;
        if (framing.receiveDatagramMessage(socket, buffer, reply.command, length, reply.source) > 0) {
            uint32_t textLength = 0;
            std::memcpy(&textLength, buffer.data() + 8, 4);
            reply.text.assign(reinterpret_cast<const char*>(buffer.data() + 12), textLength);
        }
        return reply;
    }

    static std::string requestFor(const std::string& address, const std::string& port = "")
    {
        return "<Cmd><NetBase><net-addr>" + address + "</net-addr>" + (port.empty() ? "" : "<port>" + port + "</port>")
             + "</NetBase></Cmd>";
    }

    size_t callCount()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return calls.size();
    }

    std::mutex mutex;
    std::vector<ProviderCall> calls;
    std::set<std::string> strangers;  // under mutex
    const std::string answer = "<Cmd><NetBase/></Cmd>";
    std::atomic<bool> emptyNext {false};
    std::atomic<bool> throwNext {false};
    qorinet_api::QORINetBase framing;
    // The reply limiter's clock: it stands still unless a test moves it.
    std::atomic<uint64_t> clockUs {1'000'000};
    // The node's networks, as its command server names them: 127.1.0.0/16 and the rest of the
    // loopback lie outside.
    const uni::IpAddressPairVec served {uni::IpAddressPair("127.0.0.1", "255.255.0.0")};
    qn_testing::ReadCountingServer<QORINetDiscoveryServer> server {
        [this](int mode, const std::string& address) { return provide(mode, address); },
        [this](const std::string& address) { return qorinet_api::inServedSubnet(served, address); },
        qorinet_api::ReplyRateLimiter({}, [this] { return clockUs.load(); })};
    std::unique_ptr<uni::UDPSocket> receiver;
    uint32_t ctrlPort = 0;
    bool started = false;
};

TEST_F(DiscoveryServer_Test, AnswersOnTheDefaultReplyPortWithTheDiscoveryForm)
{
    request(requestFor("127.0.0.1"));
    const Reply reply = receiveReply(*receiver);
    EXPECT_EQ(reply.command, qorinet_api::kDiscoveryReply);
    EXPECT_EQ(reply.text, answer + "#1");
    std::lock_guard<std::mutex> lock(mutex);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].mode, 2);
    EXPECT_EQ(calls[0].address, "127.0.0.1");
}

TEST_F(DiscoveryServer_Test, AnswersOnTheNamedPortOfTheSenderWhateverNetAddrSays)
{
    auto other = loopback::receiver(3000);
    const auto otherPort = std::to_string(loopback::boundPort(other->getDescriptor()));
    request(requestFor("10.77.0.9", otherPort));
    const Reply reply = receiveReply(*other);
    EXPECT_EQ(reply.command, qorinet_api::kDiscoveryReply);
    EXPECT_EQ(reply.text, answer + "#1");
    std::lock_guard<std::mutex> lock(mutex);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].address, "127.0.0.1");  // the sender, not the named third host
}

TEST_F(DiscoveryServer_Test, UnanswerableRequestsAreDroppedAndServingGoesOn)
{
    // Each bad request is followed by a good one: the first reply that arrives must be the
    // good one's, numbered by the provider calls made so far.
    struct Case {
        const char* name;
        std::string document;
        uint16_t command;
        bool reachesProvider;
    };
    const std::vector<Case> cases = {
        {"reply command", requestFor("127.0.0.1"), qorinet_api::kDiscoveryReply, false},
        {"request with the reply bit", requestFor("127.0.0.1"), 0x4002, false},
        {"no net-addr", "<Cmd><NetBase><port>1</port></NetBase></Cmd>", qorinet_api::kDiscoveryRequest, false},
        {"not XML", "<Cmd", qorinet_api::kDiscoveryRequest, false},
        {"port above 65535", requestFor("127.0.0.1", "70000"), qorinet_api::kDiscoveryRequest, false},
        {"port not a number", requestFor("127.0.0.1", "x1"), qorinet_api::kDiscoveryRequest, false},
    };
    size_t expectedCalls = 0;
    for (const Case& c : cases) {
        request(c.document, c.command);
        request(requestFor("127.0.0.1"));
        expectedCalls += c.reachesProvider ? 2 : 1;
        EXPECT_EQ(receiveReply(*receiver).text, answer + "#" + std::to_string(expectedCalls)) << c.name;
    }

    // A length word beyond the payload, a broken digest.
    std::vector<uint8_t> buffer;
    uint32_t length = qorinet_api::placeScanText(buffer, requestFor("127.0.0.1"));
    uint32_t tooLong = length;
    std::memcpy(buffer.data() + 8, &tooLong, 4);
    uni::UDPSocket sender(uni::SocketFlag::Sender, uni::kFamilyIpv4);
    sender.setPeerAddress("127.0.0.1", static_cast<uint16_t>(ctrlPort + 1));
    ASSERT_EQ(sender.open(), 0);
    ASSERT_GT(framing.sendMessage(sender, buffer.data(), qorinet_api::kDiscoveryRequest, length), 0);
    length = qorinet_api::placeScanText(buffer, requestFor("127.0.0.1"));
    framing.sealMessage(buffer.data(), qorinet_api::kDiscoveryRequest, length);
    buffer[12] ^= 0x01;
    ASSERT_GT(sender.send(buffer.data(), length + 40), 0);
    request(requestFor("127.0.0.1"));
    EXPECT_EQ(receiveReply(*receiver).text, answer + "#" + std::to_string(expectedCalls + 1));

    // The provider has nothing to say, or fails.
    emptyNext = true;
    request(requestFor("127.0.0.1"));
    throwNext = true;
    request(requestFor("127.0.0.1"));
    request(requestFor("127.0.0.1"));
    EXPECT_EQ(receiveReply(*receiver).text, answer + "#" + std::to_string(expectedCalls + 4));
    EXPECT_TRUE(server.isRunning());
}

TEST_F(DiscoveryServer_Test, NewPortsMoveTheReplyPortButNotTheBoundPort)
{
    auto moved = loopback::receiver(3000);
    const uint32_t newCtrl = loopback::boundPort(moved->getDescriptor()) - 2u;
    server.setIpConfig({uni::IpAddressPair("127.0.0.1", "255.0.0.0")}, QORINetPorts(newCtrl));
    // The pass that answers this request also takes the configuration posted before it.
    request(requestFor("127.0.0.1", std::to_string(loopback::boundPort(receiver->getDescriptor()))));
    EXPECT_EQ(receiveReply(*receiver).text, answer + "#1");
    // Still bound to the old port: the request goes there and the answer to the new ctrl + 2.
    request(requestFor("127.0.0.1"));
    EXPECT_EQ(receiveReply(*moved).text, answer + "#2");
}

TEST_F(DiscoveryServer_Test, StartIsIdempotentAndStopReleasesTheSocket)
{
    EXPECT_EQ(server.startServer(), 0);
    EXPECT_TRUE(server.isRunning());
    server.stopServer();
    EXPECT_FALSE(server.isRunning());

    // The port is free again: another socket can take it without address reuse.
    uni::UDPSocket squatter(uni::SocketFlag::Receiver, uni::kFamilyIpv4);
    squatter.setLocalAddress("0.0.0.0", static_cast<uint16_t>(ctrlPort + 1));
    ASSERT_EQ(squatter.open(), 0);
    qn_testing::CapturingLogBackend log;
    testing::internal::CaptureStderr();
    EXPECT_EQ(server.startServer(), -16);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(server.isRunning());
    // Told the operator with the port and the reason.
    const std::string told =
        "cannot listen on 0.0.0.0:" + std::to_string(ctrlPort + 1) + " (UDP, discovery): Address already in use";
    EXPECT_EQ(log.count("qndisc", told), 1u);
    EXPECT_NE(err.find(told + "\n"), std::string::npos) << err;

    squatter.close();
    EXPECT_EQ(server.startServer(), 0);
    request(requestFor("127.0.0.1"));
    EXPECT_EQ(receiveReply(*receiver).text, answer + "#1");
}

// A requester on a loopback address of its own, asking for the reply on its own port.
class Requester : public qn_testing::ScanRequester {
public:
    Requester(const std::string& address, uint32_t ctrlPort)
        : ScanRequester(address, static_cast<uint16_t>(ctrlPort + 1), qorinet_api::kDiscoveryRequest)
    {
    }
};

// Requests with a forged source would aim every reply at the forged host: one source gets its
// burst and then its rate, while another is answered at once.
TEST_F(DiscoveryServer_Test, FloodFromOneSourceIsAnsweredAtItsRate)
{
    Requester flooding("127.0.0.1", ctrlPort);
    Requester other("127.0.0.2", ctrlPort);
    ASSERT_TRUE(flooding.opened);
    ASSERT_TRUE(other.opened);
    flooding.ask(30);
    other.ask(1);
    // The scan socket is read in order: when the other's reply is here, the flood was handled.
    EXPECT_EQ(receiveReply(other.socket).command, qorinet_api::kDiscoveryReply);
    EXPECT_EQ(callCount(), 21u);
    for (int i = 0; i < 20; ++i)
        ASSERT_EQ(receiveReply(flooding.socket).command, qorinet_api::kDiscoveryReply) << i;

    clockUs += 50'000;  // one reply more
    flooding.ask(3);
    other.ask(1);
    EXPECT_EQ(receiveReply(flooding.socket).text, answer + "#22");
    EXPECT_EQ(receiveReply(other.socket).text, answer + "#23");
}

// Forged requests from ever new sources: those the limiter refuses are not even read, and a
// tool that found the node before is answered beside them.
TEST_F(DiscoveryServer_Test, RequestsTheLimiterRefusesAreNotRead)
{
    Requester tool("127.0.0.2", ctrlPort);
    ASSERT_TRUE(tool.opened);
    tool.ask(1);
    ASSERT_EQ(receiveReply(tool.socket).command, qorinet_api::kDiscoveryReply);

    std::vector<std::unique_ptr<Requester>> forged;
    for (int host = 1; host <= 6; ++host) {
        forged.push_back(std::make_unique<Requester>("127.0.1." + std::to_string(host), ctrlPort));
        ASSERT_TRUE(forged.back()->opened);
        forged.back()->ask(20);
    }
    // The limiter refuses many of them (how many is its own tests' business): only those it
    // answers are read.
    tool.ask(1);
    EXPECT_EQ(receiveReply(tool.socket).command, qorinet_api::kDiscoveryReply);
    int forgedAnswered = 0;
    for (const auto& one : forged)
        forgedAnswered += one->takeArrived();
    EXPECT_GT(forgedAnswered, 0);
    EXPECT_LT(forgedAnswered, 6 * 20);
    EXPECT_EQ(server.read.load(), 1 + forgedAnswered + 1);
    EXPECT_EQ(callCount(), static_cast<size_t>(server.read.load()));
}

// The provider has no answer for some sources in the node's networks (none while the node is
// not initialised, say): such requests are read, answered by nothing, and spend nothing of what
// the others may get.
TEST_F(DiscoveryServer_Test, UnansweredRequestsSpendNothing)
{
    std::vector<std::unique_ptr<Requester>> unanswered;
    for (int host = 1; host <= 6; ++host) {
        const std::string address = "127.0.2." + std::to_string(host);
        {
            std::lock_guard<std::mutex> lock(mutex);
            strangers.insert(address);
        }
        unanswered.push_back(std::make_unique<Requester>(address, ctrlPort));
        ASSERT_TRUE(unanswered.back()->opened);
        unanswered.back()->ask(20);
    }
    Requester asker("127.0.0.3", ctrlPort);
    ASSERT_TRUE(asker.opened);
    asker.ask(20);
    for (int i = 0; i < 20; ++i)
        ASSERT_EQ(receiveReply(asker.socket).command, qorinet_api::kDiscoveryReply) << i;
    EXPECT_EQ(server.read.load(), 6 * 20 + 20);
}

// Requests from outside the node's networks are never answered: they are not read at all, and
// spend nothing, whatever they hold.
TEST_F(DiscoveryServer_Test, RequestsFromOutsideTheNodesNetworksAreNotRead)
{
    std::vector<std::unique_ptr<Requester>> outsiders;
    for (int host = 1; host <= 6; ++host) {
        outsiders.push_back(std::make_unique<Requester>("127.1.0." + std::to_string(host), ctrlPort));
        ASSERT_TRUE(outsiders.back()->opened);
        outsiders.back()->ask(10);
        outsiders.back()->askWith("<Cmd", 2);
    }
    Requester asker("127.0.0.3", ctrlPort);
    ASSERT_TRUE(asker.opened);
    asker.ask(20);
    for (int i = 0; i < 20; ++i)
        ASSERT_EQ(receiveReply(asker.socket).command, qorinet_api::kDiscoveryReply) << i;
    EXPECT_EQ(server.read.load(), 20);
    EXPECT_EQ(callCount(), 20u);
    for (const auto& outsider : outsiders)
        EXPECT_EQ(outsider->takeArrived(), 0);
}

TEST(DiscoveryServer_Idle, BufferSizeAndNoThreadBeforeStart)
{
    QORINetDiscoveryServer server([](int, const std::string&) { return std::string("x"); },
                                  [](const std::string&) { return true; });
    EXPECT_EQ(server.getBufferSize(), 8192u);
    EXPECT_FALSE(server.isRunning());
    server.setIpConfig({}, QORINetPorts(40000));
    server.stopServer();
}

// Configurations arrive from other threads while the server answers.
TEST_F(DiscoveryServer_Test, ConfigurationsRaceRequests)
{
    std::thread configurer([this] {
        for (int i = 0; i < 200; ++i)
            server.setIpConfig({uni::IpAddressPair("127.0.0." + std::to_string(i % 5 + 1), "255.0.0.0")},
                               QORINetPorts(ctrlPort));
    });
    for (int i = 0; i < 20; ++i)
        request(requestFor("127.0.0.1"));
    configurer.join();
    int answered = 0;
    for (int i = 0; i < 20; ++i)
        answered += receiveReply(*receiver).command == qorinet_api::kDiscoveryReply ? 1 : 0;
    EXPECT_EQ(answered, 20);
}

} // namespace discovery_server_test
