#include "qorinet_api/log/src/qorinet_log_server.h"

#include "qorinet_api/common/src/qorinet_scan_request.h"
#include "testing/capturing_log_backend.h"
#include "testing/free_port_block.h"
#include "testing/scan_requester.h"
#include "testing/starved_accept.h"
#include "uni/channel_logger.h"
#include "uni/gcc12_false_positive.h"
#include "uni/log/log_core.h"
#include "uni/log/log_forwarding.h"
#include "uni/log/log_record.h"
#include "uni/net/test/loopback.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace log_server_test {

using qorinet_api::QORINetLogServer;
using qorinet_api::QORINetPorts;

// Each server here gets this fixed time as its clock, so a record arrives as kStampText followed
// by its text and can be compared exactly.
const uni::DateTime kStamp {2024, 3, 5, 14, 3, 7, 123456000};
const std::string kStampText = "2024-Mar-05 14:03:07.123456: ";

// One message as the client saw it. The tests take a result of 0 as a connection closed by the
// server; records are parsed only when the result is positive.
struct Message {
    int32_t result = 0;
    uint32_t command = 0;
    std::vector<std::string> records;
};

// A log client: reads batches and notices.
class LogClient {
public:
    // The outcome of the connect is kept in connected and not asserted here, because some tests
    // expect a refusal. The receive timeout turns a message that never comes into a failed read
    // instead of a hanging test.
    explicit LogClient(const std::string& address, uint16_t port, uint32_t receiveTimeoutMs = 3000)
    {
        socket.setPeerAddress(address, port);
        socket.setReceiveTimeout(receiveTimeoutMs);
        connected = socket.connect() == 0;
    }

    Message read()
    {
        Message message;
        std::vector<uint8_t> payload;
        uint32_t length = 0;
        message.result = framing.receiveStreamMessage(socket, payload, message.command, length,
                                                      qorinet_api::ReceiveLimits::commandConnection());
        // A batch is a run of records, each a 4-byte size in host byte order followed by that many
        // bytes of text without a terminator. A stamped "abc" has 29 + 3 = 32 bytes, so the next
        // size starts at offset 36. Sizes can fall on unaligned offsets, hence the memcpy. A tail
        // shorter than 4 bytes ends the loop.
        for (uint32_t at = 0; message.result > 0 && at + 4 <= length;) {
            uint32_t size = 0;
            std::memcpy(&size, payload.data() + at, 4);
            message.records.emplace_back(reinterpret_cast<const char*>(payload.data() + at + 4), size);
            at += 4 + size;
        }
        return message;
    }

    // Reads batches until count records have come.
    std::vector<std::string> readRecords(size_t count)
    {
        // Whole batches are appended, so more than count records can come back. Fewer come back
        // when the connection ends, a read times out or another command arrives, so callers check
        // the size or compare the whole vector.
        std::vector<std::string> records;
        while (records.size() < count) {
            const Message message = read();
            if (message.result <= 0 || message.command != qorinet_api::kLogBatch)
                break;
            records.insert(records.end(), message.records.begin(), message.records.end());
        }
        return records;
    }

    // Reads batches until one holds the record; false when the connection ends first.
    bool waitForRecord(const std::string& record)
    {
        // Records before the wanted one are skipped, since a new client may get older history
        // first. Those behind it in the same batch are dropped and cannot be waited for
        // afterwards.
        for (Message message = read(); message.result > 0 && message.command == qorinet_api::kLogBatch;
             message = read()) {
            for (const std::string& text : message.records) {
                if (text == record)
                    return true;
            }
        }
        return false;
    }

    // The command of the first message that is not a batch.
    uint32_t readPastBatches()
    {
        // A failed read ends the loop as well, so a connection that just breaks off does not hang
        // the caller.
        Message message = read();
        while (message.result > 0 && message.command == qorinet_api::kLogBatch)
            message = read();
        return message.command;
    }

    void sendCloseNotice()
    {
        uint8_t notice[40] {};
        framing.sendMessage(socket, notice, qorinet_api::kCloseNotice, 0);
    }

    uni::TCPSocket socket {0x30, uni::kFamilyIpv4};
    qorinet_api::QORINetBase framing;
    bool connected = false;
};

// Sends the server's accept calls through accepts, where a test sets how many are to fail and
// reads how many have failed.
class StarvedLogServer : public QORINetLogServer {
public:
    StarvedLogServer() : QORINetLogServer([] { return kStamp; }, ClientLimits {}) {}
    // The server thread calls acceptInto, which uses accepts. Both belong to this class and are
    // gone by the time the base destructor runs, so the thread has to be stopped here.
    ~StarvedLogServer() override { stopServer(); }

    qn_testing::StarvedAccept accepts;

protected:
    int acceptInto(uni::TCPSocket& socket, const uni::TCPSocket& listener) override { return accepts(socket, listener); }
};

