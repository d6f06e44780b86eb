#include "qorinet_api/server/src/qorinet_data_server_v2.h"

#include "qorinet_api/server/src/test/data_test_client.h"
#include "qorinet_api/server/src/test/fake_data_library.h"
#include "qorinet_api/server/src/test/passes_for_events.h"
#include "testing/capturing_log_backend.h"
#include "testing/peer_frames.h"
#include "testing/starved_accept.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <future>
#include <map>
#include <mutex>
#include <numeric>
#include <optional>
#include <thread>

namespace dsv2_test {

using namespace qn_datatest;

using namespace std::chrono_literals;
using qn_datafake::FakeDataLibrary;
using qorinet_api::QorinetDataServerV2;
using qorinet_api::QORINetBase;
using qorinet_api::QORINetDataHeader;
using qorinet_api::QORINetPorts;
using Bytes = std::vector<uint8_t>;

constexpr int kOverwrite = 0x0702;
constexpr int kStatusOverwrite = 0x0903;
constexpr int kOperationModeNotValid = 190612;

std::map<std::string, Bytes> peerFrames()
{
    return qn_testing::readPeerFrames(std::string(QN_QORINET_COMMON_TEST_DATA) + "/node_frames.txt");
}

class DataServerV2Test : public ::testing::Test {
protected:
    void startServer(size_t boards, uint32_t maxSendQueue = 0, bool realtime = false,
                     const char* address = "127.0.0.1", const char* netmask = "255.0.0.0")
    {
        server.reset();
        library.emplace(boards);
        port = freePort();
        server = std::make_unique<QorinetDataServerV2>(maxSendQueue, realtime);
        if (accept)
            server->setAccept(accept);
        server->configure({uni::IpAddressPair(address, std::string(netmask))}, QORINetPorts(port - 10, port));
        ASSERT_EQ(server->start(), 0);
        server->setBoardCount(static_cast<uint32_t>(boards));
        barrier();
    }
    // Events are handled in order and configureDaq waits for its own: once it returns, every
    // event posted before it has been handled. Board 99 is outside every table.
    void barrier() { server->configureDaq(99, 0); }

    std::unique_ptr<DataClient> connectClient(const char* server_ = "127.0.0.1", const char* source = nullptr,
                                              int receiveBuffer = 0)
    {
        server->connectionUp(0x20200, "127.0.0.1", 0);
        barrier();
        auto client = std::make_unique<DataClient>(server_, port, source, receiveBuffer);
        EXPECT_TRUE(client->connected());
        return client;
    }
    // An open board: scans of 8 bytes, blocks of 4 samples (32 bytes), a ring of 3.5 blocks.
    void configureRingBoard(uint32_t board, int available)
    {
        library->setRing(board, 8, 112);
        library->with([&](auto& b) {
            b[board].available = available;
            b[board].actSampleCount = 1000 + board;
            return 0;
        });
        server->setBoardOpen(board, true);
        server->configureDaq(board, 4);
    }

    // Outlives the server, whose threads log until it is gone.
    qn_testing::CapturingLogBackend log;
    std::optional<FakeDataLibrary> library;
    std::unique_ptr<QorinetDataServerV2> server;
    uint16_t port = 0;
    qorinet_api::ListenerRest::Accept accept;  // empty: the kernel's
};

TEST_F(DataServerV2Test, ServerInfoAndClockInformationMatchTheIndependentPeer)
{
    const auto frames = peerFrames();
    FakeDataLibrary fake(3);
    QorinetDataServerV2 idle(0, false);
    EXPECT_EQ(idle.buildServerInfo(::inet_addr("192.168.1.10"), 9247), frames.at("data_server_info"));

    fake.with([](auto& b) {
        b[0].actSampleCountResult = 1;
        b[1].actSampleCountResult = 1;
        b[2].actSampleCount = -123456789012;
        return 0;
    });
    idle.setBoardCount(3);  // handled once the thread runs
    for (uint32_t board = 0; board < 3; ++board)
        idle.setBoardOpen(board, true);
    uni::ByteStorage buffer(10, 0xEE);
    ASSERT_EQ(idle.start(), 0);
    idle.configureDaq(99, 0);
    EXPECT_EQ(idle.appendClockInfo(buffer, 10), 52) << "boards whose count fails add nothing";
    EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + 10), Bytes(10, 0xEE));
    EXPECT_EQ(Bytes(buffer.begin() + 10, buffer.begin() + 62), frames.at("data_sample_count"));
    idle.stop();
}

TEST_F(DataServerV2Test, StreamEndPacketsMatchTheIndependentPeer)
{
    const auto frames = peerFrames();
    QorinetDataServerV2 idle(0, false);
    const struct {
        uint8_t board;
        uint32_t value;
        const char* frame;
    } cases[] = {{1, 2, "data_acq_ended"}, {2, 3, "data_can_ended"}, {3, 4, "data_uart_ended"}};
    for (const auto& c : cases)
        EXPECT_EQ(idle.buildStreamEnded(c.board, c.value), frames.at(c.frame)) << c.frame;
}

TEST_F(DataServerV2Test, AClientReceivesServerInfoFirstWithItsSubnetAddress)
{
    startServer(1);
    auto client = connectClient();
    EXPECT_EQ(client->read(76), server->buildServerInfo(::inet_addr("127.0.0.1"), port));
}

TEST_F(DataServerV2Test, AClientConnectingRightAfterItsApprovalIsKept)
{
    startServer(1);
    for (int attempt = 0; attempt < 3; ++attempt) {
        server->connectionUp(0x20200, "127.0.0.1", 0);
        DataClient client("127.0.0.1", port);
        EXPECT_EQ(client.read(76).size(), 76u) << "attempt " << attempt;
        server->connectionDown();
    }
}

// The server thread lags behind: the end of a session and the next approval are still queued
// when the client's new data connection comes in. The newcomer is judged after them: the old
// session's end does not close it.
TEST_F(DataServerV2Test, AnEndOfSessionQueuedBeforeTheNextApprovalLeavesTheNewConnectionOpen)
{
    startServer(1);
    configureRingBoard(0, 0);
    auto old = connectClient();
    ASSERT_EQ(old->read(76).size(), 76u);
    server->startAcquisition(0);
    barrier();

    // The library held: the server thread stops in its next poll of the board, between events.
    qn_datafake::LibraryHold hold(*library);
    ASSERT_TRUE(eventually([&] { return library->integerQueriesUnderWay() > 0; }));
    server->connectionDown();
    server->connectionUp(0x20200, "127.0.0.1", 0);
    DataClient fresh("127.0.0.1", port);
    ASSERT_TRUE(fresh.connected());
    hold.release();

    EXPECT_EQ(fresh.read(76), server->buildServerInfo(::inet_addr("127.0.0.1"), port));
    EXPECT_TRUE(old->peerClosed()) << "the ended session's connection is closed";
    library->with([](auto& b) {
        b[0].available = 4;
        return 0;
    });
    server->startAcquisition(0);
    const auto packet = fresh.readStreamPacket();
    ASSERT_TRUE(packet) << "the new connection streams";
    EXPECT_EQ(packet->header.value, 0u);
}

