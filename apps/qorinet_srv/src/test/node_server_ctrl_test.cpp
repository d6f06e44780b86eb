/*
 * Runs the local control server against real loopback TCP on a single thread: the test connects
 * with plain sockets, then calls serve() itself, so the server moves only when the test lets it.
 * The client side builds sealed requests and recomputes the digest of what comes back, while a
 * fake node supplies the reply text and counts how often it was asked. The result of serve() tells
 * the outcome: 0 when no request was taken, the size of the request when one was, an error code
 * when a bad or late one cost the connection. A client has to be accepted by a pass before its
 * requests are read, and the kernel holds its bytes until then.
 */
#include "qorinet_srv/src/node_server_ctrl.h"

#include "qorinet_api/common/src/qorinet_base.h"
#include "testing/capturing_log_backend.h"
#include "testing/starved_accept.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <vector>

namespace node_server_ctrl_test {

using qorinet_api::kMessageOverhead;
using qorinet_api::QORINetMessageHeader;

// Hands out whatever text the test set last. The call count lets a test show that a request was
// refused or ignored before the node was asked at all.
class SrvCtrlFakeNodeServer : public qorinet_srv::IfNodeServerData {
public:
    std::string getNodeInfo() override
    {
        ++calls;
        return text;
    }
    std::string text = "<NodeInfo mode=\"2\"/>";
    int calls = 0;
};

// The system service daemon's end of the link, on plain sockets.
class SrvCtrlClient {
public:
    // Records the outcome in connected instead of asserting, because a fatal gtest assertion
    // cannot be used in a constructor. The kernel completes the handshake for a listening port, so
    // this returns even when no pass of serve() has run yet.
    explicit SrvCtrlClient(uint16_t port)
        : descriptor_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0))
    {
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected = ::connect(descriptor_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        // Bounds each recv() to five seconds, so that a reply that never comes makes readExactly()
        // return false instead of hanging the test, which also drives the server.
        timeval timeout {5, 0};
        ::setsockopt(descriptor_, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    }
    ~SrvCtrlClient() { close(); }

    // May be called more than once. Without the reset to -1 the destructor would close the same
    // number again, which by then could belong to another socket of this process, such as one the
    // server has just accepted.
    void close()
    {
        if (descriptor_ != -1)
            ::close(descriptor_);
        descriptor_ = -1;
    }

    // Builds a whole message: header, payload, digest. Payload bytes follow i * 7 cut to eight
    // bits, so index 36 holds 252 and index 37 holds 3, and a shifted or truncated payload changes
    // the digest.
    static std::vector<uint8_t> request(uint16_t command, uint32_t payloadLength, uint16_t tag = 0x1234)
    {
        // The overhead is header plus digest, 40 bytes together, which is why a request without
        // payload counts as 40 in the results the tests expect.
        std::vector<uint8_t> message(payloadLength + kMessageOverhead, 0);
        for (uint32_t i = 0; i < payloadLength; ++i)
            message[sizeof(QORINetMessageHeader) + i] = static_cast<uint8_t>(i * 7);
        qorinet_api::QORINetBase().sealMessage(message.data(), command, payloadLength);
        std::memcpy(message.data(), &tag, sizeof tag);
        // The tag is covered by the digest: seal again around the chosen tag.
        qorinet_api::QORINetBase().computeDigest(message.data() + sizeof(QORINetMessageHeader) + payloadLength,
                                                 message.data(), message.data() + sizeof(QORINetMessageHeader),
                                                 payloadLength);
        return message;
    }

    // MSG_NOSIGNAL turns a write to a closed connection into an error instead of a SIGPIPE that
    // would end the test program. A failed assertion here leaves only this function; the calling
    // test goes on.
    void send(const std::vector<uint8_t>& bytes) const
    {
        ASSERT_EQ(::send(descriptor_, bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size()));
    }

    // TCP may deliver a message in pieces, so it reads on until the size is reached. On end of
    // stream, error or timeout it returns false, and the buffer may then be partly filled.
    bool readExactly(void* buffer, size_t size) const
    {
        auto* bytes = static_cast<uint8_t*>(buffer);
        size_t total = 0;
        while (total < size) {
            const ssize_t got = ::recv(descriptor_, bytes + total, size - total, 0);
            if (got <= 0)
                return false;
            total += static_cast<size_t>(got);
        }
        return true;
    }

    struct Reply {
        QORINetMessageHeader header {};
        uint32_t textLength = 0;
        std::string text;
        // Stays false when the message could not be read whole, so a missing reply shows up as a
        // failed check and not as an empty but valid one.
        bool digestOk = false;
        size_t wireSize = 0;
    };

    // Reads one whole message and checks it as the peer does.
    Reply readReply() const
    {
        Reply reply;
        std::vector<uint8_t> message(sizeof(QORINetMessageHeader));
        if (!readExactly(message.data(), message.size()))
            return reply;
        std::memcpy(&reply.header, message.data(), sizeof reply.header);
        // The length field counts the payload only, so the digest is added. Growing the same
        // vector keeps the header bytes at the front, where the digest calculation needs them.
        message.resize(sizeof(QORINetMessageHeader) + reply.header.length + qorinet_api::kDigestSize);
        if (!readExactly(message.data() + sizeof(QORINetMessageHeader), message.size() - sizeof(QORINetMessageHeader)))
            return reply;
        reply.wireSize = message.size();
        uint8_t digest[qorinet_api::kDigestSize];
        qorinet_api::QORINetBase().computeDigest(digest, message.data(), message.data() + sizeof(QORINetMessageHeader),
                                                 reply.header.length);
        reply.digestOk
            = std::memcmp(digest, message.data() + sizeof(QORINetMessageHeader) + reply.header.length, sizeof digest) == 0;
        // The payload opens with a four-byte text length. A shorter payload is left out here, as
        // the unsigned length - 4 would wrap round to a huge size.
        if (reply.header.length >= sizeof(uint32_t)) {
            std::memcpy(&reply.textLength, message.data() + sizeof(QORINetMessageHeader), sizeof(uint32_t));
            reply.text.assign(reinterpret_cast<const char*>(message.data()) + sizeof(QORINetMessageHeader) + 4,
                              reply.header.length - 4);
        }
        return reply;
    }

    // True when the server closed the connection (end of stream within a second).
    bool closedByPeer() const
    {
        // An ended stream counts as readable, so poll() wakes for it. Waiting reply data wakes it
        // as well; then recv() takes one byte of it and the answer is false.
        pollfd entry {descriptor_, POLLIN, 0};
        if (::poll(&entry, 1, 1000) <= 0)
            return false;
        char byte;
        // End of stream, or a reset when the server closed with the request unread.
        return ::recv(descriptor_, &byte, 1, MSG_DONTWAIT) <= 0;
    }

    // True when nothing arrives within the time.
    bool silentFor(int milliseconds) const
    {
        pollfd entry {descriptor_, POLLIN, 0};
        // A closed connection is readable too, so a true answer also means that the server has
        // kept the connection open.
        return ::poll(&entry, 1, milliseconds) == 0;
    }

    bool connected = false;

private:
    int descriptor_;
};

// Gives each test a configured server on its own port. The log backend is a member and so exists
// before SetUp() runs, which means messages from configure() are captured too.
class SrvNodeServerCtrl : public testing::Test {
protected:
    void SetUp() override
    {
        qorinet_srv::NodeServerCtrl::Options options;
        // Port 0 lets the kernel pick a free port, which listeningPort() then reports; tests
        // running side by side do not collide.
        options.port = 0;
        options.sleep = [this](uint32_t milliseconds) { sleeps_.push_back(milliseconds); };
        ctrl_ = std::make_unique<qorinet_srv::NodeServerCtrl>(node_, options);
        ASSERT_EQ(ctrl_->configure(), 0);
        port_ = ctrl_->listeningPort();
        ASSERT_NE(port_, 0);
    }

    static timeval passTimeout() { return timeval {0, 20000}; }

    // Serves until the pass has a result other than 0 (or about two seconds passed).
    int nextResult()
    {
        // A pass that only accepts a client, or only sees one leave, returns 0 and is skipped like
        // an idle one. A hundred passes of 20 ms make up the two seconds.
        for (int pass = 0; pass < 100; ++pass)
            if (const int result = ctrl_->serve(passTimeout()); result != 0)
                return result;
        return 0;
    }

    // Call this before the client sends: a request taken during these passes would give a result
    // other than 0 and fail the assertion.
    void acceptClient()
    {
        for (int pass = 0; pass < 100 && !ctrl_->isClientConnected(); ++pass)
            ASSERT_EQ(ctrl_->serve(passTimeout()), 0);
        ASSERT_TRUE(ctrl_->isClientConnected());
    }

    // Declared before ctrl_, which was built on it, so that the server is destroyed first.
    SrvCtrlFakeNodeServer node_;
    std::vector<uint32_t> sleeps_;
    std::unique_ptr<qorinet_srv::NodeServerCtrl> ctrl_;
    uint16_t port_ = 0;
    qn_testing::CapturingLogBackend log_;
};

// The sizes rise and fall on one connection, so bytes left from a larger message would show in a
// smaller one. With a payload of 100 and the 11 characters of "<NodeInfo/>", the pass returns 140,
// the reply's length field is 15 and 55 bytes arrive.
TEST_F(SrvNodeServerCtrl, AnswersTheNodeInfoWhateverThePayload)
{
    struct Case {
        uint32_t payload;
        std::string text;
    };
    const Case cases[] = {
        {0, "<NodeInfo mode=\"2\" client=\"127.0.0.1\"/>"},
        {100, "<NodeInfo/>"},
        {10000, std::string(9000, 'x')},  // request and reply beyond the first buffer
        {0, std::string(20000, 'y')},
        {0, ""},
        {40, "after the large ones"},
    };
    SrvCtrlClient client(port_);
    ASSERT_TRUE(client.connected);
    acceptClient();
    // One connection carries any number of requests.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.payload << " / " << c.text.size());
        node_.text = c.text;
        client.send(SrvCtrlClient::request(0x20, c.payload));
        EXPECT_EQ(nextResult(), static_cast<int>(c.payload + 40));
        const SrvCtrlClient::Reply reply = client.readReply();
        EXPECT_EQ(reply.header.command, 0x4020);
        EXPECT_EQ(reply.header.length, c.text.size() + 4);
        EXPECT_EQ(reply.wireSize, c.text.size() + 44);
        EXPECT_EQ(reply.textLength, c.text.size());
        EXPECT_EQ(reply.text, c.text);
        EXPECT_TRUE(reply.digestOk);
    }
    EXPECT_TRUE(ctrl_->isClientConnected());
}