// Settling asks discovery again and again: not what these tests count.
qorinet_api::ReplyRateLimiter unboundedReplies()
{
    // The clock stands still at 0, so nothing is regained with time. The million allowed per
    // source and in all has to last for the whole test, which it does by far.
    qorinet_api::ReplyRateLimiter::Limits limits;
    limits.perSource = {1'000'000, 1'000'000};
    limits.total = {1'000'000, 1'000'000};
    return qorinet_api::ReplyRateLimiter(limits, [] { return uint64_t {0}; });
}

class LogServer_Test : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Ports of this process's own block: a port probed from the ephemeral range and let go
        // can be taken by another process's connection before the server binds it.
        const uint16_t base = qn_testing::freePortBlock(4);
        // The block of four covers base for control, base + 1 for the log and base + 3 for
        // discovery.
        ASSERT_NE(base, 0);
        ctrlPort = base;  // log discovery listens on ctrlPort + 3
        logPort = static_cast<uint16_t>(base + 1);
        replies = loopback::receiver(1000);
        // The port is read back from the bound socket because a discovery request has to name the
        // port its answer goes to.
        replyPort = loopback::boundPort(replies->getDescriptor());
    }

    void startServer(QORINetLogServer& server, const uni::IpAddressPairVec& addresses = {loopbackPair()})
    {
        // Setting the configuration is what starts the server thread; there is no separate start
        // call. The helper returns void because gtest's ASSERT macros leave a function without a
        // value.
        server.setIpConfig(addresses, ports());
        ASSERT_TRUE(server.isRunning());
    }

    // The data port, ctrlPort + 10, lies outside the reserved block. The tests only look for its
    // number in the discovery reply and never connect to it.
    QORINetPorts ports() const { return QORINetPorts(ctrlPort, ctrlPort + 10, logPort); }
    static uni::IpAddressPair loopbackPair() { return uni::IpAddressPair("127.0.0.1", "255.0.0.0"); }

    void scanRequest(const std::string& document)
    {
        std::vector<uint8_t> buffer;
        const uint32_t length = qorinet_api::placeScanText(buffer, document);
        qorinet_api::QORINetBase framing;
        ASSERT_GT(qorinet_api::sendScanDatagram(framing, "127.0.0.1", static_cast<uint16_t>(ctrlPort + 3), buffer,
                                                qorinet_api::kLogDiscoveryRequest, length),
                  0);
    }

    // An empty mask or port leaves its element out altogether, which is how a request without a
    // netmask is made. The port is passed as text so that values such as "65536" or "port" can be
    // sent too.
    std::string requestFor(const std::string& address, const std::string& mask, const std::string& port) const
    {
        std::string netBase = "<net-addr>" + address + "</net-addr>";
        if (!mask.empty())
            netBase += "<net-mask>" + mask + "</net-mask>";
        if (!port.empty())
            netBase += "<port>" + port + "</port>";
        return "<Cmd><NetBase>" + netBase + "</NetBase></Cmd>";
    }

    std::string goodRequest() const { return requestFor("127.0.0.1", "255.0.0.0", std::to_string(replyPort)); }

    // The reply document, or an empty text when none came.
    std::string receiveReply()
    {
        std::vector<uint8_t> buffer(65536);
        uint32_t command = 0;
        uint32_t length = 0;
        std::string source;
        qorinet_api::QORINetBase framing;
        // A datagram with another command counts as no reply, just like a timeout, so callers only
        // have to test for an empty text.
        if (framing.receiveDatagramMessage(*replies, buffer, command, length, source) <= 0
            || command != qorinet_api::kLogDiscoveryReply)
            return {};
        uint32_t textLength = 0;
        // The text does not start right behind the framing: its 4-byte length stands at offset 8
        // and the text itself at 12. The length is needed because the text is taken by count, not
        // up to a terminator.
        std::memcpy(&textLength, buffer.data() + 8, 4);
        return std::string(reinterpret_cast<const char*>(buffer.data() + 12), textLength);
    }

    // Once this returns, the server thread has finished a whole pass begun after the call:
    // records queued before it are in the history or sent, ready sockets were served.
    // A request sent while the scan socket is being rebuilt is lost: it is asked again.
    void settle()
    {
        // Two answers are needed, one after the other. The first may come from a pass that was
        // already under way at the call; the second request is sent only after that answer, so it
        // is served later. A lost request uses up one of the 20 attempts but does not count as
        // answered. Each call spends at least two replies, which matters for servers built without
        // unboundedReplies().
        for (int answered = 0, attempt = 0; answered < 2; ++attempt) {
            ASSERT_LT(attempt, 20) << "the log server does not answer";
            scanRequest(goodRequest());
            if (!receiveReply().empty())
                ++answered;
        }
    }

    uint32_t ctrlPort = 0;
    uint16_t logPort = 0;
    uint16_t replyPort = 0;
    std::unique_ptr<uni::UDPSocket> replies;
    // Built with unbounded replies so that a test may settle as often as it likes. Being declared
    // last, it is destroyed before the reply socket and the other members.
    QORINetLogServer server {[] { return kStamp; }, QORINetLogServer::ClientLimits {}, unboundedReplies()};
};