// Every session leaves the server its approval, a stop per board and its end. An idle pass
// waits for a data connection first: handled one a pass, the events of many sessions queued up
// faster than they went, and the stop waited behind them all.
TEST_F(DataServerV2Test, TheEventsOfManySessionsAndTheStopBehindThemTakeAFewPasses)
{
    constexpr int kSessions = 100;
    startServer(2);
    configureRingBoard(0, 0);
    server->startAcquisition(0);  // polled once a pass, with no client as well
    barrier();
    ASSERT_TRUE(server->isStreaming());
    const auto sessions = [&] {
        for (int session = 0; session < kSessions; ++session) {
            server->connectionUp(0x20200, "127.0.0.1", 0);
            server->stopAcquisition(1);
            server->connectionDown();
        }
    };
    // The node's stop: the server's destruction.
    EXPECT_LE(passesForEvents(*library, *server, sessions, [&] { server.reset(); }), 4)
        << 3 * kSessions << " events and the stop";
    EXPECT_EQ(log.count("qndsv2", "eventConnectionDown "), static_cast<size_t>(kSessions))
        << "every event before the stop was handled";
}

TEST_F(DataServerV2Test, ServerInfoCarriesNoAddressWhenNoneServesTheClientNetwork)
{
    startServer(1, 0, false, "127.0.0.2", "255.255.255.255");
    auto client = connectClient("127.0.0.2");
    const Bytes info = client->read(76);
    ASSERT_EQ(info.size(), 76u);
    EXPECT_EQ(info, server->buildServerInfo(0xFFFFFFFF, port));
}

TEST_F(DataServerV2Test, ConfigureDaqIsVisibleToTheGettersWhenItReturns)
{
    startServer(2);
    struct Case {
        const char* rate;
        int32_t sampleRate;
    };
    for (const Case c : {Case {"", 0}, Case {"999.6", 1000}, Case {"12.4", 12}, Case {"none", 0}}) {
        SCOPED_TRACE(c.rate);
        library->with([&](auto& b) {
            b[1].sampleRate = c.rate;
            b[1].adcDelay = 17;
            return 0;
        });
        library->setRing(1, 24, 2400);
        server->configureDaq(1, 10);
        EXPECT_EQ(server->getAdcDelay(1), 17);
        EXPECT_EQ(server->getScanSize(1), 24);
        EXPECT_EQ(server->getBufferSize(1), 2400);
        EXPECT_EQ(server->getBlockBytes(1), 240);
        EXPECT_EQ(server->getSampleRate(1), c.sampleRate);
        EXPECT_EQ(server->getReservedValue(1), 3);
    }
    for (auto getter : {&QorinetDataServerV2::getAdcDelay, &QorinetDataServerV2::getScanSize,
                        &QorinetDataServerV2::getBufferSize, &QorinetDataServerV2::getBlockBytes,
                        &QorinetDataServerV2::getSampleRate, &QorinetDataServerV2::getReservedValue})
        EXPECT_EQ(((*server).*getter)(2), -5);
}

TEST_F(DataServerV2Test, TheMasterBoardDecidesWhetherAcquisitionStreams)
{
    startServer(2);
    library->with([](auto& b) {
        b[0].operationMode = "Master";
        return 0;
    });
    server->configureDaq(0, 4);
    server->configureDaq(1, 4);

    struct Step {
        bool start;
        uint32_t board;
        bool streaming;
    };
    for (const Step step : {Step {true, 1, false}, Step {true, 0, true}, Step {false, 1, true}, Step {false, 0, false}}) {
        step.start ? server->startAcquisition(step.board) : server->stopAcquisition(step.board);
        barrier();
        EXPECT_EQ(server->isStreaming(), step.streaming) << (step.start ? "start " : "stop ") << step.board;
    }

    // Without a master or timing board the last active board decides.
    library->with([](auto& b) {
        b[0].operationMode = "master";  // not exactly "Master"
        return 0;
    });
    server->configureDaq(0, 4);
    for (const Step step : {Step {true, 0, true}, Step {true, 1, true}, Step {false, 0, true}, Step {false, 1, false}}) {
        step.start ? server->startAcquisition(step.board) : server->stopAcquisition(step.board);
        barrier();
        EXPECT_EQ(server->isStreaming(), step.streaming) << (step.start ? "start " : "stop ") << step.board;
    }
}

// A command that rewrote a board's settings has its role read again: the library's mode of an
// open board, and no clock from a closed one.
TEST_F(DataServerV2Test, TheMasterRuleFollowsTheLibraryAfterAClosedResetOrReinitialisedBoard)
{
    startServer(2);
    const auto masterIs = [this](const char* mode, bool open) {
        library->with([&](auto& b) {
            b[0].operationMode = mode;
            b[0].open = open;
            return 0;
        });
        server->refreshBoardRole(0);
    };
    const auto streamsAlone = [this](uint32_t board) {
        server->startAcquisition(board);
        barrier();
        const bool streaming = server->isStreaming();
        server->stopAcquisition(board);
        barrier();
        return streaming;
    };
    library->with([](auto& b) {
        b[0].operationMode = "Master";
        return 0;
    });
    server->configureDaq(0, 4);
    server->configureDaq(1, 4);
    EXPECT_FALSE(streamsAlone(1));
    masterIs("Slave", true);
    EXPECT_TRUE(streamsAlone(1)) << "board 0 was reset to a slave";
    masterIs("Timing", true);
    EXPECT_FALSE(streamsAlone(1));
    masterIs("Master", false);
    EXPECT_TRUE(streamsAlone(1)) << "a closed board drives no clock";
    server->refreshBoardRole(7); // beyond the table: nothing
    EXPECT_TRUE(streamsAlone(1));
}

// Boards that drive the clock are counted only once they acquire: the first of two masters and
// every board beside them start, the second master's start is refused while the first acquires,
// each start checked against the table the starts and stops queued before it leave.
TEST_F(DataServerV2Test, OnlyTheStartOfASecondAcquiringClockDriverIsRefused)
{
    startServer(4);
    library->with([](auto& b) {
        b[0].operationMode = "Master";
        b[1].operationMode = "Timing";
        return 0;
    });
    for (uint32_t board = 0; board < 4; ++board)
        server->configureDaq(board, 4);
    for (const uint32_t board : {3u, 2u, 1u, 0u})
        EXPECT_EQ(server->startRefusal(board), 0) << "neither driver acquires: board " << board;

    // Each check follows the start or stop queued just before it.
    server->startAcquisition(0);
    EXPECT_EQ(server->startRefusal(1), kOperationModeNotValid);
    EXPECT_EQ(log.count("qndsv2", "start of board 1 refused: it drives the clock (OperationMode Master or Timing), and "
                                  "board 0 already drives it and acquires; with two such boards no start streams"),
              1u);
    EXPECT_EQ(server->startRefusal(2), 0) << "a follower beside them";
    server->startAcquisition(2);
    barrier();
    EXPECT_TRUE(server->isStreaming()) << "master 0 and its follower stream, timing board 1 idle beside them";
    server->stopAcquisition(1);
    barrier();
    EXPECT_TRUE(server->isStreaming()) << "the stop of the idle timing board ends no stream";
    server->stopAcquisition(0);
    EXPECT_EQ(server->startRefusal(1), 0) << "once the master stopped";
    EXPECT_EQ(server->startRefusal(7), 0) << "beyond the table";

    // A closed board drives no clock: its role is read again before the next start is checked.
    server->startAcquisition(1);
    library->with([](auto& b) {
        b[1].open = false;
        return 0;
    });
    server->refreshBoardRole(1);
    EXPECT_EQ(server->startRefusal(0), 0);
}