// Both requests leave in one send(), so the server may find the second behind the first in a
// single read and must neither lose it nor answer it early. Results of 40 and then 48 give the
// order, and the call count after each shows one request per pass.
TEST_F(SrvNodeServerCtrl, BackToBackRequestsAreAnsweredInOrderOnePerPass)
{
    SrvCtrlClient client(port_);
    acceptClient();
    std::vector<uint8_t> both = SrvCtrlClient::request(0x20, 0);
    const std::vector<uint8_t> second = SrvCtrlClient::request(0x20, 8);
    both.insert(both.end(), second.begin(), second.end());
    client.send(both);

    EXPECT_EQ(nextResult(), 40);
    EXPECT_EQ(node_.calls, 1);
    EXPECT_EQ(nextResult(), 48);
    EXPECT_EQ(node_.calls, 2);
    EXPECT_TRUE(client.readReply().digestOk);
    EXPECT_TRUE(client.readReply().digestOk);
}

TEST_F(SrvNodeServerCtrl, ReplyTagsAreFreshNotTheRequests)
{
    SrvCtrlClient client(port_);
    acceptClient();
    int sameTag = 0;
    for (int i = 0; i < 8; ++i) {
        client.send(SrvCtrlClient::request(0x20, 0, 0x5A5A));
        ASSERT_EQ(nextResult(), 40);
        sameTag += client.readReply().header.tag == 0x5A5A ? 1 : 0;
    }
    // A fresh tag may happen to equal the request's, so single matches are tolerated; only eight
    // out of eight fail.
    EXPECT_LT(sameTag, 8);
}