TEST_F(LogServer_Test, LateClientGetsTheLastThousandThenLiveRecords)
{
    server.addLogRecord("dropped: the thread does not run yet");
    startServer(server);
    for (int i = 0; i < 1500; ++i) {
        QN_GCC12_FALSE_POSITIVE("-Wrestrict") // a literal prepended cannot overlap the new string
        server.addLogRecord("r" + std::to_string(i));
        QN_GCC12_FALSE_POSITIVE_END
    }
    // All 1500 records must be in the history before the client connects. Otherwise some would
    // arrive as live batches and the first message would not hold exactly r500 to r1499.
    settle();

    LogClient client("127.0.0.1", logPort);
    ASSERT_TRUE(client.connected);
    const Message history = client.read();
    EXPECT_EQ(history.command, qorinet_api::kLogBatch);
    ASSERT_EQ(history.records.size(), 1000u);
    EXPECT_EQ(history.records.front(), kStampText + "r500");
    EXPECT_EQ(history.records.back(), kStampText + "r1499");

    server.addLogRecord("abc");
    const Message live = client.read();
    ASSERT_EQ(live.records.size(), 1u);
    EXPECT_EQ(live.records[0], "2024-Mar-05 14:03:07.123456: abc");
    EXPECT_TRUE(server.isClientConnected());
}

TEST_F(LogServer_Test, SecondClientIsTurnedAwayAndTheFirstKeepsReceiving)
{
    startServer(server);
    LogClient first("127.0.0.1", logPort);
    ASSERT_TRUE(first.connected);
    // Makes sure the first connection has been accepted and holds the place before the second one
    // asks for it.
    settle();
    LogClient second("127.0.0.1", logPort);
    // This holds even for a client about to be turned away: the kernel completes the handshake
    // before the server accepts. The refusal shows only in the read that follows.
    ASSERT_TRUE(second.connected);
    EXPECT_EQ(second.read().result, 0);  // closed at once, nothing sent

    server.addLogRecord("still here");
    EXPECT_EQ(first.readRecords(1), std::vector<std::string>({kStampText + "still here"}));
}

// The command server's answer: a set of approved addresses.
class ApprovedAddresses : public qorinet_api::IfApprovedClients {
public:
    void set(std::set<std::string> addresses)
    {
        std::lock_guard<std::mutex> lock(lock_);
        addresses_ = std::move(addresses);
    }
    bool isApprovedClient(const std::string& address) const override
    {
        std::lock_guard<std::mutex> lock(lock_);
        return addresses_.count(address) != 0;
    }

private:
    // The test thread changes the set while the running server may be asking for it.
    mutable std::mutex lock_;
    std::set<std::string> addresses_;
};

// A connection from another loopback address that never sends and reads only when asked.
class SilentConnection {
public:
    SilentConnection(const char* from, uint16_t port) : fd_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0))
    {
        const timeval timeout {3, 0};
        ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        // The port stays 0, so the kernel picks a free source port at bind.
        sockaddr_in local {};
        local.sin_family = AF_INET;
        local.sin_addr.s_addr = ::inet_addr(from);
        sockaddr_in peer {};
        peer.sin_family = AF_INET;
        peer.sin_port = htons(port);
        peer.sin_addr.s_addr = ::inet_addr("127.0.0.1");
        connected = ::bind(fd_, reinterpret_cast<sockaddr*>(&local), sizeof local) == 0
                 && ::connect(fd_, reinterpret_cast<sockaddr*>(&peer), sizeof peer) == 0;
    }
    ~SilentConnection() { ::close(fd_); }
    SilentConnection(const SilentConnection&) = delete;
    SilentConnection& operator=(const SilentConnection&) = delete;

    // Reads until the server closes the connection (true) or nothing comes for 3 s (false).
    bool closedByServer()
    {
        // recv gives 0 only for an orderly close; a timeout and a reset both give -1 and so return
        // false. As this side never sends, the server has no unread bytes that would turn its
        // close into a reset.
        char bytes[4096];
        ssize_t got = 0;
        while ((got = ::recv(fd_, bytes, sizeof bytes, 0)) > 0) {
        }
        return got == 0;
    }

    bool connected = false;

private:
    int fd_;
};