// Sample blocks until each board of next has sent due more, every board's numbered on from its
// entry in next without a gap, and nothing else on the stream: no stream end, no other board than
// one stopped, whose blocks queued before its stop may still come.
::testing::AssertionResult readsBlocksOfEach(DataClient& client, std::map<uint8_t, uint32_t>& next, uint32_t due,
                                             std::optional<uint8_t> stopped = std::nullopt)
{
    std::map<uint8_t, uint32_t> got;
    const auto behind = [&] {
        return std::any_of(next.begin(), next.end(), [&](const auto& entry) { return got[entry.first] < due; });
    };
    while (behind()) {
        auto packet = client.readStreamPacket();
        if (!packet)
            return ::testing::AssertionFailure() << "the stream stopped";
        const uint8_t board = packet->header.boardIndex;
        if (packet->header.flags == 0 && board == stopped)
            continue;
        const auto expected = next.find(board);
        if (packet->header.flags != 0 || expected == next.end())
            return ::testing::AssertionFailure() << "flags 0x" << std::hex << int {packet->header.flags} << std::dec
                                                 << " value " << packet->header.value << " of board " << int {board};
        if (packet->header.value != expected->second)
            return ::testing::AssertionFailure() << "board " << int {board} << ": block " << packet->header.value
                                                 << " where " << expected->second << " was due";
        ++expected->second;
        ++got[board];
    }
    return ::testing::AssertionSuccess();
}

// Followers started before their master stream from its start, the order the node's clients
// use; a follower started while the master acquires joins its stream and stops no stream.
TEST_F(DataServerV2Test, AFollowerStreamsStartedBeforeItsMasterOrWhileTheMasterAcquires)
{
    const auto twoBoards = [this] {
        startServer(2);
        library->with([](auto& b) {
            b[0].operationMode = "Master";
            return 0;
        });
        configureRingBoard(0, 4);
        configureRingBoard(1, 4);
        auto client = connectClient();
        EXPECT_EQ(client->read(76).size(), 76u);
        return client;
    };

    auto client = twoBoards();
    server->startAcquisition(1);
    barrier();
    EXPECT_FALSE(server->isStreaming());
    EXPECT_TRUE(library->with([](auto& b) { return b[1].released.empty(); })) << "the follower waits for the master";
    server->startAcquisition(0);
    std::map<uint8_t, uint32_t> next {{0, 0}, {1, 0}};
    EXPECT_TRUE(readsBlocksOfEach(*client, next, 5)) << "follower first";

    client = twoBoards();
    server->startAcquisition(0);
    next = {{0, 0}};
    ASSERT_TRUE(readsBlocksOfEach(*client, next, 3)) << "the master alone";
    server->startAcquisition(1);
    next[1] = 0;
    EXPECT_TRUE(readsBlocksOfEach(*client, next, 5)) << "the master first, then the follower";
    server->stopAcquisition(1);
    barrier();
    EXPECT_TRUE(server->isStreaming()) << "the follower's stop";
    next.erase(1);
    EXPECT_TRUE(readsBlocksOfEach(*client, next, 3, 1)) << "the master after the follower's stop";
    server->stopAcquisition(0);
    barrier();
    EXPECT_FALSE(server->isStreaming());
}

// A board without a sample stream (a CAN board) answers its scan and buffer queries with
// ERROR_DMA_NOT_ASSIGNED: its configuration is no fault, while another failing query is one.
TEST_F(DataServerV2Test, ABoardWithoutASampleStreamIsConfiguredWithoutAnErrorRecord)
{
    using Level = uni::log::UniLogSeverityLevel;
    startServer(1);
    const struct {
        int result;
        const char* name;
        Level::T level;
    } cases[] = {{qn_datafake::kErrorDmaNotAssigned, "ERROR_NOT_KNOWN (100301)", Level::DEBUG},
                 {qn_datafake::kErrBoardNotOpen, "ERROR_NOT_KNOWN (261)", Level::ERROR}};
    for (const auto& c : cases) {
        library->with([&](auto& b) {
            b[0].bufferQueryResult = c.result;
            return 0;
        });
        log.clear();
        server->configureDaq(0, 4);
        EXPECT_EQ(server->getScanSize(0), 0);
        EXPECT_EQ(server->getBufferSize(0), 0);
        std::vector<std::pair<Level::T, std::string>> failures;
        for (const auto& record : log.records()) {
            if (record.channel == "qndsv2" && record.message.find(" failed: ") != std::string::npos)
                failures.emplace_back(record.level, record.message);
        }
        const std::string failed = std::string(" failed: ") + c.name;
        EXPECT_EQ(failures, (std::vector<std::pair<Level::T, std::string>> {
                                {c.level, "#DS# daq config: brd:0 CMD_BUFFER_ONE_SCAN_SIZE" + failed},
                                {c.level, "#DS# daq config: brd:0 CMD_BUFFER_TOTAL_MEM_SIZE" + failed}}))
            << c.name;
    }
}

// The ring the data server polls overwrote before its poll: the client reads the end of the
// stream, its payload the 32 zero bytes the protocol lays out, and the log tells the cause.
TEST_F(DataServerV2Test, AnOverwrittenRingEndsThePolledStreamAndTheLogSaysWhy)
{
    startServer(1);
    configureRingBoard(0, 4);
    library->with([](auto& b) {
        b[0].availableResult = kOverwrite;
        return 0;
    });
    auto client = connectClient();
    ASSERT_EQ(client->read(76).size(), 76u);
    server->startAcquisition(0);
    auto end = client->readStreamPacket();
    ASSERT_TRUE(end);
    EXPECT_EQ(end->wire, server->buildStreamEnded(0, 2));
    EXPECT_EQ(end->payload, Bytes(32, 0));
    EXPECT_TRUE(eventually([&] { return !server->isStreaming(); }));
    EXPECT_EQ(log.count("qndsv2", fmt::format("acquisition stream of board 0 ended: ERROR_NOT_KNOWN ({})", kOverwrite)),
              1u);
}

TEST_F(DataServerV2Test, ChannelStopsRecomputeTheCanAndUartStreams)
{
    startServer(2);
    library->with([](auto& b) {
        b[1].operationMode = "Timing";
        return 0;
    });
    server->configureDaq(1, 4);
    struct Step {
        int32_t (QorinetDataServerV2::*call)(uint32_t, uint32_t);
        uint32_t board;
        uint32_t channel;
        bool can;
        bool uart;
    };
    const Step steps[] = {
        {&QorinetDataServerV2::canStarted, 0, 0xFFFFFFFF, true, false},
        {&QorinetDataServerV2::canStarted, 1, 2, true, false},
        {&QorinetDataServerV2::uartStarted, 0, 3, true, true},
        {&QorinetDataServerV2::canStopped, 0, 0xFFFFFFFF, true, true},
        {&QorinetDataServerV2::canStopped, 1, 7, true, true},  // no such channel: nothing changes
        {&QorinetDataServerV2::canStopped, 1, 2, false, true},
        {&QorinetDataServerV2::uartStopped, 0, 3, false, false},
        {&QorinetDataServerV2::uartStarted, 0, 1, false, true},
        {&QorinetDataServerV2::uartStarted, 0, 2, false, true},
        {&QorinetDataServerV2::uartStopped, 0, 0xFFFFFFFF, false, false},  // the whole UART, as a close stops it
    };
    for (const auto& step : steps) {
        ((*server).*step.call)(step.board, step.channel);
        barrier();
        EXPECT_EQ(server->isCanStreaming(), step.can) << step.board << "/" << step.channel;
        EXPECT_EQ(server->isUartStreaming(), step.uart) << step.board << "/" << step.channel;
        EXPECT_FALSE(server->isStreaming()) << "a UART start leaves acquisition streaming alone";
    }
}