TEST_F(SrvNodeServerCtrl, AnUnsupportedCommandIsLoggedAndTheConnectionKept)
{
    SrvCtrlClient client(port_);
    acceptClient();
    client.send(SrvCtrlClient::request(0x21, 0));
    // The request is still taken whole and counted. Were its bytes left in the stream, the valid
    // request below would be read from the wrong place.
    EXPECT_EQ(nextResult(), 40);
    // The log shows the command in decimal: 0x21 is 33.
    EXPECT_EQ(log_.count("QNSRVCTRL", "unsupported cmd 33"), 1u);
    EXPECT_EQ(node_.calls, 0);
    EXPECT_TRUE(client.silentFor(50));

    client.send(SrvCtrlClient::request(0x20, 0));
    EXPECT_EQ(nextResult(), 40);
    EXPECT_EQ(client.readReply().header.command, 0x4020);
}

TEST_F(SrvNodeServerCtrl, ABadRequestClosesTheConnectionWithoutAReply)
{
    std::vector<uint8_t> badDigest = SrvCtrlClient::request(0x20, 4);
    // One flipped bit in the last digest byte leaves the rest of the message well formed, so
    // nothing but the digest check can refuse it.
    badDigest.back() ^= 0x01;
    std::vector<uint8_t> tooLong = SrvCtrlClient::request(0x20, 0);
    // Announces 65,537 bytes while only 40 are sent. The refusal therefore has to come from the
    // header alone, without waiting for a payload or looking at the digest.
    const uint32_t announced = 64 * 1024 + 1;
    std::memcpy(tooLong.data() + 4, &announced, sizeof announced);

    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        int result;
    };
    const Case cases[] = {
        {"digest", badDigest, qorinet_api::kQnDigestMismatch},
        {"over 64 KiB", tooLong, qorinet_api::kQnLengthMismatch},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SrvCtrlClient client(port_);
        acceptClient();
        client.send(c.bytes);
        EXPECT_EQ(nextResult(), c.result);
        EXPECT_FALSE(ctrl_->isClientConnected());
        EXPECT_TRUE(client.closedByPeer());
        EXPECT_EQ(node_.calls, 0);
    }

    // The next client is served.
    SrvCtrlClient next(port_);
    acceptClient();
    next.send(SrvCtrlClient::request(0x20, 0));
    EXPECT_EQ(nextResult(), 40);
    EXPECT_TRUE(next.readReply().digestOk);
}