// A silent connection holds the one client place; the approved command client's address takes
// it, any other connection is turned away.
TEST_F(LogServer_Test, ApprovedClientTakesThePlaceFromAnotherConnection)
{
    struct Case {
        const char* name;
        std::set<std::string> approved;
        bool replaced;
    };
    const std::vector<Case> cases = {
        {"newcomer approved", {"127.0.0.1"}, true},
        {"nobody approved", {}, false},
        {"holder approved too", {"127.0.0.1", "127.0.0.2"}, false},
        {"only the holder approved", {"127.0.0.2"}, false},
    };
    ApprovedAddresses approved;
    server.setApprovedClients(&approved);
    startServer(server);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before either connection is made, so that the server judges both by this row's
        // addresses.
        approved.set(c.approved);
        auto holder = std::make_unique<SilentConnection>("127.0.0.2", logPort);
        ASSERT_TRUE(holder->connected);
        settle();
        ASSERT_TRUE(server.isClientConnected());

        LogClient newcomer("127.0.0.1", logPort);
        ASSERT_TRUE(newcomer.connected);
        const std::string record = std::string("after ") + c.name;
        if (c.replaced) {
            EXPECT_TRUE(holder->closedByServer());
            server.addLogRecord(record);
            // The record may reach the newcomer live or as part of its history, depending on when
            // the server took the connection. Both are fine here.
            EXPECT_TRUE(newcomer.waitForRecord(kStampText + record));
        } else {
            EXPECT_EQ(newcomer.read().result, 0);  // closed at once, nothing sent
            settle();
            EXPECT_TRUE(server.isClientConnected());  // the holder's
        }
        // Both ends are closed and the server is given time to notice, because the next row needs
        // an empty place for its holder.
        holder.reset();
        newcomer.socket.close();
        settle();
        ASSERT_FALSE(server.isClientConnected());
    }
    // The approved addresses are local to this test and are destroyed before the fixture's server,
    // so the server must let go of the pointer first.
    server.setApprovedClients(nullptr);
}