// What the node relies on when it stops a channel in the library, whose notice follows the
// library's answer: once holdBusReads returns, no CAN or UART read of the board is under way or
// comes, the other boards' go on, and the resume, taken after the notice, reads only what still
// streams. The thread is held in a read meanwhile, so the hold cannot return before it took it.
TEST_F(DataServerV2Test, HeldBusReadsOfABoardWaitForTheStopsNoticeAndTheResume)
{
    startServer(2);
    const auto reads = [&](size_t board) {
        return library->with([board](auto& b) { return b[board].canReadCalls + b[board].uartReadCalls; });
    };
    server->canStarted(0, 0);
    server->uartStarted(0, 1);
    server->canStarted(1, 0);
    ASSERT_TRUE(eventually([&] { return reads(0) > 0 && reads(1) > 0; }));

    std::optional<qn_datafake::LibraryHold> hold(*library);
    ASSERT_TRUE(eventually([&] { return library->busReadsUnderWay() > 0; }));
    auto held = std::async(std::launch::async, [&] { return server->holdBusReads(0); });
    EXPECT_EQ(held.wait_for(50ms), std::future_status::timeout) << "returned while the thread was in a read";
    hold.reset();
    EXPECT_EQ(held.get(), 0);
    const int heldAt = reads(0);
    const int otherAt = reads(1);
    // Without a client a pass waits 20 ms for its connection: passes enough to read in.
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(reads(0), heldAt);
    EXPECT_GT(reads(1), otherAt);

    server->resumeBusReads(0);
    EXPECT_TRUE(eventually([&] { return reads(0) > heldAt; }));

    ASSERT_EQ(server->holdBusReads(0), 0);
    server->canStopped(0, 0);
    server->uartStopped(0, 1);
    server->resumeBusReads(0);
    barrier();
    const int stoppedAt = reads(0);
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(reads(0), stoppedAt);
    EXPECT_TRUE(server->isCanStreaming()) << "board 1 still streams";
    EXPECT_FALSE(server->isUartStreaming());
}

