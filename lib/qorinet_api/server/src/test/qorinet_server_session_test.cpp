#include "qorinet_api/log/src/qorinet_log_server.h"
#include "qorinet_api/server/src/test/command_server_fixture.h"
#include "qorinet_api/server/src/test/data_test_client.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace qorinet_server_session_test {

using namespace command_server_testing;
using qorinet_api::QORINetServer;

using QORINetServerSessionTest = CommandServerTest;

std::vector<uint8_t> u32Payload(uint32_t value)
{
    std::vector<uint8_t> payload(sizeof value);
    std::memcpy(payload.data(), &value, sizeof value);
    return payload;
}

TEST_F(QORINetServerSessionTest, ApprovalSelectsTheDataServerBySoftwareVersion)
{
    struct Case {
        const char* swVersion;
        bool protocolOne;
    };
    const Case cases[] = {{"<sw-version>268435457</sw-version>", true},
                          {"<sw-version>131586</sw-version>", false},
                          {"", false}};
    buildAndStart();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.swVersion);
        const size_t v1Before = dataV1->upCount();
        const size_t v2Before = dataV2->upCount();
        auto approval = approved(std::string("<cmd-version>7</cmd-version><data_port>9300</data_port>") + c.swVersion);
        RecordingDataServer& chosen = c.protocolOne ? *dataV1 : *dataV2;
        ASSERT_TRUE(eventually([&] { return dataV1->upCount() + dataV2->upCount() == v1Before + v2Before + 1; }));
        EXPECT_EQ(dataV1->upCount() - v1Before, c.protocolOne ? 1u : 0u);
        const auto up = chosen.upCalls().back();
        EXPECT_EQ(up.version, 7);
        EXPECT_EQ(up.address, "127.0.0.1");
        EXPECT_EQ(up.port, 9300u);
        approval.client->send(qorinet_api::kCloseNotice, {});
        ASSERT_TRUE(waitForEvent(events, qorinet_api::EVENT_GOV_DISCONNECTED));
    }
}

TEST_F(QORINetServerSessionTest, ApprovalRepliesWithASessionAndStopsEveryBoard)
{
    buildAndStart();
    auto approval = connect("<data_port>9300</data_port>");
    const Frame& reply = approval.reply;
    ASSERT_GT(reply.result, 0);
    EXPECT_EQ(reply.command, qorinet_api::CMD_CLIENT_INFO | qorinet_api::kReplyBit);
    ASSERT_EQ(reply.payload.size(), 32u);
    EXPECT_EQ(reply.u32(0), 0u);
    EXPECT_NE(reply.u64(4), 0u);
    EXPECT_TRUE(std::all_of(reply.payload.begin() + 12, reply.payload.end(), [](uint8_t b) { return b == 0; }));

    uint32_t nodeId = 0;
    ASSERT_TRUE(waitForEvent(events, qorinet_api::EVENT_GOV_CONNECTED, &nodeId));
    EXPECT_EQ(nodeId, 1u);
    EXPECT_EQ(server->clientRecord().session, reply.u64(4));
    EXPECT_EQ(FakeLibrary::instance().stoppedBoards(), (std::vector<int> {0, 1}));
    EXPECT_EQ(dataV2->stoppedBoards(), (std::vector<uint32_t> {0, 1}));
    EXPECT_TRUE(heartbeat->isAttached());
}

// The client may connect its data port as soon as its approval arrives: by then the data
// server has been told, after the acquisition stop of every board.
TEST_F(QORINetServerSessionTest, TheDataServerKnowsTheClientBeforeItsApprovalArrives)
{
    auto held = std::make_shared<HeldApprovalHeartbeat>();
    heartbeat = held;
    buildAndStart();
    auto approval = connect("<data_port>9300</data_port>");
    ASSERT_GT(approval.reply.result, 0);
    ASSERT_EQ(approval.reply.u32(0), 0u);
    EXPECT_EQ(dataV2->upCount(), 1u);
    EXPECT_EQ(dataV2->stoppedBoards(), (std::vector<uint32_t> {0, 1}));
    EXPECT_EQ(FakeLibrary::instance().stoppedBoards(), (std::vector<int> {0, 1}));
    held->release();
    ASSERT_TRUE(waitForEvent(events, qorinet_api::EVENT_GOV_CONNECTED));
}

