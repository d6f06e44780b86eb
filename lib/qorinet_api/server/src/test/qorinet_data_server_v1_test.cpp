/*
 * Runs the data server against a fake board library and loopback clients, and checks the bytes the
 * client reads, the samples the library gets back and the log. The server connects out: a test
 * opens a listener, reports the client with connectionUp and accepts the server's connection.
 * Calls on the server queue events for its thread, so a test waits with a barrier, or polls for
 * the effect, before it checks. The library's settings and the log are shared between the test
 * thread and the server thread.
 */
#include "qorinet_api/server/src/QORINetDataServer.h"

#include "qorinet_api/server/src/test/data_test_client.h"
#include "qorinet_api/server/src/test/fake_data_library.h"
#include "qorinet_api/server/src/test/passes_for_events.h"
#include "testing/capturing_log_backend.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <optional>

namespace dsv1_test {

using namespace qn_datatest;
using qn_datafake::FakeDataLibrary;
using qorinet_api::QORINetDataServer;
using qorinet_api::QORINetPorts;
namespace streams = qorinet_api::board_streams;
using Level = uni::log::UniLogSeverityLevel;

// Queued as the result of a fake UART read, this code ends the board's UART stream, while another
// nonzero result such as 5 leaves it running.
constexpr int kOverwrite = 0x0702;
constexpr uint16_t kDataPort = 9247;

// The helpers work in the order a session needs: startServer, then configureRingBoard and
// connectClient, then the start of a stream. A test that examines the SERVER_INFO itself calls
// connectionUp and accept directly, because connectClient consumes those bytes.
class DataServerV1Test : public ::testing::Test {
protected:
    void startServer(size_t boards, uint32_t maxSendQueue = 0, const char* address = "127.0.0.1",
                     const char* netmask = "255.0.0.0")
    {
        // This destroys the previous library, so a test that starts a second server must reset the
        // first one before it calls here; otherwise the old server's thread would still be polling
        // the destroyed library.
        library.emplace(boards);
        server = std::make_unique<QORINetDataServer>(maxSendQueue);
        server->configure({uni::IpAddressPair(address, std::string(netmask))}, QORINetPorts(kDataPort - 1, kDataPort));
        // A failing ASSERT in a helper returns from the helper only; the test that called it goes
        // on.
        ASSERT_EQ(server->start(), 0);
        server->setBoardCount(static_cast<uint32_t>(boards));
        barrier();
    }
    // Events are handled in order and configureDaq waits for its own. Board 99 is outside
    // every table.
    void barrier() { server->configureDaq(99, 0); }

    // The server connects out to the listener; the client reads SERVER_INFO.
    std::unique_ptr<DataClient> connectClient(ClientListener& listener)
    {
        server->connectionUp(0x10000, "127.0.0.1", listener.port());
        auto client = listener.accept();
        EXPECT_NE(client, nullptr);
        if (client) {
            // 76 bytes are a 12-byte header, 32 payload bytes and a 32-byte digest. Reading them
            // here leaves the connection at the first stream packet, which the tests read next.
            EXPECT_EQ(client->read(76).size(), 76u);
        }
        // Once this returns, the server thread has finished with connectionUp, so a test may check
        // the connection's state straight away.
        barrier();
        return client;
    }
    // Scans of 8 bytes, blocks of 4 samples (32 bytes), a ring of 3.5 blocks.
    void configureRingBoard(uint32_t board, int available)
    {
        // 112 is no multiple of the 32-byte block, so blocks run across the ring's end: the fourth
        // covers bytes 96 to 127, of which the last 16 come from the ring's start.
        library->setRing(board, 8, 112);
        library->with([&](auto& b) {
            b[board].available = available;
            return 0;
        });
        server->setBoardOpen(board, true);
        server->configureDaq(board, 4);
    }
    // The lambda returns the vector by value, so the caller gets a copy made inside the library's
    // access and can index it while the server goes on releasing. Each entry is the sample count
    // of one release. It can be 0, so a vector that is not empty shows that a poll took place, not
    // that samples were freed.
    std::vector<int> released(size_t board)
    {
        return library->with([&](auto& b) { return b[board].released; });
    }
    size_t logged(Level::T level, const std::string& prefix)
    {
        const auto records = log.records();
        return static_cast<size_t>(std::count_if(records.begin(), records.end(), [&](const auto& record) {
            // rfind with position 0 can match only at the start of the message, which lets a test
            // leave out a changing tail such as an error number.
            return record.channel == "qnds" && record.level == level && record.message.rfind(prefix, 0) == 0;
        }));
    }
    // Index of the first "qnds" message that begins with the prefix; npos when none.
    size_t indexOf(const std::string& prefix)
    {
        // The index counts messages of this channel at every level, so two results can be compared
        // to tell which message was logged first.
        const auto messages = log.messages("qnds");
        for (size_t i = 0; i < messages.size(); ++i) {
            if (messages[i].rfind(prefix, 0) == 0)
                return i;
        }
        return std::string::npos;
    }