TEST_F(DataServerV2Test, FillLimitFollowsTheStartedStreams)
{
    struct Case {
        const char* name;
        uint32_t maxSendQueue;
        int scanSize;
        bool canFirst;
        uint32_t limit;
    };
    const Case cases[] = {
        {"three seconds of data", 0, 32, false, 96'000'000},
        {"plus a CAN stream started before", 0, 32, true, 196'000'000},
        {"capped by the setting", 50'000'000, 32, false, 50'000'000},
        {"nothing to bound", 0, 0, false, 0xFFFFFFFF},
        {"wide scans clamp below none", 0, 2048, false, 0xFFFFFFFE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.reset();
        startServer(1, c.maxSendQueue);
        library->setRing(0, std::max(c.scanSize, 1), 4096);
        library->with([&](auto& b) {
            b[0].scanSize = c.scanSize;
            b[0].sampleRate = "1000000";
            return 0;
        });
        server->configureDaq(0, 4);
        if (c.canFirst)
            server->canStarted(0, 0);
        server->startAcquisition(0);
        barrier();
        EXPECT_EQ(server->fillLimit(), c.limit);
        if (c.canFirst) {
            server->canStarted(0, 1);
            barrier();
            EXPECT_EQ(server->fillLimit(), c.limit) << "a CAN start does not recompute the limit";
        }
    }
}

TEST_F(DataServerV2Test, PollingCutsBlocksAcrossTheRingEndAndKeepsPartialBlocks)
{
    startServer(2);
    configureRingBoard(0, 10);  // 2.5 blocks always available
    auto client = connectClient();
    ASSERT_EQ(client->read(76).size(), 76u);
    server->startAcquisition(0);

    for (uint32_t k = 0; k < 8; ++k) {
        auto packet = client->readStreamPacket();
        ASSERT_TRUE(packet) << "packet " << k;
        EXPECT_EQ(packet->header.flags, 0);
        EXPECT_EQ(packet->header.boardIndex, 0);
        EXPECT_EQ(packet->header.value, k);
        EXPECT_EQ(packet->payload, library->ringBytes(0, (32 * k) % 112, 32)) << "packet " << k;
    }
    // The packet of a pass can arrive before the server has recorded that pass's release.
    ASSERT_TRUE(eventually([&] { return library->with([](auto& b) { return b[0].released.size(); }) >= 4; }));
    const auto released = library->with([](auto& b) { return b[0].released; });
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(released[i], 8) << "two whole blocks a pass, the half block stays";
}

TEST_F(DataServerV2Test, AHealthyStreamLogsItsStartAndRisingFillBelowError)
{
    startServer(1);
    configureRingBoard(0, 4);
    auto client = connectClient();
    ASSERT_EQ(client->read(76).size(), 76u);
    server->startAcquisition(0);
    for (const int available : {4, 8, 12}) {
        library->with([available](auto& b) {
            b[0].available = available;
            return 0;
        });
        ASSERT_TRUE(eventually([&] {
            return log.count("qndsv2", "#DS# brd:0 act_smp_cnt:" + std::to_string(available) + " max_smp_cnt:"
                                           + std::to_string(available == 4 ? 0 : available - 4))
                   == 1;
        })) << available;
    }
    server->stopAcquisition(0);
    barrier();

    EXPECT_EQ(log.count("qndsv2", "#DS# daq brd:0 acqu_state change:FFFFFFFF -> 00000011 err:ERR_NONE (0)"), 1u);
    for (const auto& record : log.records()) {
        if (record.channel == "qndsv2") {
            EXPECT_LT(record.level, uni::log::UniLogSeverityLevel::ERROR) << record.message;
        }
    }
}

TEST_F(DataServerV2Test, EveryUnitEndsWithTheSampleCountOfEachOpenBoard)
{
    startServer(3);
    configureRingBoard(0, 4);
    configureRingBoard(1, 0);
    library->with([](auto& b) {
        b[2].open = false;
        return 0;
    });
    auto client = connectClient();
    ASSERT_EQ(client->read(76).size(), 76u);
    server->startAcquisition(0);

    auto block = client->readPacket();
    ASSERT_TRUE(block);
    EXPECT_EQ(block->header.flags, 0);
    for (uint8_t board = 0; board < 2; ++board) {
        auto count = client->readPacket();
        ASSERT_TRUE(count);
        int64_t value = 1000 + board;
        Bytes payload(8);
        std::memcpy(payload.data(), &value, 8);
        EXPECT_EQ(count->wire, wire(board, 5, 0x81, payload));
    }
    // Asked with every unit, a closed board would fill the library's command log with errors.
    EXPECT_EQ(library->with([](auto& b) { return b[2].actSampleCountQueries; }), 0);
}

// The clock information follows what the command server says of each board; a new board
// count closes them all.
TEST_F(DataServerV2Test, OnlyBoardsTheLibraryHoldsOpenAreAskedTheirSampleCount)
{
    startServer(3);
    library->with([](auto& b) {
        for (size_t board = 0; board < b.size(); ++board)
            b[board].actSampleCount = 100 + static_cast<int64_t>(board);
        return 0;
    });
    const auto clockBoards = [this] {
        uni::ByteStorage buffer;
        const int32_t written = server->appendClockInfo(buffer, 0);
        std::vector<int> boards;
        for (int32_t at = 0; at + 52 <= written; at += 52)
            boards.push_back(buffer[static_cast<size_t>(at) + 3]);
        EXPECT_EQ(written % 52, 0);
        return boards;
    };
    const auto queries = [this] {
        return library->with([](auto& b) {
            std::vector<int> counts;
            for (const auto& board : b)
                counts.push_back(board.actSampleCountQueries);
            return counts;
        });
    };
    EXPECT_EQ(clockBoards(), std::vector<int> {}) << "after the board count every board is closed";
    server->setBoardOpen(2, true);
    server->setBoardOpen(0, true);
    EXPECT_EQ(clockBoards(), (std::vector<int> {0, 2}));
    server->setBoardOpen(0, false);
    server->setBoardOpen(7, true); // beyond the table: nothing
    EXPECT_EQ(clockBoards(), (std::vector<int> {2}));
    EXPECT_EQ(queries(), (std::vector<int> {1, 0, 2}));
    server->setBoardCount(3);
    barrier();
    EXPECT_EQ(clockBoards(), std::vector<int> {});
    EXPECT_EQ(queries(), (std::vector<int> {1, 0, 2}));
}

TEST_F(DataServerV2Test, WithoutAClientPollingReleasesEverythingAndCountsNothing)
{
    startServer(1);
    configureRingBoard(0, 10);
    server->startAcquisition(0);
    ASSERT_TRUE(eventually([&] { return !library->with([](auto& b) { return b[0].released; }).empty(); }));
    EXPECT_EQ(library->with([](auto& b) { return b[0].released.front(); }), 10);

    auto client = connectClient();
    ASSERT_EQ(client->read(76).size(), 76u);
    auto packet = client->readStreamPacket();
    ASSERT_TRUE(packet);
    EXPECT_EQ(packet->header.value, 0u) << "the count did not move while nobody listened";
}

TEST_F(DataServerV2Test, AStalledClientTripsTheFillLimitAndThenReadsWholePacketsAndTheStreamEnd)
{
    startServer(1, 300'000);
    library->setRing(0, 64, 65536);
    library->with([](auto& b) {
        b[0].available = 1024;
        return 0;
    });
    server->configureDaq(0, 64);
    auto client = connectClient("127.0.0.1", nullptr, 4096);
    server->startAcquisition(0);
    barrier();
    const char* const tripped = "#DS# send-queue fill-limit reached!: m_snd_queue.fillSize() > limit (300000)";
    // On a busy machine the limit can trip before the first look: streaming, or already stopped by it.
    ASSERT_TRUE(server->isStreaming() || log.count("qndsv2", tripped) >= 1u);
    ASSERT_TRUE(eventually([&] { return !server->isStreaming(); }, 30s)) << "the fill limit never tripped";
    EXPECT_GE(log.count("qndsv2", tripped), 1u);

    client->setTimeout(5s);
    ASSERT_EQ(client->read(76).size(), 76u);
    bool ended = false;
    size_t blocksAfterEnd = 0;
    uint32_t nextValue = 0;
    const auto readLimit = std::chrono::steady_clock::now() + 30s;
    while (std::chrono::steady_clock::now() < readLimit) {
        auto packet = client->readPacket();
        if (!packet)
            break;
        ASSERT_EQ(packet->header.magic, 0xAAAA) << "only whole packets reach the client";
        if (packet->header.flags == 0) {
            ASSERT_EQ(packet->header.length, 4096u);
            blocksAfterEnd += ended ? 1 : 0;
            EXPECT_EQ(packet->header.value, nextValue++) << "no block is lost in between";
        } else if (packet->header.flags == 0x81 && packet->header.value == 2) {
            EXPECT_EQ(packet->wire, server->buildStreamEnded(0, 2));
            ended = true;
            // Nothing but clock information may follow.
            client->setTimeout(500ms);
        }
    }
    EXPECT_TRUE(ended);
    EXPECT_EQ(blocksAfterEnd, 0u);
}

TEST_F(DataServerV2Test, AStopWhileStreamingSendsEveryBlockItReleased)
{
    startServer(1);
    library->setRing(0, 64, 65536);
    library->with([](auto& b) {
        b[0].available = 1024;
        b[0].samplesToCome = 64 * 1500;  // what a slow client reads within the stop's wait
        return 0;
    });
    server->configureDaq(0, 64);
    // A slow reader: the queue holds units when the stop comes.
    auto client = connectClient("127.0.0.1", nullptr, 16384);
    ASSERT_EQ(client->read(76).size(), 76u);
    server->startAcquisition(0);

    std::atomic<uint32_t> blocks {0};
    std::atomic<bool> inOrder {true};
    std::thread reader([&] {
        client->setTimeout(1s);
        while (auto packet = client->readPacket()) {
            if (packet->header.flags != 0)
                continue;
            if (packet->header.value != blocks || packet->payload.size() != 4096)
                inOrder = false;
            ++blocks;
            std::this_thread::sleep_for(20us);
        }
    });
    const bool flowing = eventually([&] { return blocks > 300; });
    server->stop();
    reader.join();
    ASSERT_TRUE(flowing);

    const auto released = library->with([](auto& b) { return b[0].released; });
    const uint64_t releasedBlocks = std::accumulate(released.begin(), released.end(), uint64_t {0}) / 64;
    EXPECT_TRUE(inOrder);
    EXPECT_EQ(blocks, releasedBlocks) << "every block released after its push reaches the client";
}

TEST_F(DataServerV2Test, OnlyTheApprovedClientKeepsADataConnection)
{
    startServer(1);
    configureRingBoard(0, 4);
    auto first = connectClient();
    ASSERT_EQ(first->read(76).size(), 76u);

    DataClient stranger("127.0.0.1", port, "127.0.0.2");
    ASSERT_TRUE(stranger.connected());
    EXPECT_TRUE(stranger.peerClosed()) << "a stranger is closed at once";

    server->startAcquisition(0);
    auto packet = first->readStreamPacket();
    ASSERT_TRUE(packet) << "the stream of the approved client goes on";
    EXPECT_EQ(packet->header.value, 0u);

    DataClient again("127.0.0.1", port);
    EXPECT_EQ(again.read(76).size(), 76u) << "the client's new connection replaces its old one";
    first->setTimeout(3s);
    while (first->readPacket()) {
    }
    EXPECT_TRUE(again.readStreamPacket());
}

// Out of descriptors, the data port cannot take the client's next connection: while the stream
// goes on, the server does not take it again and again, and takes it once descriptors are back.
TEST_F(DataServerV2Test, AConnectionBeyondTheDescriptorLimitIsTriedAgainAfterAPause)
{
    const auto accepts = std::make_shared<qn_testing::StarvedAccept>();
    accept = qn_testing::StarvedAccept::sharedWith(accepts);
    startServer(1);
    configureRingBoard(0, 4);
    auto first = connectClient();
    ASSERT_EQ(first->read(76).size(), 76u);
    server->startAcquisition(0);
    ASSERT_TRUE(first->readStreamPacket());

    accepts->failing = 1'000'000;
    DataClient again("127.0.0.1", port);
    ASSERT_TRUE(again.connected());
    ASSERT_TRUE(eventually([&] { return accepts->failed > 0; }));
    std::this_thread::sleep_for(300ms);
    EXPECT_LE(accepts->failed, 10) << "the accept is tried again after a pause, not at once";
    EXPECT_EQ(log.count("qndsv2", "cannot accept a data connection: Too many open files; connections are accepted "
                                  "again after a pause"),
              1u);
    EXPECT_EQ(log.count("qndsv2", "data connect attempt - failure"), 0u) << "told once, not at every attempt";

    accepts->failing = 0;
    EXPECT_EQ(again.read(76).size(), 76u) << "the client's new connection is taken at last";
}

// Connections of other addresses waiting in the data port's queue do not hold the approved
// client's back: the server takes them all and closes them at once.
TEST_F(DataServerV2Test, TheApprovedClientIsServedAtOnceBehindAQueueOfStrangers)
{
    constexpr int kStrangers = 100;
    using Clock = std::chrono::steady_clock;
    startServer(1);
    server->connectionUp(0x20200, "127.0.0.1", 0);
    barrier();
    std::vector<int> strangers;
    for (int n = 0; n < kStrangers; ++n) {
        // Not waited for: a queue that cannot hold them drops their connects.
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = ::inet_addr("127.0.0.2");
        ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        address.sin_port = htons(port);
        address.sin_addr.s_addr = ::inet_addr("127.0.0.1");
        ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        strangers.push_back(fd);
    }
    const auto connecting = Clock::now();
    DataClient client("127.0.0.1", port);
    ASSERT_TRUE(client.connected());
    EXPECT_EQ(client.read(76), server->buildServerInfo(::inet_addr("127.0.0.1"), port));
    const auto waited = Clock::now() - connecting;
    // Taken a pass at a time, the strangers kept it waiting a second each.
    EXPECT_LT(waited, 1s) << std::chrono::duration_cast<std::chrono::milliseconds>(waited).count() << " ms";
    const auto deadline = Clock::now() + 5s;
    int closed = 0;
    for (const int fd : strangers) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        pollfd entry {fd, POLLIN, 0};
        closed += ::poll(&entry, 1, static_cast<int>(std::max<int64_t>(left, 0))) == 1 ? 1 : 0;
        ::close(fd);
    }
    EXPECT_EQ(closed, kStrangers) << "every stranger is closed";
}

// A data connection that the socket set does not take would never be read: it is closed and
// told, and the client's next connection is served.
TEST_F(DataServerV2Test, ADataConnectionTheSocketSetRefusesIsClosedAndTold)
{
    const auto accepts = std::make_shared<qn_testing::StarvedAccept>();
    accept = qn_testing::StarvedAccept::sharedWith(accepts);
    startServer(1);
    accepts->losing = 1;
    auto refused = connectClient();
    EXPECT_TRUE(refused->peerClosed());
    EXPECT_TRUE(eventually([&] {
        return log.count("qndsv2", "cannot wait on a data connection from 127.0.0.1; it is closed") == 1;
    }));
    auto next = connectClient();
    EXPECT_EQ(next->read(76), server->buildServerInfo(::inet_addr("127.0.0.1"), port));
}

// Both reads that end a data connection are told at the level of what they read: a client's
// orderly close (0) as information, a failed read (below 0) as an error.
TEST_F(DataServerV2Test, AnEndedDataConnectionIsDroppedOnTheSecondFailedRead)
{
    using Level = uni::log::UniLogSeverityLevel;
    const std::string firstText = "#DS# daq socket received error ";
    const std::string secondText = "Connection error, disconnect client, error ";
    const struct {
        const char* name;
        void (DataClient::*end)();
        bool firstFails;
    } endings[] = {{"closed", &DataClient::close, false}, {"reset", &DataClient::reset, true}};
    for (const auto& ending : endings) {
        SCOPED_TRACE(ending.name);
        startServer(1);
        auto client = connectClient();
        ASSERT_EQ(client->read(76).size(), 76u);
        log.clear();
        ((*client).*ending.end)();
        const auto told = [this](const std::string& text) {
            std::optional<qn_testing::CapturingLogBackend::Record> found;
            for (const auto& record : log.records())
                if (record.channel == "qndsv2" && record.message.rfind(text, 0) == 0)
                    found = record;
            return found;
        };
        ASSERT_TRUE(eventually([&] { return told(secondText).has_value(); }));
        const auto first = told(firstText);
        ASSERT_TRUE(first);
        const int firstResult = std::atoi(first->message.c_str() + firstText.size());
        EXPECT_EQ(first->message, firstText + std::to_string(firstResult) + " --> close socket");
        EXPECT_EQ(firstResult < 0, ending.firstFails) << first->message;
        EXPECT_EQ(first->level, firstResult < 0 ? Level::ERROR : Level::INFO) << first->message;
        const auto second = told(secondText);
        const int secondResult = std::atoi(second->message.c_str() + secondText.size());
        EXPECT_EQ(second->level, secondResult < 0 ? Level::ERROR : Level::INFO) << second->message;

        auto next = connectClient();
        EXPECT_EQ(next->read(76).size(), 76u) << "a new connection is accepted afterwards";
    }
}

// The client's units are gathered as they come: part of one holds neither the boards nor the
// events, whose callers are answered at once, and the client that stops in the middle of a
// unit is dropped once it is overdue.
TEST_F(DataServerV2Test, APartialUnitHoldsNobodyAndTheClientThatStopsInItIsDropped)
{
    startServer(1);
    configureRingBoard(0, 10);
    auto client = connectClient();
    ASSERT_EQ(client->read(76).size(), 76u);
    server->startAcquisition(0);
    ASSERT_TRUE(client->readStreamPacket());

    const Bytes notice = wire(0, 2, 0x81, Bytes(32, 0));
    ASSERT_EQ(::send(client->descriptor(), notice.data(), 5, 0), 5);
    EXPECT_EQ(server->configureDaq(0, 4), 0);
    EXPECT_EQ(log.count("qndsv2", "#DS# daq socket received error -8 --> close socket"), 0u)
        << "the event was taken beside the partial unit, not after a wait for its rest";
    EXPECT_TRUE(client->readsConsecutiveBlocks(50)) << "the stream goes on";
    ASSERT_EQ(::send(client->descriptor(), notice.data() + 5, notice.size() - 5, 0),
              static_cast<ssize_t>(notice.size() - 5));
    EXPECT_TRUE(eventually([&] { return log.count("qndsv2", "#DS# daq brd:0 DATA: client buffer overflow") == 1; }))
        << "the rest completes the unit";

    const uint8_t byte = 0xAA;
    ASSERT_EQ(::send(client->descriptor(), &byte, 1, 0), 1);
    const std::string dropped = "#DS# data connection of 127.0.0.1 closed: its unit was not whole within 5000 ms";
    EXPECT_EQ(server->configureDaq(0, 4), 0);
    EXPECT_EQ(log.count("qndsv2", dropped), 0u) << "not before its time";
    client->setTimeout(20s);
    while (client->readPacket()) {
    }
    EXPECT_EQ(log.count("qndsv2", dropped), 1u);
    EXPECT_EQ(log.count("qndsv2", "#DS# daq socket received error -8 --> close socket"), 0u);

    auto next = connectClient();
    EXPECT_EQ(next->read(76).size(), 76u) << "the client connects again";
    EXPECT_TRUE(next->readStreamPacket());
}

// A unit whose header announces more than a request may hold, or whose digest does not match,
// is a failed read: told, and the connection dropped at the second.
TEST_F(DataServerV2Test, AnOverlongOrCorruptUnitIsAFailedRead)
{
    Bytes overlong = wire(0, 2, 0x01, Bytes(4, 0));
    const uint32_t tooLong = 64 * 1024 + 1;
    std::memcpy(overlong.data() + 8, &tooLong, 4);
    Bytes corrupt = wire(0, 2, 0x81, Bytes(32, 0));
    corrupt[20] ^= 1;
    const struct {
        const char* name;
        Bytes unit;
        int result;
    } cases[] = {{"overlong", Bytes(overlong.begin(), overlong.begin() + 12), -15}, {"corrupt", corrupt, -19}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        startServer(1);
        auto client = connectClient();
        ASSERT_EQ(client->read(76).size(), 76u);
        log.clear();
        ASSERT_EQ(::send(client->descriptor(), c.unit.data(), c.unit.size(), 0), static_cast<ssize_t>(c.unit.size()));
        EXPECT_TRUE(eventually([&] {
            return log.count("qndsv2", "#DS# daq socket received error " + std::to_string(c.result) + " --> close socket")
                   == 1;
        }));
    }
}

// A caller that sends an event waits for the server thread within a bound: a thread held up
// in the library answers the caller with a time-out, and takes the event once it goes on.
TEST_F(DataServerV2Test, AConfigurationTheThreadDoesNotTakeInTimeIsAnsweredWithATimeOut)
{
    startServer(1);
    configureRingBoard(0, 0);
    server->startAcquisition(0);
    barrier();
    library->with([](auto& b) {
        b[0].scanSize = 16;
        return 0;
    });
    std::optional<qn_datafake::LibraryHold> hold(*library);
    ASSERT_TRUE(eventually([&] { return library->integerQueriesUnderWay() > 0; }));
    EXPECT_EQ(server->configureDaq(0, 4), -8);
    EXPECT_EQ(log.count("qndsv2", "the data server thread did not take the acquisition configuration of board 0 "
                                  "within 2000 ms: -8"),
              1u);
    server->setBoardOpen(0, false);
    server->refreshBoardRole(0);
    hold.reset();
    barrier();
    EXPECT_EQ(server->getBlockBytes(0), 64) << "the configuration is taken once the thread goes on";
}

TEST_F(DataServerV2Test, ConfigureLogsTheAddressChanges)
{
    const uint16_t dataPort = freePort();
    QorinetDataServerV2 idle(0, false);
    const uni::IpAddressPair loopback("127.0.0.1", std::string("255.0.0.0"));
    idle.configure({loopback}, QORINetPorts(dataPort - 10, dataPort));
    EXPECT_EQ(log.count("qndsv2", "sockets open"), 1u);

    log.clear();
    idle.configure({loopback}, QORINetPorts(dataPort - 10, dataPort));
    EXPECT_EQ(log.messages("qndsv2"), std::vector<std::string> {"doConfigureServer"});

    log.clear();
    idle.configure({loopback, uni::IpAddressPair("127.0.0.3", std::string("255.0.0.0"))},
                   QORINetPorts(dataPort - 10, dataPort));
    EXPECT_EQ(log.count("qndsv2", "configuring ADDR_UNCHANGED:127.0.0.1;ADDR_ADD:127.0.0.3;"), 1u);

    log.clear();
    idle.configure({uni::IpAddressPair("192.0.2.77", std::string("255.255.255.0"))}, QORINetPorts(dataPort - 10, dataPort));
    EXPECT_EQ(log.count("qndsv2", "configuring ADDR_REMOVE:127.0.0.1;ADDR_REMOVE:127.0.0.3;ADDR_ADD:192.0.2.77;"), 1u);
    EXPECT_EQ(log.count("qndsv2", "sockets open"), 0u) << "no listening socket could be opened";
}

TEST_F(DataServerV2Test, ADataPortOpenOnNoAddressIsToldAndMarked)
{
    const uint16_t taken = freePort();
    uni::TCPSocket holder(uni::SocketFlag::Listener, uni::kFamilyIpv4);
    holder.setLocalAddress("127.0.0.1", taken);
    ASSERT_EQ(holder.open(), 0);
    for (const auto& [address, reason] : {std::pair<std::string, std::string> {"127.0.0.1", "Address already in use"},
                                          {"192.0.2.77", "Cannot assign requested address"}}) {
        QorinetDataServerV2 idle(0, false);
        EXPECT_FALSE(idle.listenFailed()) << "nothing configured yet";
        testing::internal::CaptureStderr();
        idle.configure({uni::IpAddressPair(address, std::string("255.255.255.0"))}, QORINetPorts(taken - 10, taken));
        const std::string err = testing::internal::GetCapturedStderr();
        const std::string told =
            "cannot listen on " + address + ":" + std::to_string(taken) + " (TCP, data): " + reason;
        EXPECT_EQ(log.count("qndsv2", told), 1u);
        EXPECT_NE(err.find(told + "\n"), std::string::npos) << err;
        EXPECT_TRUE(idle.listenFailed());
    }
}

// Every frame a read takes reaches the client, whichever of a pass's two reads took it and
// whichever backend made its records (first byte 1 from the CAN-FD backend, 0 from the board CAN
// backend): the library hands a frame out once. The ring a CAN read takes its frames from
// overwrote: ERR_BUFFER_OVERWRITE, or the ERR_STATUS_OVERWRITE the CAN backends answer for the
// driver's ring, after the frames that read still delivered. Either ends the stream with its
// cause in the ended unit.
TEST_F(DataServerV2Test, CanFramesAreForwardedAndAnOverwriteEndsTheCanStreamWithItsCause)
{
    auto frames = [](uint8_t source, uint8_t fill, int n) {
        Bytes bytes(static_cast<size_t>(n) * 104, fill);
        bytes[0] = source;
        return bytes;
    };
    for (const int overwrite : {kOverwrite, kStatusOverwrite}) {
        SCOPED_TRACE(overwrite);
        log.clear();
        startServer(1);
        const std::vector<Bytes> batches = {frames(1, 0xA1, 2), frames(0, 0xB2, 1), frames(0, 0xC3, 3),
                                            frames(1, 0xD4, 1)};
        library->with([&](auto& b) {
            b[0].canReads = {{0, batches[0]}, {0, batches[1]}, {0, batches[2]}, {overwrite, batches[3]}};
            return 0;
        });
        configureRingBoard(0, 0);
        auto client = connectClient();
        ASSERT_EQ(client->read(76).size(), 76u);
        // Started first: an acquisition start restarts the CAN packet count.
        server->startAcquisition(0);
        server->canStarted(0, 0xFFFFFFFF);

        for (uint32_t value = 0; value < batches.size(); ++value) {
            SCOPED_TRACE(value);
            auto packet = client->readStreamPacket();
            ASSERT_TRUE(packet);
            EXPECT_EQ(packet->wire, wire(0, value, 0x07, batches[value]));
        }
        auto end = client->readStreamPacket();
        ASSERT_TRUE(end);
        EXPECT_EQ(end->wire, server->buildStreamEnded(0, 3));
        EXPECT_TRUE(eventually([&] { return !server->isCanStreaming(); }));
        EXPECT_EQ(log.count("qndsv2", fmt::format("CAN stream of board 0 ended: ERROR_NOT_KNOWN ({})", overwrite)), 1u);
        server.reset();
    }
}

// A CAN stream needs no streaming acquisition, and real-time mode, whose samplers take the
// samples, still forwards CAN frames.
TEST_F(DataServerV2Test, CanFramesFlowWithoutAPolledAcquisition)
{
    for (const bool realtime : {false, true}) {
        SCOPED_TRACE(realtime ? "real-time acquisition" : "CAN stream alone");
        startServer(1, 0, realtime);
        server->setPrioritySetter([](uni::Thread&, int32_t) { return true; });
        const Bytes batch(2 * 104, 0x5C);
        library->with([&](auto& b) {
            b[0].canReads = {{0, batch}, {kOverwrite, {}}};
            return 0;
        });
        configureRingBoard(0, 0);
        auto client = connectClient();
        ASSERT_EQ(client->read(76).size(), 76u);
        if (realtime)
            server->startAcquisition(0);
        server->canStarted(0, 1);

        auto packet = client->readStreamPacket();
        ASSERT_TRUE(packet);
        EXPECT_EQ(packet->wire, wire(0, 0, 0x07, batch));
        auto end = client->readStreamPacket();
        ASSERT_TRUE(end);
        EXPECT_EQ(end->wire, server->buildStreamEnded(0, 3));
        EXPECT_TRUE(eventually([&] { return !server->isCanStreaming(); }));
        EXPECT_EQ(server->isStreaming(), realtime) << "the acquisition stream is not touched";
        server.reset();
    }
}

TEST_F(DataServerV2Test, UartItemsAreForwardedFreedAndAnOverwriteEndsTheUartStream)
{
    startServer(1);
    const Bytes items = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24};
    library->with([&](auto& b) {
        b[0].uartReads = {{0, items}, {kOverwrite, {}}};
        return 0;
    });
    auto client = connectClient();
    ASSERT_EQ(client->read(76).size(), 76u);
    server->uartStarted(0, 2);

    auto packet = client->readStreamPacket();
    ASSERT_TRUE(packet);
    EXPECT_EQ(packet->wire, wire(0, 0, 0x03, items));
    auto end = client->readStreamPacket();
    ASSERT_TRUE(end);
    EXPECT_EQ(end->wire, server->buildStreamEnded(0, 4));
    // The flag follows the packet onto the queue, so the client may be faster.
    EXPECT_TRUE(eventually([&] { return !server->isUartStreaming(); }));
    EXPECT_EQ(library->with([](auto& b) { return b[0].uartFreed; }), std::vector<int> {3});
}