TEST_F(QORINetServerSessionTest, ZeroFromTheRandomSourceBecomesSessionOne)
{
    sessionSource = [](void* buffer, size_t length) {
        std::memset(buffer, 0, length);
        return true;
    };
    buildAndStart();
    auto approval = approved();
    EXPECT_EQ(approval.reply.u64(4), 1u);
}

TEST_F(QORINetServerSessionTest, SecondClientIsRefusedWhileTheFirstKeepsWorking)
{
    buildAndStart();
    auto first = approved();
    const uint64_t session = first.reply.u64(4);
    for (const std::string& elements : {std::string(), std::string("<session>0</session>"),
                                        "<session>" + std::to_string(session + 1) + "</session>"}) {
        SCOPED_TRACE(elements);
        auto second = connect(elements);
        ASSERT_GT(second.reply.result, 0);
        EXPECT_EQ(second.reply.u32(0), qorinet_api::kReplySessionRefused);
        EXPECT_EQ(second.reply.u64(4), 0u);
        EXPECT_TRUE(second.client->closedByServer());
    }
    ASSERT_GT(first.client->send(32, {}), 0);
    const Frame answer = first.client->receive();
    ASSERT_GT(answer.result, 0);
    EXPECT_EQ(answer.command, 32u | qorinet_api::kReplyBit);
    EXPECT_EQ(server->clientRecord().session, session);
}

TEST_F(QORINetServerSessionTest, ReconnectWithTheSessionTakesOverFromTheOldConnection)
{
    buildAndStart();
    auto first = approved();
    const uint64_t session = first.reply.u64(4);
    const int attaches = heartbeat->attachCount();

    auto again = connect("<session>" + std::to_string(session) + "</session>");
    ASSERT_GT(again.reply.result, 0);
    EXPECT_EQ(again.reply.u32(0), 0u);
    EXPECT_NE(again.reply.u64(4), session);
    EXPECT_NE(again.reply.u64(4), 0u);
    ASSERT_TRUE(waitForEvent(events, qorinet_api::EVENT_GOV_CONNECTED));
    EXPECT_TRUE(first.client->closedByServer());
    EXPECT_EQ(dataV2->downs, 1);
    EXPECT_EQ(heartbeat->attachCount(), attaches + 1);
    EXPECT_EQ(FakeLibrary::instance().stoppedBoards(), (std::vector<int> {0, 1, 0, 1}));

    ASSERT_GT(again.client->send(32, {}), 0);
    EXPECT_GT(again.client->receive().result, 0);
}

// The log server asks who may take its client place from another log client.
TEST_F(QORINetServerSessionTest, TheLogServerIsToldWhoTheApprovedClientIs)
{
    buildAndStart();
    EXPECT_FALSE(logServer->approves("127.0.0.1"));
    auto approval = approved();
    EXPECT_TRUE(logServer->approves("127.0.0.1"));
    EXPECT_FALSE(logServer->approves("127.0.0.2"));
    EXPECT_FALSE(logServer->approves(""));
    approval.client->send(qorinet_api::kCloseNotice, {});
    ASSERT_TRUE(waitForEvent(events, qorinet_api::EVENT_GOV_DISCONNECTED));
    EXPECT_FALSE(logServer->approves("127.0.0.1"));

    // The log server outlives the command server here: it must not ask a destroyed one.
    server.reset();
    std::lock_guard<std::mutex> hold(logServer->lock);
    EXPECT_EQ(logServer->approved, nullptr);
}