    // A client's data port that answers no connect: a listener whose backlog of one is taken.
    struct SilentPort {
        // The default member initialisers below run before this body, so the socket already exists
        // when bind uses it.
        SilentPort()
        {
            sockaddr_in address {};
            address.sin_family = AF_INET;
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            // The address has port 0, so the kernel picks a free one, which getsockname reads
            // back. On Linux a backlog of 0 still leaves room for one finished connection.
            bound = ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0
                    && ::listen(listener, 0) == 0;
            socklen_t length = sizeof address;
            ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
            port = ntohs(address.sin_port);
            // Nobody accepts the filler, so it keeps the only place in the queue. Later connects
            // then get no answer, neither accepted nor refused, until the caller gives up.
            filler.emplace("127.0.0.1", port);
            bound = bound && filler->connected();
        }
        ~SilentPort() { ::close(listener); }
        int listener = ::socket(AF_INET, SOCK_STREAM, 0);
        uint16_t port = 0;
        // True only when the bind, the listen and the filler's connect all worked. A test must
        // assert it first, or the port might answer after all.
        bool bound = false;
        std::optional<DataClient> filler;
    };

    static constexpr const char* kConnectFailed = "openDataConnection socket not open - openConnection failed";

    // Members are destroyed in reverse order: the server and its thread go first, then the library
    // it polls, then the log it writes to. Keep this order.
    qn_testing::CapturingLogBackend log;
    std::optional<FakeDataLibrary> library;
    std::unique_ptr<QORINetDataServer> server;
};

TEST_F(DataServerV1Test, ServerInfoComesFirstWithTheSubnetAddressAndTheChosenLocalPort)
{
    startServer(1);
    ClientListener listener;
    server->connectionUp(0x10000, "127.0.0.1", listener.port());
    auto client = listener.accept();
    ASSERT_NE(client, nullptr);
    const Bytes info = client->read(76);
    ASSERT_EQ(info.size(), 76u);
    sockaddr_in peer {};
    socklen_t length = sizeof peer;
    // The peer of the client's socket is the server's end, so this yields the local port that the
    // SERVER_INFO has to announce.
    ASSERT_EQ(::getpeername(client->descriptor(), reinterpret_cast<sockaddr*>(&peer), &length), 0);
    const uint16_t serverPort = ntohs(peer.sin_port);
    EXPECT_NE(serverPort, kDataPort) << "the system chooses the port of an outgoing connection";

    // Header: flags 0x81, board 0, value 1, 32 payload bytes; then magic, address, port.
    EXPECT_EQ(info[2], 0x81);
    EXPECT_EQ(info[3], 0);
    // Both numbers are little-endian: 1, 0, 0, 0 is the value 1 and 32, 0, 0, 0 the payload length
    // 32.
    EXPECT_EQ(Bytes(info.begin() + 4, info.begin() + 12), Bytes({1, 0, 0, 0, 32, 0, 0, 0}));
    EXPECT_EQ(Bytes(info.begin() + 12, info.begin() + 20), Bytes({0x00, 0x03, 0x01, 0x00, 127, 0, 0, 1}));
    // The address before it stands in network order, but the port has its low byte first: port
    // 50000 (0xC350) is sent as 0x50, 0xC3, 0, 0.
    EXPECT_EQ(Bytes(info.begin() + 20, info.begin() + 24),
              Bytes({static_cast<uint8_t>(serverPort & 0xFF), static_cast<uint8_t>(serverPort >> 8), 0, 0}));
    // Magic, address and port take 12 of the 32 payload bytes; the other 20 are zero.
    EXPECT_EQ(Bytes(info.begin() + 24, info.begin() + 44), Bytes(20, 0));
    EXPECT_EQ(info, streams::buildServerInfo(QORINetBase(), ::inet_addr("127.0.0.1"), serverPort))
        << "the digest covers header and payload";
    barrier();
    EXPECT_TRUE(server->isDataConnected());
}

TEST_F(DataServerV1Test, ARefusedConnectIsLoggedAndTheNextStartConnectsAgain)
{
    startServer(1);
    // Nothing listens on this port yet, so the connect is refused. The listener further down opens
    // the same port, because startAcquisition names no client and the server goes back to the
    // address and port it was last told.
    const uint16_t port = freePort();
    server->connectionUp(0x10000, "127.0.0.1", port);
    ASSERT_TRUE(eventually([&] { return logged(Level::ERROR, "openDataConnection socket not open") == 1; }));
    EXPECT_FALSE(server->isDataConnected());
    const size_t opened = indexOf("##DS## data-connection opened: 127.0.0.1 --> -16");
    const size_t failed = indexOf("openDataConnection socket not open - openConnection failed");
    ASSERT_NE(opened, std::string::npos);
    ASSERT_NE(failed, std::string::npos);
    // The "opened" message is written when the attempt begins and tells nothing about its outcome,
    // so it comes before the failure.
    EXPECT_LT(opened, failed);
    EXPECT_EQ(logged(Level::ERROR, "openDataConnection socket not open"), 1u);

    ClientListener listener(port);
    configureRingBoard(0, 0);
    server->startAcquisition(0);
    auto client = listener.accept();
    ASSERT_NE(client, nullptr) << "the start tries the last client again";
    EXPECT_EQ(client->read(76).size(), 76u);
}

TEST_F(DataServerV1Test, NoAddressInTheClientSubnetMeansNoConnectionUntilAMatchingConfiguration)
{
    startServer(1, 0, "10.1.2.3", "255.255.255.0");
    ClientListener listener;
    configureRingBoard(0, 10);
    server->connectionUp(0x10000, "127.0.0.1", listener.port());
    barrier();
    EXPECT_EQ(logged(Level::ERROR, "could not determine correct local address for client ip=127.0.0.1  mask=0"), 1u);
    EXPECT_EQ(logged(Level::ERROR, "available local addresses = "), 1u);
    EXPECT_EQ(indexOf("##DS## data-connection opened"), std::string::npos) << "no connection attempt";

    // Without a connection every available sample is released.
    server->startAcquisition(0);
    // All 10 samples are released at once. With a client only the two whole blocks, 8 samples,
    // would be, and 2 would wait.
    ASSERT_TRUE(eventually([&] {
        const auto r = released(0);
        return std::find(r.begin(), r.end(), 10) != r.end();
    }));
    EXPECT_EQ(logged(Level::ERROR, "could not determine correct local address"), 2u) << "the start tried again";

    // A configuration with the client's network is used by the next attempt.
    server->configure({uni::IpAddressPair("127.0.0.1", std::string("255.0.0.0"))}, QORINetPorts(kDataPort - 1, kDataPort));
    // The server tries to connect again at a start, so the new configuration takes effect through
    // this stop and start, without another connectionUp.
    server->stopAcquisition(0);
    server->startAcquisition(0);
    auto client = listener.accept();
    ASSERT_NE(client, nullptr);
    const Bytes info = client->read(76);
    ASSERT_EQ(info.size(), 76u);
    EXPECT_EQ(Bytes(info.begin() + 16, info.begin() + 20), Bytes({127, 0, 0, 1}));
}

TEST_F(DataServerV1Test, WholeBlocksAreSentAndReleasedAndTheRestWaits)
{
    struct Case {
        int available;
        uint32_t blockSamples;
        size_t packets;
        int release;
    };
    // 2.5 blocks, less than a block, and blocks of no samples, which send nothing.
    for (const Case c : {Case {10, 4, 2, 8}, Case {3, 4, 0, 0}, Case {10, 0, 0, 0}}) {
        SCOPED_TRACE(c.available);
        startServer(1);
        ClientListener listener;
        auto client = connectClient(listener);
        ASSERT_NE(client, nullptr);
        configureRingBoard(0, c.available);
        // Replaces the block size of 4 that configureRingBoard has just set by that of the case.
        server->configureDaq(0, c.blockSamples);
        server->startAcquisition(0);
        for (uint32_t n = 0; n < c.packets; ++n) {
            auto packet = client->readStreamPacket();
            ASSERT_TRUE(packet);
            EXPECT_EQ(packet->header.flags, 0);
            EXPECT_EQ(packet->header.value, n) << "packets are counted";
            EXPECT_EQ(packet->payload, library->ringBytes(0, n * 32, 32));
        }
        // A packet can reach the client before the release of its pass is recorded, so the first
        // entry is waited for.
        ASSERT_TRUE(eventually([&] { return !released(0).empty(); }));
        EXPECT_EQ(released(0)[0], c.release);
        server.reset();
    }
}

TEST_F(DataServerV1Test, TheStateLogWritesTheInitialStateAsAllOnes)
{
    startServer(1);
    configureRingBoard(0, 0);
    library->with([](auto& b) {
        b[0].acqState = 1;
        return 0;
    });
    server->startAcquisition(0);
    // The first recorded release shows that a poll has run. The board's state is logged as a
    // change from 0xFFFFFFFF, the value held before the first poll.
    ASSERT_TRUE(eventually([&] { return !released(0).empty(); }));
    EXPECT_EQ(logged(Level::INFO, "##DS## data-acqu: brd:0 acqu_state change: 0xFFFFFFFF --> 0x0001 err:ERR_NONE (0)"),
              1u);
}

TEST_F(DataServerV1Test, AClosedClientIsLoggedOncePerStartAndReconnectedByTheNextStart)
{
    startServer(1);
    ClientListener listener;
    configureRingBoard(0, 0);
    auto client = connectClient(listener);
    ASSERT_NE(client, nullptr);
    const std::string failure = "##DS## data-acqu: socket received error ";
    // Round 1 uses the connection made above. Its close leaves the server without one, so the
    // start of round 2 has to connect to the listener again.
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        server->startAcquisition(0);
        if (round == 2) {
            client = listener.accept();
            ASSERT_NE(client, nullptr) << "the start connects again";
            EXPECT_EQ(client->read(76).size(), 76u);
        }
        barrier();
        client->close();
        ASSERT_TRUE(eventually([&] { return !server->isDataConnected(); }));
        barrier();
        // The count is the total over the rounds: 1, then 2. A message repeated at later polls
        // would push it higher.
        EXPECT_EQ(logged(Level::INFO, failure), static_cast<size_t>(round));
        server->stopAcquisition(0);
    }
}