TEST_F(DataServerV2Test, RealTimeSamplersStreamWithOrWithoutTheirPriority)
{
    for (const bool granted : {true, false}) {
        SCOPED_TRACE(granted ? "priority granted" : "priority refused");
        log.clear();
        startServer(1, 0, true);
        int asked = 0;
        server->setPrioritySetter([&](uni::Thread&, int32_t priority) {
            asked = priority;
            return granted;
        });
        configureRingBoard(0, 0);
        library->with([](auto& b) {
            b[0].waits = {{0, 4}, {0, 6}, {0, 6}, {0, 8}};
            return 0;
        });
        auto client = connectClient();
        ASSERT_EQ(client->read(76).size(), 76u);
        server->startAcquisition(0);
        barrier();
        EXPECT_EQ(asked, 99);
        EXPECT_EQ(server->samplerCount(), 1u);
        EXPECT_EQ(log.count("qndsv2", "#DS# sampler of brd:0 runs without real-time priority"), granted ? 0u : 1u);
        for (uint32_t k = 0; k < 4; ++k) {
            auto packet = client->readStreamPacket();
            ASSERT_TRUE(packet);
            EXPECT_EQ(packet->header.value, k);
            EXPECT_EQ(packet->payload, library->ringBytes(0, (32 * k) % 112, 32));
        }
        server->stopSamplers();
        server->stopAcquisition(0);
        barrier();
        EXPECT_EQ(server->samplerCount(), 0u);
        EXPECT_FALSE(server->isStreaming());
        server.reset();
    }
}