// The daemon's log server asks on its own thread while the command server approves and ends
// sessions on its own.
TEST_F(QORINetServerSessionTest, ApprovedClientsLogConnectionTakesThePlaceOfASilentOne)
{
    auto log = std::make_shared<qorinet_api::QORINetLogServer>();
    daemonLogServer = log;
    buildAndStart();
    const auto logPort = static_cast<uint16_t>(port + 5);
    qn_datatest::DataClient silent("127.0.0.1", logPort, "127.0.0.2");
    ASSERT_TRUE(silent.connected());
    ASSERT_TRUE(eventually([&] { return log->isClientConnected(); }));

    auto approval = approved();
    TestClient logClient(logPort);
    ASSERT_TRUE(logClient.connected());
    EXPECT_TRUE(silent.peerClosed());
    log->addLogRecord("for the command client");
    bool arrived = false;
    for (Frame batch; !arrived && (batch = logClient.receive()).result > 0;)
        arrived = std::string(batch.payload.begin(), batch.payload.end()).find("for the command client")
               != std::string::npos;
    EXPECT_TRUE(arrived);

    // Once the session has ended, its address takes nothing from anyone.
    approval.client->send(qorinet_api::kCloseNotice, {});
    ASSERT_TRUE(waitForEvent(events, qorinet_api::EVENT_GOV_DISCONNECTED));
    logClient.close();
    ASSERT_TRUE(eventually([&] { return !log->isClientConnected(); }));
    qn_datatest::DataClient holder("127.0.0.1", logPort, "127.0.0.2");
    ASSERT_TRUE(eventually([&] { return log->isClientConnected(); }));
    TestClient late(logPort);
    Frame refused = late.receive();
    EXPECT_EQ(refused.result, 0);

    // The log server outlives the command server: a connection then asks nobody.
    server.reset();
    TestClient afterwards(logPort);
    refused = afterwards.receive();
    EXPECT_EQ(refused.result, 0);
}

TEST_F(QORINetServerSessionTest, PendingConnectionIsAnsweredNotApprovedAndStaysPending)
{
    buildAndStart();
    TestClient client(port);
    ASSERT_TRUE(client.connected());
    ASSERT_GT(client.send(32, u32Payload(0)), 0);
    const Frame answer = client.receive();
    ASSERT_GT(answer.result, 0);
    EXPECT_EQ(answer.command, 32u | qorinet_api::kReplyBit);
    EXPECT_EQ(answer.payload, u32Payload(qorinet_api::kReplyNotApproved));

    client.sendClientInfo("");
    const Frame approval = client.receive();
    ASSERT_GT(approval.result, 0);
    EXPECT_EQ(approval.u32(0), 0u);
}

TEST_F(QORINetServerSessionTest, MalformedClientInformationIsRefusedAndClosed)
{
    buildAndStart();
    const char* const refused[] = {
        "<session>abc</session>",
        "<data_port>-3</data_port>",
        "<net-addr>10.1.2.3</net-addr>",
        "<session>0x10</session>",
        "<net-mask>255.0.255.0%n%s</net-mask>",
        // Two documents in one: the second is not silently dropped.
        "<data_port>9300</data_port></Client></Cmd><Cmd><Client><data_port>9400</data_port>",
    };
    for (const char* elements : refused) {
        SCOPED_TRACE(elements);
        auto attempt = connect(elements);
        ASSERT_GT(attempt.reply.result, 0);
        EXPECT_EQ(attempt.reply.u32(0), qorinet_api::kReplyFormatError);
        EXPECT_EQ(attempt.reply.u64(4), 0u);
        EXPECT_TRUE(attempt.client->closedByServer());
    }
    // A document that does not parse, and a length beyond the payload.
    TestClient broken(port);
    broken.send(qorinet_api::CMD_CLIENT_INFO, {0, 0, 0, 0, 200, 0, 0, 0, '<', 'C'});
    EXPECT_EQ(broken.receive().u32(0), qorinet_api::kReplyFormatError);
    EXPECT_TRUE(broken.closedByServer());

    // The claimed address may be the peer's own.
    auto own = approved("<net-addr>127.0.0.1</net-addr>");
    EXPECT_EQ(server->clientRecord().address, "127.0.0.1");
}

TEST_F(QORINetServerSessionTest, CloseNoticeStopsAcquisitionALostConnectionDoesNot)
{
    buildAndStart();
    auto leaving = approved();
    FakeLibrary::instance().reset();
    leaving.client->send(qorinet_api::kCloseNotice, {});
    ASSERT_TRUE(waitForEvent(events, qorinet_api::EVENT_GOV_DISCONNECTED));
    EXPECT_EQ(FakeLibrary::instance().stoppedBoards(), (std::vector<int> {0, 1}));
    EXPECT_EQ(server->clientRecord().session, 0u);
    EXPECT_FALSE(heartbeat->isAttached());

    auto lost = approved();
    FakeLibrary::instance().reset();
    lost.client->close();
    ASSERT_TRUE(waitForEvent(events, qorinet_api::EVENT_GOV_DISCONNECTED));
    EXPECT_TRUE(FakeLibrary::instance().stoppedBoards().empty());
    EXPECT_EQ(dataV2->downs, 2);
}