TEST_F(DataServerV1Test, ClientNoticesAreLoggedWithTheirKind)
{
    startServer(1);
    ClientListener listener;
    auto client = connectClient(listener);
    ASSERT_NE(client, nullptr);
    for (uint32_t value : {2u, 3u, 4u, 9u}) {
        const Bytes notice = wire(0, value, 0x01, Bytes(4, 0));
        ASSERT_EQ(::send(client->descriptor(), notice.data(), notice.size(), 0), static_cast<ssize_t>(notice.size()));
    }
    // The units arrive in the order they were sent, so once value 4 is logged as UART, the DATA
    // and CAN notices for 2 and 3 have been logged too. The 9 matches none of the three texts.
    ASSERT_TRUE(eventually([&] { return logged(Level::INFO, "##DS## data-acqu: brd:0 UART: client buffer overflow") == 1; }));
    EXPECT_EQ(logged(Level::INFO, "##DS## data-acqu: brd:0 DATA: client buffer overflow"), 1u);
    EXPECT_EQ(logged(Level::INFO, "##DS## data-acqu: brd:0 CAN:  client buffer overflow"), 1u);
    EXPECT_TRUE(server->isDataConnected());
}

// The client's units are gathered as they come: part of one holds neither the boards nor the
// events, and the client that stops in the middle of a unit is dropped once it is overdue,
// while the stream goes on.
TEST_F(DataServerV1Test, APartialUnitHoldsNobodyAndTheClientThatStopsInItIsDropped)
{
    startServer(1);
    ClientListener listener;
    configureRingBoard(0, 10);
    auto client = connectClient(listener);
    ASSERT_NE(client, nullptr);
    server->startAcquisition(0);
    ASSERT_TRUE(client->readStreamPacket());

    const Bytes notice = wire(0, 3, 0x81, Bytes(32, 0));
    // Five bytes are less than the 12-byte header, so the server cannot yet know how long the unit
    // is.
    ASSERT_EQ(::send(client->descriptor(), notice.data(), 5, 0), 5);
    EXPECT_EQ(server->configureDaq(0, 4), 0);
    EXPECT_TRUE(client->readsConsecutiveBlocks(50)) << "the stream goes on";
    ASSERT_EQ(::send(client->descriptor(), notice.data() + 5, notice.size() - 5, 0),
              static_cast<ssize_t>(notice.size() - 5));
    EXPECT_TRUE(eventually([&] { return logged(Level::INFO, "##DS## data-acqu: brd:0 CAN:  client buffer overflow") == 1; }))
        << "the rest completes the unit";

    const uint8_t byte = 0xAA;
    // This byte begins a new unit whose rest never comes, which starts the 5000 ms limit.
    ASSERT_EQ(::send(client->descriptor(), &byte, 1, 0), 1);
    const std::string dropped = "##DS## data connection of 127.0.0.1 closed: its unit was not whole within 5000 ms";
    EXPECT_EQ(server->configureDaq(0, 4), 0);
    EXPECT_EQ(logged(Level::WARNING, dropped), 0u) << "not before its time";
    client->setTimeout(20s);
    // Reads the stream until the server closes the connection. Reading on also keeps the send
    // queue from filling, which could end the stream for another reason.
    while (client->readPacket()) {
    }
    EXPECT_EQ(logged(Level::WARNING, dropped), 1u);
    EXPECT_EQ(logged(Level::INFO, "##DS## data-acqu: socket received error -8 --> close socket"), 1u);
    // The connection is gone, but polling must continue: more than two further releases have to be
    // added to those counted here.
    const size_t before = released(0).size();
    EXPECT_TRUE(eventually([&] { return released(0).size() > before + 2; })) << "the board is still polled";
}