TEST_F(DataServerV2Test, AnOverwrittenBufferEndsTheRealTimeStream)
{
    startServer(1, 0, true);
    server->setPrioritySetter([](uni::Thread&, int32_t) { return true; });
    configureRingBoard(0, 0);
    auto client = connectClient();
    ASSERT_EQ(client->read(76).size(), 76u);
    library->with([](auto& b) {
        b[0].waits = {{kOverwrite, 0}};
        return 0;
    });
    server->startAcquisition(0);
    auto end = client->readStreamPacket();
    ASSERT_TRUE(end);
    EXPECT_EQ(end->wire, server->buildStreamEnded(0, 2));
    EXPECT_TRUE(eventually([&] { return !server->isStreaming(); }));
}

// Samplers deliver, the client reads slowly, the fill limit trips, and the command side stops
// and restarts the samplers and the acquisition meanwhile.
TEST_F(DataServerV2Test, SamplersStopsFillLimitAndResetsTogether)
{
    startServer(2, 100'000, true);
    server->setPrioritySetter([](uni::Thread&, int32_t) { return true; });
    for (uint32_t board = 0; board < 2; ++board) {
        library->setRing(board, 64, 65536);
        server->configureDaq(board, 16);
    }
    auto client = connectClient("127.0.0.1", nullptr, 4096);
    ASSERT_EQ(client->read(76).size(), 76u);
    std::atomic<bool> done {false};
    std::thread feeder([&] {
        while (!done) {
            library->with([](auto& b) {
                for (auto& board : b)
                    if (board.waits.size() < 4)
                        board.waits.push_back({0, 64});
                return 0;
            });
            library->wakeWaiters();
            std::this_thread::sleep_for(200us);
        }
    });
    for (int round = 0; round < 5; ++round) {
        server->startAcquisition(0);
        server->startAcquisition(1);
        std::this_thread::sleep_for(30ms);
        server->stopSamplers();
        server->stopAcquisition(1);
        server->stopAcquisition(0);
    }
    barrier();
    done = true;
    feeder.join();
    EXPECT_EQ(server->samplerCount(), 0u);

    client->setTimeout(1000ms);
    while (auto packet = client->readPacket())
        ASSERT_EQ(packet->header.magic, 0xAAAA) << "only whole packets reach the client";
}

} // namespace dsv2_test