TEST_F(SrvNodeServerCtrl, APeerThatGoesIsDroppedQuietly)
{
    {
        SrvCtrlClient client(port_);
        acceptClient();
    }
    EXPECT_EQ(ctrl_->serve(passTimeout()), 0);
    EXPECT_FALSE(ctrl_->isClientConnected());

    // Gone before its reply: the send fails without ending the process.
    {
        SrvCtrlClient client(port_);
        acceptClient();
        client.send(SrvCtrlClient::request(0x20, 0));
        client.close();
        // Noticing that the peer has gone may take more than one pass. What the passes return is
        // left open; only the dropped connection and the silent log count.
        for (int pass = 0; pass < 10 && ctrl_->isClientConnected(); ++pass)
            ctrl_->serve(passTimeout());
    }
    EXPECT_FALSE(ctrl_->isClientConnected());
    EXPECT_TRUE(log_.messages("QNSRVCTRL").empty());
}

TEST_F(SrvNodeServerCtrl, ASecondClientWaitsUntilTheFirstHasGone)
{
    SrvCtrlClient first(port_);
    acceptClient();
    SrvCtrlClient second(port_);
    // The kernel has completed this connection and buffers the request, so sending works although
    // the server has not accepted the client.
    second.send(SrvCtrlClient::request(0x20, 0));
    // The waiting client neither spins the loop nor floods the log.
    for (int pass = 0; pass < 5; ++pass)
        EXPECT_EQ(ctrl_->serve(passTimeout()), 0);
    EXPECT_TRUE(log_.messages("QNSRVCTRL").empty());
    EXPECT_EQ(node_.calls, 0);

    first.close();
    EXPECT_EQ(nextResult(), 40);  // closed, accepted, then the waiting request
    EXPECT_EQ(second.readReply().header.command, 0x4020);
}

std::atomic<uint64_t> srvCtrlFakeMicroseconds {0};