// A client's data port that does not answer the connect: the events, and the boards, are served
// while the connect is under way, which ends as a refused one after the send time-out.
TEST_F(DataServerV1Test, AClientPortThatDoesNotAnswerHoldsNoEvent)
{
    startServer(1);
    configureRingBoard(0, 10);
    SilentPort silent;
    ASSERT_TRUE(silent.bound);

    server->connectionUp(0x10000, "127.0.0.1", silent.port);
    server->startAcquisition(0);
    EXPECT_EQ(server->configureDaq(0, 4), 0);
    // configureDaq has returned, so its event was handled; no failure logged yet means that this
    // happened before the connect gave up.
    EXPECT_EQ(logged(Level::ERROR, kConnectFailed), 0u) << "the event was not held by the connect";
    EXPECT_TRUE(eventually([&] { return released(0).size() > 2; })) << "the board is polled meanwhile";
    EXPECT_EQ(logged(Level::ERROR, kConnectFailed), 0u);
    ASSERT_TRUE(eventually([&] { return logged(Level::ERROR, kConnectFailed) == 1; }));
    EXPECT_EQ(logged(Level::INFO, "##DS## data-connection opened: 127.0.0.1 --> -16"), 1u);
    EXPECT_FALSE(server->isDataConnected());
}

double processCpuSeconds()
{
    // This clock adds up the CPU time of every thread in the process, so the test's own polling
    // counts towards the limit as well.
    timespec now {};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The loop waits for a connect under way in its own wait: an event ends that wait at once (an
// idle loop would otherwise wait out the connect's second), and while a board streams the loop
// polls it as often as with a connection, so the second of the connect costs a small part of a
// core. A loop that looked at the connect without waiting spun that whole second.
TEST_F(DataServerV1Test, AConnectUnderWayIsWaitedForInTheLoopsOwnWait)
{
    startServer(1);
    configureRingBoard(0, 10);
    SilentPort silent;
    ASSERT_TRUE(silent.bound);
    server->connectionUp(0x10000, "127.0.0.1", silent.port);
    const auto sent = std::chrono::steady_clock::now();
    EXPECT_EQ(server->configureDaq(0, 4), 0);
    // The connect takes about a second to fail, so an event held back until then would miss this
    // bound by a wide margin.
    EXPECT_LT(std::chrono::steady_clock::now() - sent, 500ms) << "the event waited for the connect";

    server->startAcquisition(0);
    // The start is handled before the clocks are read, so the measurement covers only streaming
    // beside the pending connect.
    barrier();
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = processCpuSeconds();
    const size_t releasesBefore = released(0).size();
    ASSERT_TRUE(eventually([&] { return logged(Level::ERROR, kConnectFailed) == 1; }));
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double cpu = processCpuSeconds() - cpuStart;
    EXPECT_GT(released(0).size(), releasesBefore + 10) << "the board was polled meanwhile";
    // For a wait of 1 s this allows 0.4 s of CPU, while a thread that spins would use nearly the
    // whole second.
    EXPECT_LT(cpu, 0.4 * wall) << cpu << " s of CPU over " << wall << " s of the connect";
}

TEST_F(DataServerV1Test, AStalledClientTripsTheFillLimitAndThenReadsTheStreamEnd)
{
    startServer(1, 4096);
    ClientListener listener;
    auto client = connectClient(listener);
    ASSERT_NE(client, nullptr);
    library->setRing(0, 8, 65536);
    library->with([](auto& b) {
        // 2048 samples of 8 bytes are four blocks of 512 samples, 4096 bytes each, at every poll.
        // The client reads nothing, so the socket buffers fill first and then the send queue
        // passes its limit of 4096 bytes.
        b[0].available = 2048;
        return 0;
    });
    server->configureDaq(0, 512);
    server->startAcquisition(0);
    barrier();
    EXPECT_EQ(server->fillLimit(), 4096u);
    ASSERT_TRUE(eventually([&] { return !server->isStreaming(); }, 30s));
    const std::string text = "##DS## send-queue fill-limit reached!: m_snd_queue.fillSize() > limit (4096)";
    EXPECT_EQ(logged(Level::INFO, text), 1u);
    EXPECT_EQ(logged(Level::ERROR, text), 1u);
    std::vector<Level::T> levels;
    for (const auto& record : log.records()) {
        if (record.message == text)
            levels.push_back(record.level);
    }
    // Each trip of the limit writes the same text twice, first as information and then as an
    // error.
    EXPECT_EQ(levels, std::vector<Level::T>({Level::INFO, Level::ERROR}));

    // Whatever was on the way, the client reads whole packets up to the stream end.
    for (;;) {
        auto packet = client->readStreamPacket();
        ASSERT_TRUE(packet);
        if (packet->header.flags == 0x81) {
            // The stream end must come after the blocks already queued, and it must arrive whole
            // although the limit has tripped.
            EXPECT_EQ(packet->wire, streams::buildStreamEnded(QORINetBase(), 0, 2));
            break;
        }
        EXPECT_EQ(packet->header.length, 4096u);
    }
}

TEST_F(DataServerV1Test, ANewClientReplacesTheOpenConnection)
{
    startServer(1);
    ClientListener first;
    ClientListener second;
    auto old = connectClient(first);
    ASSERT_NE(old, nullptr);
    auto client = connectClient(second);
    ASSERT_NE(client, nullptr);
    EXPECT_TRUE(old->peerClosed());
    EXPECT_TRUE(server->isDataConnected());
}

TEST_F(DataServerV1Test, ConnectionDownClosesTheConnectionAndKeepsTheStream)
{
    startServer(1);
    ClientListener listener;
    configureRingBoard(0, 5);
    auto client = connectClient(listener);
    ASSERT_NE(client, nullptr);
    server->startAcquisition(0);
    server->connectionDown();
    barrier();
    EXPECT_FALSE(server->isDataConnected());
    // Takes up to 16 MiB of blocks that were sent before the close, so that peerClosed finds the
    // end of the connection and not leftover data.
    client->read(size_t {1} << 24);
    EXPECT_TRUE(client->peerClosed());
    EXPECT_TRUE(server->isStreaming());
    EXPECT_EQ(logged(Level::INFO, "##DS## data-connection closed: 127.0.0.1"), 1u);
    const size_t before = released(0).size();
    ASSERT_TRUE(eventually([&] {
        const auto r = released(0);
        // A release of 5 can only come from a poll without a client, since with one just the whole
        // block of 4 is released.
        return r.size() > before && r.back() == 5;
    })) << "samples without a connection are released";
}

// The stop of every board and the end that each session leaves are handled in the pass that
// finds them, and the stop queued behind them ends the thread a pass later.
TEST_F(DataServerV1Test, TheEventsOfManySessionsAndTheStopBehindThemTakeAFewPasses)
{
    constexpr int kSessions = 100;
    startServer(2);
    configureRingBoard(0, 0);
    // Board 0 streams throughout, so the library is polled in each pass; the stops go to board 1,
    // which was never started, and leave that stream alone.
    server->startAcquisition(0);
    barrier();
    ASSERT_TRUE(server->isStreaming());
    const auto sessionEnds = [&] {
        for (int session = 0; session < kSessions; ++session) {
            server->stopAcquisition(1);
            server->connectionDown();
        }
    };
    // Handling one event per pass would take over 200 passes; at most 4 are allowed.
    EXPECT_LE(passesForEvents(*library, *server, sessionEnds, [&] { server.reset(); }), 4)
        << 2 * kSessions << " events and the stop";
    EXPECT_EQ(logged(Level::INFO, "eventConnectionDown"), static_cast<size_t>(kSessions))
        << "every event before the stop was handled";
}

TEST_F(DataServerV1Test, SampleRateTextsAreReadAsFloatsRoundedHalfUp)
{
    // Text after the number is ignored, so "250kHz" gives 250 and not 250000. Text without a
    // number, negative values and values too large for the result give 0. 16777217 is 2^24 + 1,
    // which a float cannot hold, so it becomes 16777216.
    const std::pair<const char*, int32_t> cases[] = {
        {"1000", 1000}, {"99.5", 100}, {"99.4", 99}, {"1e3Hz", 1000}, {"  250kHz", 250},
        {"abc", 0},     {"", 0},       {"-5", 0},    {"1e30", 0},     {"16777217", 16777216},
    };
    for (const auto& [text, rate] : cases)
        EXPECT_EQ(QORINetDataServer::sampleRateFromText(text), rate) << text;

    startServer(1);
    library->with([](auto& b) {
        b[0].sampleRate = "fast";
        return 0;
    });
    EXPECT_EQ(server->configureDaq(0, 4), 0) << "the configuration completes";
    EXPECT_EQ(server->getSampleRate(0), 0);
    EXPECT_EQ(server->getScanSize(0), 8);
    EXPECT_EQ(server->getBlockBytes(0), 32);
    // The table has a single board, so index 1 is outside it and the getter answers -5.
    EXPECT_EQ(server->getBlockBytes(1), -5);
    EXPECT_EQ(logged(Level::INFO, "##DS## data-acqu config: brd:0 seq:8 buf:1024"), 1u);
}

TEST_F(DataServerV1Test, UartErrorsLeaveLaterBoardsForTheNextPassAndAnOverwriteEndsTheStream)
{
    startServer(2);
    ClientListener listener;
    auto client = connectClient(listener);
    ASSERT_NE(client, nullptr);
    library->with([](auto& b) {
        // Board 0's first read fails with 5, which ends that pass before board 1 is read. In the
        // next pass board 0 is read first again, so its 8 bytes go out before board 1's 16.
        b[0].uartReads.push_back({5, {}});
        b[0].uartReads.push_back({0, Bytes(8, 0xA1)});
        b[1].uartReads.push_back({0, Bytes(16, 0xB2)});
        return 0;
    });
    server->uartStarted(0, 0);
    server->uartStarted(1, 1);
    auto firstPacket = client->readStreamPacket();
    ASSERT_TRUE(firstPacket);
    auto secondPacket = client->readStreamPacket();
    ASSERT_TRUE(secondPacket);
    EXPECT_EQ(firstPacket->header.boardIndex, 0) << "board 1 waited behind board 0's failed read";
    EXPECT_EQ(firstPacket->payload, Bytes(8, 0xA1));
    EXPECT_EQ(secondPacket->header.boardIndex, 1);
    EXPECT_EQ(secondPacket->header.flags, 0x03);
    EXPECT_EQ(secondPacket->payload, Bytes(16, 0xB2));

    library->with([](auto& b) {
        b[1].uartReads.push_back({kOverwrite, {}});
        return 0;
    });
    auto end = client->readStreamPacket();
    ASSERT_TRUE(end);
    // The end names board 1 and carries the value 4, which marks a UART stream; an acquisition
    // stream ends with 2.
    EXPECT_EQ(end->wire, streams::buildStreamEnded(QORINetBase(), 1, 4));
    barrier();
    EXPECT_TRUE(server->isUartStreaming()) << "board 0 still streams";
}

TEST_F(DataServerV1Test, CanFramesAreForwardedAndEachClockUnitIsLogged)
{
    startServer(1);
    ClientListener listener;
    configureRingBoard(0, 0);
    library->with([](auto& b) {
        b[0].actSampleCount = 4242;
        // Two CAN frames of 104 bytes each, which arrive together as the single payload of 208
        // bytes checked below.
        Bytes frames(2 * 104, 0);
        frames[0] = 1;
        b[0].canReads.push_back({0, frames});
        return 0;
    });
    auto client = connectClient(listener);
    ASSERT_NE(client, nullptr);
    server->canStarted(0, static_cast<uint32_t>(-1));
    server->startAcquisition(0);
    auto packet = client->readStreamPacket();
    ASSERT_TRUE(packet);
    EXPECT_EQ(packet->header.flags, 0x07);
    EXPECT_EQ(packet->payload.size(), 208u);
    // The count can be logged again with later clock units, so the test asks for at least one
    // message and not for exactly one.
    EXPECT_TRUE(eventually(
        [&] { return logged(Level::INFO, "##DS## board: 0 QORIN_CMD_BOARD_ACT_SAMPLE_COUNT: 4242") > 0; }));
}

} // namespace dsv1_test