// A board the library holds closed has nothing to stop: asking it would answer an error that
// the library logs at every approval, close notice and shutdown.
TEST_F(QORINetServerSessionTest, OnlyOpenBoardsAreAskedToStopOrClose)
{
    FakeLibrary::instance().boardCount = 3;
    buildAndStart();
    FakeLibrary::instance().closedBoards = {0, 2};
    auto approval = approved();
    EXPECT_EQ(FakeLibrary::instance().stoppedBoards(), (std::vector<int> {1}));
    EXPECT_EQ(dataV2->stoppedBoards(), (std::vector<uint32_t> {0, 1, 2})) << "the data server forgets every board";

    FakeLibrary::instance().forgetCalls();
    approval.client->send(qorinet_api::kCloseNotice, {});
    ASSERT_TRUE(waitForEvent(events, qorinet_api::EVENT_GOV_DISCONNECTED));
    EXPECT_EQ(FakeLibrary::instance().stoppedBoards(), (std::vector<int> {1}));

    FakeLibrary::instance().forgetCalls();
    server.reset();
    const auto calls = FakeLibrary::instance().calls();
    EXPECT_EQ(calls, (std::vector<std::tuple<int, int, int>> {{1, qorinet_api::CMD_STOP_ACQUISITION, 0},
                                                              {1, qorinet_api::CMD_CLOSE_BOARD, 0}}));
    EXPECT_EQ(FakeLibrary::instance().deInitCalls, 1);
}

class QORINetServerLivenessTest : public CommandServerTest {
protected:
    void SetUp() override
    {
        CommandServerTest::SetUp();
        buildAndStart();
        approval = approved();
        // The approval's activity notice is taken in the loop round after it: the silence
        // starts from there.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }

    // Past the time-out and then a few loop rounds, so that the idle hook has looked.
    void passTime(uint64_t microseconds)
    {
        clockUs += microseconds;
        std::this_thread::sleep_for(std::chrono::milliseconds(350));
    }

    Approval approval;
};

TEST_F(QORINetServerLivenessTest, QuietClientWithinTheTimeOutIsNotPinged)
{
    passTime(QORINetServer::kLivenessTimeoutUs);
    EXPECT_TRUE(pings().empty());
}

TEST_F(QORINetServerLivenessTest, ReachableOrUncheckableClientStays)
{
    for (int answer : {1, -1}) {
        pingAnswer = answer;
        passTime(QORINetServer::kLivenessTimeoutUs + 1);
        ASSERT_TRUE(eventually([&] { return !pings().empty(); }));
        EXPECT_EQ(pings().back(), "127.0.0.1");
        // The timer was reset: no second ping without another silence.
        const size_t count = pings().size();
        passTime(1000);
        EXPECT_EQ(pings().size(), count);
    }
    ASSERT_GT(approval.client->send(32, {}), 0);
    EXPECT_GT(approval.client->receive().result, 0);
}

TEST_F(QORINetServerLivenessTest, UnreachableClientIsDropped)
{
    pingAnswer = 0;
    passTime(QORINetServer::kLivenessTimeoutUs + 1);
    ASSERT_TRUE(waitForEvent(events, qorinet_api::EVENT_GOV_DISCONNECTED));
    EXPECT_TRUE(approval.client->closedByServer());
    EXPECT_EQ(dataV2->downs, 1);
    EXPECT_TRUE(FakeLibrary::instance().stoppedBoards().size() == 2) << "acquisition keeps running";
}

TEST_F(QORINetServerLivenessTest, FlowingDataAndNodeInfoRequestsCountAsLife)
{
    pingAnswer = 0;
    dataV2->streaming = true;
    passTime(QORINetServer::kLivenessTimeoutUs + 1);
    EXPECT_TRUE(pings().empty());

    // A blocked send queue is no sign of life.
    dataV2->blocking = true;
    dataV2->streaming = true;
    pingAnswer = 1;
    ASSERT_TRUE(eventually([&] { return !pings().empty(); }));
    dataV2->streaming = false;

    // The client asks for the node-info text: the timer starts again.
    const size_t count = pings().size();
    clockUs += QORINetServer::kLivenessTimeoutUs - 1000;
    nodeInfo(2, uni::IpAddressPair("127.0.0.1"));
    std::this_thread::sleep_for(std::chrono::milliseconds(350));
    passTime(2000);
    EXPECT_EQ(pings().size(), count);
}

} // namespace qorinet_server_session_test