// fetch_add() returns the value before the addition, so the step is added once more: the first
// look gives 500,000 microseconds, the second 1,000,000.
uint64_t srvCtrlFakeClock()
{
    // Each look at the clock is half a second later.
    return srvCtrlFakeMicroseconds.fetch_add(500'000) + 500'000;
}

TEST(SrvNodeServerCtrlDeadline, ARequestNotWholeInTimeResetsTheConnection)
{
    SrvCtrlFakeNodeServer node;
    qorinet_srv::NodeServerCtrl::Options options;
    options.port = 0;
    // Ten milliseconds against a clock that jumps 500 at each look: the deadline has passed by the
    // next look, without any real waiting.
    options.readTimeoutMs = 10;
    options.limits.clock = &srvCtrlFakeClock;
    qorinet_srv::NodeServerCtrl ctrl(node, options);
    ASSERT_EQ(ctrl.configure(), 0);

    SrvCtrlClient client(ctrl.listeningPort());
    for (int pass = 0; pass < 100 && !ctrl.isClientConnected(); ++pass)
        ctrl.serve(timeval {0, 20000});
    ASSERT_TRUE(ctrl.isClientConnected());
    // A header announcing 16 bytes, then nothing.
    const std::vector<uint8_t> request = SrvCtrlClient::request(0x20, 16);
    // Twelve of the 56 bytes go out, so the request has begun but can never be completed.
    client.send(std::vector<uint8_t>(request.begin(), request.begin() + 12));

    int result = 0;
    for (int pass = 0; pass < 100 && result == 0; ++pass)
        result = ctrl.serve(timeval {0, 20000});
    EXPECT_EQ(result, qorinet_api::kQnTimeout);
    EXPECT_FALSE(ctrl.isClientConnected());
    EXPECT_TRUE(client.closedByPeer());
}

// Out of descriptors the listener stays readable while every accept fails: the passes do not
// take it again and again, nor tell of it each time, and the client is served once descriptors
// are back.
TEST(SrvNodeServerCtrlStarved, AConnectionBeyondTheDescriptorLimitIsTriedAgainAfterAPause)
{
    qn_testing::CapturingLogBackend log;
    SrvCtrlFakeNodeServer node;
    // Shared with the server's accept option, so that the test can end the shortage later through
    // failing although the server is already built.
    const auto accepts = std::make_shared<qn_testing::StarvedAccept>();
    accepts->failing = 1'000'000;
    qorinet_srv::NodeServerCtrl::Options options;
    options.port = 0;
    options.accept = qn_testing::StarvedAccept::sharedWith(accepts);
    qorinet_srv::NodeServerCtrl ctrl(node, options);
    ASSERT_EQ(ctrl.configure(), 0);
    SrvCtrlClient client(ctrl.listeningPort());
    ASSERT_TRUE(client.connected);
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
    while (std::chrono::steady_clock::now() < end)
        ASSERT_EQ(ctrl.serve(timeval {0, 20000}), 0);
    EXPECT_GE(accepts->failed, 1);
    // In 300 ms there is room for about fifteen passes of 20 ms, and far more if the readable
    // listener ended each wait at once; ten tries or fewer need a real pause.
    EXPECT_LE(accepts->failed, 10) << "the accept is tried again after a pause, not at every pass";
    EXPECT_EQ(log.messages("QNSRVCTRL"),
              std::vector<std::string> {"cannot accept a local control connection: Too many open files; connections "
                                        "are accepted again after a pause"});

    accepts->failing = 0;
    client.send(SrvCtrlClient::request(0x20, 0));
    int result = 0;
    for (int pass = 0; pass < 100 && result == 0; ++pass)
        result = ctrl.serve(timeval {0, 20000});
    EXPECT_EQ(result, 40);
    EXPECT_EQ(client.readReply().header.command, 0x4020);
}

TEST(SrvNodeServerCtrlConfigure, GivesUpAfterTenAttemptsOnABusyPort)
{
    qn_testing::CapturingLogBackend log;
    SrvCtrlFakeNodeServer node;
    qorinet_srv::NodeServerCtrl::Options options;
    options.port = 0;
    qorinet_srv::NodeServerCtrl holder(node, options);
    ASSERT_EQ(holder.configure(), 0);

    std::vector<uint32_t> sleeps;
    options.port = holder.listeningPort();
    // The pauses are only noted, so ten waits of 500 ms do not cost the test five seconds.
    options.sleep = [&](uint32_t milliseconds) { sleeps.push_back(milliseconds); };
    qorinet_srv::NodeServerCtrl ctrl(node, options);
    testing::internal::CaptureStderr();
    EXPECT_EQ(ctrl.configure(), -1);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(sleeps, std::vector<uint32_t>(10, 500));
    EXPECT_EQ(log.count("QNSRVCTRL", "acceptBind failed"), 1u);
    // Told the operator once, after the last attempt, with the port and the reason.
    const std::string told = "cannot listen on 127.0.0.1:" + std::to_string(options.port) +
                             " (TCP, local control): Address already in use";
    EXPECT_EQ(log.count("QNSRVCTRL", told), 1u);
    EXPECT_NE(err.find(": " + told + "\n"), std::string::npos) << err;

    // Configured once, a second call keeps the listener.
    EXPECT_EQ(holder.configure(), 0);
    EXPECT_EQ(holder.listeningPort(), options.port);
}

} // namespace node_server_ctrl_test