// Out of descriptors, the log port cannot take its next connection: the server does not take
// it again and again, answers discovery meanwhile, and takes it once descriptors are back.
TEST_F(LogServer_Test, ConnectionBeyondTheDescriptorLimitWaitsWithoutHoldingTheServer)
{
    // Declared before the server so that it is destroyed after it and still captures what the
    // server logs while stopping.
    qn_testing::CapturingLogBackend log;
    StarvedLogServer starved;
    // Set before the start so that the very first accept already fails.
    starved.accepts.failing = 1'000'000;
    startServer(starved);
    LogClient client("127.0.0.1", logPort);
    ASSERT_TRUE(client.connected);
    // Waits at most 5 seconds, 500 times 10 ms, for the server to try the waiting connection.
    for (int i = 0; i < 500 && starved.accepts.failed == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_GT(starved.accepts.failed, 0);
    // Passes only if discovery is answered while the connection is still waiting.
    settle();
    // A server that tried again at once would fail far more than 10 times in these 300 ms, as the
    // waiting connection keeps the listener ready.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_LE(starved.accepts.failed, 10) << "the accept is tried again after a pause, not at once";
    EXPECT_EQ(log.count("qnlog", "cannot accept a log connection: Too many open files; connections are accepted "
                                 "again after a pause"),
              1u);
    EXPECT_FALSE(starved.isClientConnected());

    // Nothing tells the server that descriptors are back. It has to find out on its own retry,
    // hence another wait of up to 5 seconds.
    starved.accepts.failing = 0;
    for (int i = 0; i < 500 && !starved.isClientConnected(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    starved.addLogRecord("accepted at last");
    EXPECT_EQ(client.readRecords(1), std::vector<std::string>({kStampText + "accepted at last"}));
}

TEST_F(LogServer_Test, ClientCloseNoticeEndsTheConnectionWithoutAnswer)
{
    startServer(server);
    LogClient client("127.0.0.1", logPort);
    ASSERT_TRUE(client.connected);
    settle();
    ASSERT_TRUE(server.isClientConnected());
    client.sendCloseNotice();
    // A result of 0 means that the server closed without sending a close notice of its own, which
    // would have been read first.
    EXPECT_EQ(client.read().result, 0);
    settle();
    EXPECT_FALSE(server.isClientConnected());

    // The place is free again.
    server.addLogRecord("kept");
    // With no client connected the record can only go to the history. It has to be there before
    // the next client connects and reads it back.
    settle();
    LogClient next("127.0.0.1", logPort);
    ASSERT_TRUE(next.connected);
    EXPECT_EQ(next.readRecords(1), std::vector<std::string>({kStampText + "kept"}));
}

TEST_F(LogServer_Test, GarbageFromTheClientClosesItsConnection)
{
    startServer(server);
    LogClient client("127.0.0.1", logPort);
    ASSERT_TRUE(client.connected);
    settle();
    // A header that announces more than a client message may hold.
    const uint8_t header[8] = {0, 0, 9, 0, 0xFF, 0xFF, 0xFF, 0x7F};
    // Nothing follows the header, so the close has to come from the announced length alone. A
    // server that waited for the payload would leave the read below to time out.
    ASSERT_EQ(client.socket.send(header, sizeof header), 8);
    EXPECT_EQ(client.read().result, 0);
    settle();
    EXPECT_FALSE(server.isClientConnected());
}

TEST_F(LogServer_Test, ConfigurationChangesCloseTheClientOnlyWhenTheyChangeSomething)
{
    startServer(server);
    LogClient client("127.0.0.1", logPort);
    ASSERT_TRUE(client.connected);
    settle();

    server.setIpConfig({loopbackPair()}, ports());
    server.addLogRecord("same configuration");
    // Arriving on the same connection, the record shows that setting an equal configuration again
    // did not rebuild the sockets.
    EXPECT_TRUE(client.waitForRecord(kStampText + "same configuration"));

    const uni::IpAddressPair second("127.0.0.2", "255.0.0.0");
    server.setIpConfig({loopbackPair(), second}, ports());
    EXPECT_EQ(client.read().command, qorinet_api::kCloseNotice);
    // Closing from this side lets the server finish the connection without waiting out its drain
    // time.
    client.socket.close();
    settle();
    EXPECT_FALSE(server.isClientConnected());

    // The rebuilt sockets listen on both addresses.
    LogClient onSecond("127.0.0.2", logPort);
    ASSERT_TRUE(onSecond.connected);
    server.addLogRecord("on the second address");
    EXPECT_TRUE(onSecond.waitForRecord(kStampText + "on the second address"));
}

TEST_F(LogServer_Test, RemovingTheClientsAddressClosesItAndOthersDoNot)
{
    const uni::IpAddressPair second("127.0.0.2", "255.0.0.0");
    startServer(server, {loopbackPair(), second});
    LogClient client("127.0.0.2", logPort);
    ASSERT_TRUE(client.connected);
    settle();

    // The list names the addresses that remain, not the ones that go.
    server.addressesRemoved({second});  // 127.0.0.1 goes, the client's address stays
    settle();
    server.addLogRecord("after removing the other address");
    EXPECT_TRUE(client.waitForRecord(kStampText + "after removing the other address"));
    LogClient refused("127.0.0.1", logPort, 500);
    EXPECT_FALSE(refused.connected);

    // The kept connection is still watched: its close notice is read.
    client.sendCloseNotice();
    EXPECT_EQ(client.read().result, 0);
    settle();
    EXPECT_FALSE(server.isClientConnected());

    LogClient again("127.0.0.2", logPort);
    ASSERT_TRUE(again.connected);
    settle();
    server.addressesAdded({loopbackPair()});
    server.addressesRemoved({loopbackPair()});
    // The record added earlier is in the history and comes to this client first, so the batches
    // have to be read past to reach the notice.
    EXPECT_EQ(again.readPastBatches(), qorinet_api::kCloseNotice);
    LogClient onFirst("127.0.0.1", logPort);
    EXPECT_TRUE(onFirst.connected);
}

TEST_F(LogServer_Test, StopSendsTheCloseNotice)
{
    startServer(server);
    LogClient client("127.0.0.1", logPort);
    ASSERT_TRUE(client.connected);
    settle();
    // The stop waits for the client after sending its notice, so it runs on its own thread while
    // this one reads the notice and closes.
    std::thread stopper([this] { server.stopServer(); });
    EXPECT_EQ(client.read().command, qorinet_api::kCloseNotice);
    client.socket.close();
    stopper.join();
    EXPECT_FALSE(server.isRunning());
}

TEST_F(LogServer_Test, DrainAfterTheCloseNoticeIsBounded)
{
    QORINetLogServer::ClientLimits limits;
    // Only the drain time is shortened; the other limits keep their defaults. If the drain had no
    // bound, the test would hang in stopServer() below.
    limits.drainTimeoutMs = 200;
    QORINetLogServer bounded([] { return kStamp; }, limits);
    startServer(bounded);
    LogClient client("127.0.0.1", logPort);
    ASSERT_TRUE(client.connected);
    settle();
    // The client keeps sending and never closes: the stop still ends.
    std::atomic<bool> stopped {false};
    std::thread chatter([&] {
        const uint8_t byte = 0;
        // Ends on the flag or on the first failed send, whichever comes first, since the server
        // may have closed the connection already.
        while (!stopped && client.socket.send(&byte, 1) == 1)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    });
    bounded.stopServer();
    stopped = true;
    chatter.join();
    EXPECT_FALSE(bounded.isRunning());
}

TEST_F(LogServer_Test, LogDiscoveryDescribesTheServiceToTheSender)
{
    server.setVersionText("7.1.2");
    startServer(server);
    // net-addr names a third host: the answer still goes to the sender.
    scanRequest(requestFor("127.0.0.9", "255.0.0.0", std::to_string(replyPort)));
    const std::string reply = receiveReply();
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string(reply.c_str())) << reply;
    const pugi::xml_node netBase = document.child("Cmd").child("NetBase");
    EXPECT_STREQ(netBase.child_value("cmd-version"), "514");
    EXPECT_STREQ(netBase.child_value("sw-version"), "7.1.2");
    // The reply's net-addr is the server's own interface. The address named in the request comes
    // back as client-addr, so the two must not be mixed up.
    EXPECT_STREQ(netBase.child_value("net-addr"), "127.0.0.1");
    EXPECT_STREQ(netBase.child_value("net-mask"), "255.0.0.0");
    EXPECT_EQ(netBase.child_value("ctrl_port"), std::to_string(ctrlPort));
    EXPECT_EQ(netBase.child_value("data_port"), std::to_string(ctrlPort + 10));
    EXPECT_STREQ(netBase.child_value("mode"), "0");
    EXPECT_STREQ(netBase.child_value("client-addr"), "127.0.0.9");
    // pugixml gives a null node for a missing child, and that node tests as false: the element has
    // to be absent, not just empty.
    EXPECT_FALSE(netBase.child("hw-addr"));
    EXPECT_EQ(document.child("Cmd").child("Log").child_value("log_port"), std::to_string(logPort));
    EXPECT_EQ(reply.find('\n'), std::string::npos);
}

TEST_F(LogServer_Test, LogDiscoveryIgnoresWhatItCannotAnswer)
{
    startServer(server);
    const std::string port = std::to_string(replyPort);
    const std::vector<std::string> unanswered = {
        requestFor("127.0.0.1", "", port),                    // no netmask
        requestFor("10.1.2.3", "255.255.255.0", port),        // no interface in that network
        requestFor("127.0.0.1", "255.0.0.0", "65536"),        // no such port
        requestFor("127.0.0.1", "255.0.0.0", "port"),
        "<Cmd><NetBase><net-mask>255.0.0.0</net-mask></NetBase></Cmd>",
    };
    for (const std::string& request : unanswered)
        scanRequest(request);
    // The first reply to arrive is the good request's.
    scanRequest(requestFor("127.0.0.1", "255.0.0.0", port) + "<!-- good -->");
    const std::string reply = receiveReply();
    EXPECT_NE(reply.find("<client-addr>127.0.0.1</client-addr>"), std::string::npos);
    EXPECT_TRUE(server.isRunning());
}

// Requests forged with a victim's address would aim every reply at it: one source gets its
// burst and its rate, new sources together no more than the total less what is kept for
// sources answered before, requests without an answer spend nothing, and those refused are
// not read.
TEST_F(LogServer_Test, LogDiscoveryRepliesAreBoundedPerSourceAndInAll)
{
    // In microseconds. While it stands still no source regains any replies, so the counts below do
    // not depend on how fast the test runs.
    std::atomic<uint64_t> clockUs {1'000'000};  // the reply limiter's: it moves when the test says so
    qn_testing::ReadCountingServer<QORINetLogServer> bounded(
        [] { return kStamp; }, QORINetLogServer::ClientLimits {},
        qorinet_api::ReplyRateLimiter({}, [&clockUs] { return clockUs.load(); }));
    startServer(bounded);
    const auto requester = [this](const std::string& address) {
        auto made = std::make_unique<qn_testing::ScanRequester>(address, static_cast<uint16_t>(ctrlPort + 3),
                                                                 qorinet_api::kLogDiscoveryRequest);
        EXPECT_TRUE(made->opened);
        return made;
    };
    // The scan socket is read in order: when the tool's reply is here, what was sent before
    // was handled. It asks after each part, so that no part overflows the socket's buffer.
    auto tool = requester("127.0.0.2");
    // Each call costs one reply from the tool's own allowance and adds one to the server's read
    // count, which the sum below has to include.
    const auto handled = [&tool] {
        tool->ask(1);
        return tool->awaitReply() == qorinet_api::kLogDiscoveryReply;
    };
    ASSERT_TRUE(handled());

    auto victim = requester("127.0.0.9");
    victim->ask(30);
    ASSERT_TRUE(handled());
    // The clock has not moved, so just the burst of 20 is answered and the other 10 requests are
    // refused.
    EXPECT_EQ(victim->takeArrived(), 20);

    std::vector<std::unique_ptr<qn_testing::ScanRequester>> outsiders;
    for (int host = 1; host <= 6; ++host) {
        outsiders.push_back(requester("127.0.2." + std::to_string(host)));
        // These senders are inside the served network but name one without an interface. Their
        // requests are therefore read, yet get no answer and must not use up the total.
        outsiders.back()->askWith(requestFor("10.1.2.3", "255.255.255.0", std::to_string(replyPort)), 20);
    }
    ASSERT_TRUE(handled());

    std::vector<std::unique_ptr<qn_testing::ScanRequester>> forged;
    for (int host = 1; host <= 6; ++host) {
        forged.push_back(requester("127.0.1." + std::to_string(host)));
        // Each source stays within its own burst of 20, so only the limit on all replies together
        // can refuse any of these 120.
        forged.back()->ask(20);
    }
    // The tool is still answered although the new sources have met the total limit, because part
    // of the total is kept for sources answered before.
    ASSERT_TRUE(handled());
    int forgedAnswered = 0;
    for (const auto& one : forged)
        forgedAnswered += one->takeArrived();
    EXPECT_GT(forgedAnswered, 0);
    EXPECT_LT(forgedAnswered, 6 * 20);
    // In order: the tool's first request, the victim's 20, the tool, 120 from the outsiders, the
    // tool, the forged ones that were answered, and the tool again, which makes 144 +
    // forgedAnswered. The victim's 10 refused requests and the refused forged ones are not in it.
    EXPECT_EQ(bounded.read.load(), 1 + 20 + 1 + 6 * 20 + 1 + forgedAnswered + 1);

    // Half a second gives the victim 10 replies back, a rate of 20 a second, so 10 of its next 30
    // requests are answered.
    clockUs += 500'000;
    victim->ask(30);
    ASSERT_TRUE(handled());
    EXPECT_EQ(victim->takeArrived(), 10);
}

// A log discovery request from outside every network the node serves is never answered: it is
// not read at all, whatever it names, and spends nothing.
TEST_F(LogServer_Test, LogDiscoveryFromOutsideTheNodesNetworksIsNotRead)
{
    qn_testing::ReadCountingServer<QORINetLogServer> bounded(
        [] { return kStamp; }, QORINetLogServer::ClientLimits {},
        qorinet_api::ReplyRateLimiter({}, [] { return uint64_t {1'000'000}; }));
    // 127.1.0.0/16 lies outside, though a request from there names a network of the node.
    startServer(bounded, {uni::IpAddressPair("127.0.0.1", "255.255.0.0")});
    std::vector<std::unique_ptr<qn_testing::ScanRequester>> outsiders;
    for (int host = 1; host <= 6; ++host) {
        outsiders.push_back(std::make_unique<qn_testing::ScanRequester>(
            "127.1.0." + std::to_string(host), static_cast<uint16_t>(ctrlPort + 3), qorinet_api::kLogDiscoveryRequest));
        ASSERT_TRUE(outsiders.back()->opened);
        outsiders.back()->ask(20);
    }
    qn_testing::ScanRequester asker("127.0.0.2", static_cast<uint16_t>(ctrlPort + 3), qorinet_api::kLogDiscoveryRequest);
    ASSERT_TRUE(asker.opened);
    // Exactly one source's burst. All 20 can be answered only if the 120 requests sent before from
    // outside have spent nothing.
    asker.ask(20);
    for (int i = 0; i < 20; ++i)
        ASSERT_EQ(asker.awaitReply(), qorinet_api::kLogDiscoveryReply) << i;
    // The asker's 20 alone are counted. Its last reply also shows that the server is past the
    // earlier datagrams, so the outsiders can be checked without a further wait.
    EXPECT_EQ(bounded.read.load(), 20);
    for (const auto& outsider : outsiders)
        EXPECT_EQ(outsider->takeArrived(), 0);
}

TEST_F(LogServer_Test, PortsThatCannotBeOpenedAreToldAndNothingRuns)
{
    for (const bool scanPortTaken : {false, true}) {
        SCOPED_TRACE(scanPortTaken);
        qn_testing::CapturingLogBackend log;
        uni::TCPSocket logHolder(uni::SocketFlag::Listener, uni::kFamilyIpv4);
        uni::UDPSocket scanHolder(uni::SocketFlag::Receiver, uni::kFamilyIpv4);
        // Both sockets are made but only the chosen one is opened. The cast gives the two branches
        // a common type, since a TCP and a UDP socket do not convert to each other.
        uni::Socket& holder = scanPortTaken ? static_cast<uni::Socket&>(scanHolder) : logHolder;
        // The holder binds what the server is going to bind: the wildcard address for discovery,
        // the interface's own address for the log port.
        holder.setLocalAddress(scanPortTaken ? "0.0.0.0" : "127.0.0.1",
                               static_cast<uint16_t>(scanPortTaken ? ctrlPort + 3 : logPort));
        ASSERT_EQ(holder.open(), 0);
        QORINetLogServer candidate {[] { return kStamp; }, QORINetLogServer::ClientLimits {}};
        // The failure is told twice, in the log and on stderr, and both are checked. gtest holds
        // one stderr capture at a time, so this one is taken back right after the call.
        testing::internal::CaptureStderr();
        candidate.setIpConfig({loopbackPair()}, ports());
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_TRUE(candidate.listenFailed());
        EXPECT_FALSE(candidate.isRunning());
        const std::string told =
            scanPortTaken ? "cannot listen on 0.0.0.0:" + std::to_string(ctrlPort + 3) + " (UDP, log discovery)"
                          : "cannot listen on 127.0.0.1:" + std::to_string(logPort) + " (TCP, log)";
        EXPECT_EQ(log.count("qnlog", told + ": Address already in use"), 1u);
        EXPECT_NE(err.find(told + ": Address already in use\n"), std::string::npos) << err;
    }
    // The holders are gone with the loop, so the same ports can be opened now and the fixture's
    // server starts on them.
    startServer(server);
    EXPECT_FALSE(server.listenFailed());
}

TEST_F(LogServer_Test, ConfigurationWithoutAddressesStillServesDiscovery)
{
    server.setIpConfig({}, ports());
    ASSERT_TRUE(server.isRunning());
    // Without an address there is nothing for the log port to listen on, so the connection is
    // refused.
    LogClient client("127.0.0.1", logPort, 500);
    EXPECT_FALSE(client.connected);
    // No interface to describe: no answer, but the thread runs on.
    scanRequest(goodRequest());
    // settle() cannot be used in this test, as it waits for answers and none is given here.
    EXPECT_TRUE(server.isRunning());
}

TEST_F(LogServer_Test, StalledClientIsDroppedAndRecordsStayInTheHistory)
{
    QORINetLogServer::ClientLimits limits;
    limits.sendTimeoutMs = 100;
    limits.drainTimeoutMs = 100;
    // The loop below settles up to 100 times from one address, more replies than the default
    // limiter would allow.
    QORINetLogServer bounded([] { return kStamp; }, limits, unboundedReplies());
    startServer(bounded);
    {
        LogClient stalled("127.0.0.1", logPort);
        ASSERT_TRUE(stalled.connected);
        settle();
        const std::string big(8000, 'x');
        std::string marker;
        // The client never reads, so its socket buffers fill and the server's send runs into the
        // 100 ms limit. One round adds 100 times 8000 bytes, which the buffers may swallow at
        // first, so rounds go on until the client is dropped, at most 100.
        for (int i = 0; i < 100 && bounded.isClientConnected(); ++i) {
            for (int j = 0; j < 100; ++j)
                bounded.addLogRecord(big);
            marker = "round " + std::to_string(i);
            bounded.addLogRecord(marker);
            settle();
        }
        EXPECT_FALSE(bounded.isClientConnected());
        // Small records push the big ones out of the history; the last marker stays.
        for (int i = 0; i < 999; ++i)
            bounded.addLogRecord("after " + std::to_string(i));
        settle();
        LogClient fresh("127.0.0.1", logPort);
        const std::vector<std::string> records = fresh.readRecords(1000);
        ASSERT_EQ(records.size(), 1000u);
        // The marker and the 999 small records make exactly 1000. Finding the marker in front
        // shows that records queued while the client was being dropped were not lost with it.
        EXPECT_EQ(records.front(), kStampText + marker);
        EXPECT_EQ(records.back(), kStampText + "after 998");
    }
}

// The log road: records of many logging threads reach the server through the forwarding sink
// while a client connects, stalls and goes.
class ForwardingReceiver : public uni::log::UniLogReceiver {
public:
    // Keeps only a reference, so the forwarder has to be removed before the server is destroyed.
    explicit ForwardingReceiver(QORINetLogServer& server) : server_(server) {}
    void receive(const uni::log::UniLogRecord& record) override { server_.addLogRecord(record.text()); }

private:
    QORINetLogServer& server_;
};

UNI_CHANNEL_LOGGER(qnlogtest)

TEST_F(LogServer_Test, ThreadsLogWhileClientsComeStallAndGo)
{
    // The log core must run before a forwarder is added, and it is shut down last, when nothing
    // logs or forwards any more.
    ASSERT_TRUE(uni::log::initLogCore());
    QORINetLogServer::ClientLimits limits;
    limits.sendTimeoutMs = 50;
    limits.drainTimeoutMs = 50;
    QORINetLogServer logged([] { return kStamp; }, limits);
    void* forwarder = uni::log::addLogForwarder(std::make_shared<ForwardingReceiver>(logged));
    ASSERT_NE(forwarder, nullptr);
    startServer(logged);

    std::atomic<bool> done {false};
    std::vector<std::thread> writers;
    for (int t = 0; t < 4; ++t) {
        // The thread's number is copied because the loop variable changes and ends while the
        // threads run; done is shared by reference so that they see it set.
        writers.emplace_back([&done, t] {
            for (int i = 0; !done; ++i)
                unilogger_qnlogtest().log(uni::log::UniLogSeverityLevel::ERROR, "writer {} record {}", t, i);
        });
    }
    for (int round = 0; round < 3; ++round) {
        {
            LogClient client("127.0.0.1", logPort, 1000);
            ASSERT_TRUE(client.connected);
            // Batches are taken whole, so more than 10 records may come back.
            EXPECT_GE(client.readRecords(10).size(), 10u);
            // Longer than the 50 ms send limit, so the server may drop the client during the
            // pause. The round has to end well in either case.
            std::this_thread::sleep_for(std::chrono::milliseconds(100));  // stops reading a while
            // The second round takes leave with a notice; the first and third just close when the
            // client goes out of scope.
            if (round == 1)
                client.sendCloseNotice();
        }
        settle();
        EXPECT_FALSE(logged.isClientConnected());
    }
    // The order matters: the writers end first, then the forwarder that refers to the server is
    // removed, and only then are the server and the log core shut down.
    done = true;
    for (std::thread& writer : writers)
        writer.join();
    uni::log::removeLogForwarder(forwarder);
    logged.stopServer();
    uni::log::shutdownLogCore();
}

} // namespace log_server_test
