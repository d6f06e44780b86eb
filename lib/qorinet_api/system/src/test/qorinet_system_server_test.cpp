#include "qorinet_api/system/src/test/sys_server_fixture.h"

#include "qorinet_api/system/src/test/sys_time_zone.h"
#include "testing/capturing_log_backend.h"
#include "testing/starved_accept.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <memory>
#include <regex>
#include <system_error>
#include <thread>

#include <unistd.h>

namespace qorinet_api::sys_server_test::qorinet_system_server_test {
namespace {

using SysServer_Commands = SysServerTest;
using SysServer_Connection = SysServerTest;
using SysServer_Addresses = SysServerTest;

TEST_F(SysServer_Commands, ConnectionRequestsAnswerAndPostTheirEvents)
{
    startServer();
    auto client = connect();
    ASSERT_TRUE(client->connected());

    struct Case {
        uint16_t command;
        uint32_t answer;
        int32_t value;
        int32_t event;  // 0: none
    };
    const Case cases[] = {
        {SYS_CMD_RESTART_SERVER, 0x51AA, 0, SYS_EVENT_RESTART_SERVER},
        {SYS_CMD_REBOOT, 0x52AA, 0, SYS_EVENT_REBOOT},
        {SYS_CMD_RESERVED, 0x54CC, 700012, 0},
    };
    for (const Case& c : cases) {
        ASSERT_GT(client->send(c.command, {}), 0);
        const SysReply reply = client->receive();
        ASSERT_GT(reply.result, 0) << c.command;
        EXPECT_EQ(reply.command, c.answer);
        EXPECT_EQ(reply.payload.size(), 4u);
        EXPECT_EQ(reply.value(), c.value);
        if (c.event != 0) {
            EXPECT_EQ(nextEventId(), c.event);
        }
    }
    // An unknown code gets no answer and leaves the connection open: the next answer is the
    // reserved command's.
    ASSERT_GT(client->send(0x1502, {}), 0);
    ASSERT_GT(client->send(SYS_CMD_RESERVED, {}), 0);
    EXPECT_EQ(client->receive().command, 0x54CCu);
    EXPECT_TRUE(noEventWithin(100));
}

TEST_F(SysServer_Commands, IpConfigurationAnswersOnTheConnectionOnly)
{
    startServer();
    auto client = connect();
    const std::string usable = "<Cmd><IPConfig><mode>0</mode><address>192.168.1.10</address>"
                               "<netmask>255.255.255.0</netmask><hw-addr>00:11:22:33:44:55</hw-addr></IPConfig></Cmd>";
    ASSERT_GT(client->send(SYS_CMD_IP_CONFIG, xmlPayload(usable)), 0);
    SysReply reply = client->receive();
    EXPECT_EQ(reply.command, 0x53BBu);
    EXPECT_EQ(reply.value(), 0);
    int32_t id = 0;
    std::string payload;
    ASSERT_TRUE(nextEvent(id, payload));
    EXPECT_EQ(id, SYS_EVENT_APPLY_IP);
    EXPECT_EQ(payload, "0;192.168.1.10;255.255.255.0;00:11:22:33:44:55;");

    // Refused requests: an empty netmask, and a text length beyond the payload.
    const std::string noNetmask = "<Cmd><IPConfig><mode>0</mode><address>192.168.1.10</address>"
                                  "<netmask></netmask></IPConfig></Cmd>";
    std::vector<uint8_t> overlong = xmlPayload(usable);
    overlong[4] += 1;
    for (const std::vector<uint8_t>& request : {xmlPayload(noNetmask), overlong}) {
        ASSERT_GT(client->send(SYS_CMD_IP_CONFIG, request), 0);
        reply = client->receive();
        EXPECT_EQ(reply.command, 0x53BBu);
        EXPECT_EQ(reply.value(), 700015);
    }

    // By datagram: the event, but no answer even to the connected client.
    sendDatagram(framed(SYS_CMD_IP_CONFIG, xmlPayload(usable)));
    ASSERT_TRUE(nextEvent(id, payload));
    EXPECT_EQ(id, SYS_EVENT_APPLY_IP);
    EXPECT_EQ(payload, "0;192.168.1.10;255.255.255.0;00:11:22:33:44:55;");
    ASSERT_GT(client->send(SYS_CMD_RESERVED, {}), 0);
    EXPECT_EQ(client->receive().command, 0x54CCu);
    EXPECT_TRUE(noEventWithin(100));
}

// One datagram from anywhere must not take the node off its network: a static setting no host
// can have is refused, on the connection with 700015 and by datagram silently, and nothing
// reaches the node system.
TEST_F(SysServer_Commands, IpSettingsNoHostCanHaveAreRefusedAndNotApplied)
{
    startServer();
    auto client = connect();
    const auto request = [](const char* mode, const char* address, const char* netmask) {
        return xmlPayload(std::string("<Cmd><IPConfig><mode>") + mode + "</mode><address>" + address
                          + "</address><netmask>" + netmask + "</netmask></IPConfig></Cmd>");
    };
    const std::vector<std::vector<uint8_t>> refused = {
        request("0", "0.0.0.0", "0.0.0.0"),
        request("0", "255.255.255.255", "255.255.255.0"),
        request("0", "10.1.2.3", "255.255.255.255"),
        request("-1", "10.1.2.3", "255.255.255.0"),
        request("0", "240.1.2.3", "255.0.0.0"),
        request("0", "255.1.2.3", "255.0.0.0"),
    };
    for (const std::vector<uint8_t>& payload : refused) {
        ASSERT_GT(client->send(SYS_CMD_IP_CONFIG, payload), 0);
        const SysReply reply = client->receive();
        EXPECT_EQ(reply.command, 0x53BBu);
        EXPECT_EQ(reply.value(), 700015);
        sendDatagram(framed(SYS_CMD_IP_CONFIG, payload));
    }
    // Behind the refused datagrams, a usable one is the only event.
    sendDatagram(framed(SYS_CMD_IP_CONFIG, request("4352", "0.0.0.0", "0.0.0.0")));
    int32_t id = 0;
    std::string payload;
    ASSERT_TRUE(nextEvent(id, payload));
    EXPECT_EQ(id, SYS_EVENT_APPLY_IP);
    EXPECT_EQ(payload, "4352;0.0.0.0;0.0.0.0;");
    EXPECT_TRUE(noEventWithin(100));
}

TEST_F(SysServer_Commands, DatagramsReachTheConnectedClientAndBadOnesAreDropped)
{
    startServer();
    // The connection is served before the datagram arrives.
    auto client = connectServed();

    std::vector<uint8_t> wrongDigest = framed(SYS_CMD_REBOOT, {});
    wrongDigest.back() ^= 0xFF;
    std::vector<uint8_t> wrongSize = framed(SYS_CMD_REBOOT, {1, 2, 3, 4});
    wrongSize.pop_back();
    sendDatagram(wrongDigest);
    sendDatagram(wrongSize);
    sendDatagram(framed(SYS_CMD_RESTART_SERVER, {}));

    const SysReply reply = client->receive();
    EXPECT_EQ(reply.command, 0x51AAu);
    EXPECT_EQ(reply.value(), 0);
    EXPECT_EQ(nextEventId(), SYS_EVENT_RESTART_SERVER);
    EXPECT_TRUE(noEventWithin(100));
}

// Setting the clocks runs five programs: the server only hands the moment on, so a flood of
// settings costs it no more than any other request.
TEST_F(SysServer_Commands, DateSettingIsPostedAndStillAnswersNotUsable)
{
    SysRequestsZone zone("UTC");
    startServer();
    auto client = connect();
    const auto setDate = [&](const std::string& text) {
        ASSERT_GT(client->send(SYS_CMD_SET_DATE_TIME, xmlPayload("<Cmd><DateTime>" + text + "</DateTime></Cmd>")), 0);
        const SysReply reply = client->receive();
        EXPECT_EQ(reply.command, 0x5501u);
        EXPECT_EQ(reply.value(), 700015);
    };

    const char* refused[] = {
        "2024-02-30T12:00:00", "2024-04-31T12:00:00", "2023-02-29T12:00:00", "2024-13-01T12:00:00",
        "2024-03-00T12:00:00", "0000-01-01T00:00:00", "1969-12-31T23:59:59", "2024-01-01T24:00:00",
        "2024-01-01T12:60:00",
    };
    for (const char* text : refused) {
        SCOPED_TRACE(text);
        setDate(text);
    }
    EXPECT_TRUE(noEventWithin(100));

    struct Accepted {
        const char* text;
        const char* seconds;
    };
    const Accepted accepted[] = {
        {"2017-01-01T00:00:00", "1483228800"},
        {"2024-02-29T12:00:00", "1709208000"},
        {"1970-01-01T00:00:00", "0"},
    };
    for (const Accepted& c : accepted) {
        SCOPED_TRACE(c.text);
        setDate(c.text);
        int32_t id = 0;
        std::string payload;
        ASSERT_TRUE(nextEvent(id, payload));
        EXPECT_EQ(id, SYS_EVENT_SET_DATE_TIME);
        EXPECT_EQ(payload, c.seconds);
    }
    // By datagram as well; the answer goes to the connected client.
    sendDatagram(framed(SYS_CMD_SET_DATE_TIME, xmlPayload("<Cmd><DateTime>2017-01-01T00:00:00</DateTime></Cmd>")));
    EXPECT_EQ(client->receive().command, 0x5501u);
    EXPECT_EQ(nextEventId(), SYS_EVENT_SET_DATE_TIME);
}

// A refused setting is logged, naming the request and the system clock's bound, at most once a
// second: the next line counts the refusals it left out.
TEST_F(SysServer_Commands, RefusedDateSettingsAreLoggedAtMostOnceASecond)
{
    SysRequestsZone zone("UTC");
    startServer();
    auto client = connect();
    qn_testing::CapturingLogBackend log;
    const auto setDate = [&](const std::string& text) {
        ASSERT_GT(client->send(SYS_CMD_SET_DATE_TIME, xmlPayload("<Cmd><DateTime>" + text + "</DateTime></Cmd>")), 0);
        EXPECT_EQ(client->receive().value(), 700015);
    };
    const auto refusals = [&] {
        std::vector<std::string> lines;
        for (const std::string& message : log.messages("qnsys"))
            if (message.starts_with("date and time setting "))
                lines.push_back(message);
        return lines;
    };

    setDate("9999-12-31T23:59:59");
    ASSERT_EQ(refusals().size(), 1u);
    EXPECT_NE(refusals()[0].find("'<Cmd><DateTime>9999-12-31T23:59:59</DateTime></Cmd>' not done"),
              std::string::npos) << refusals()[0];
    EXPECT_NE(refusals()[0].find("after 2232-04-18T23:47:15 UTC"), std::string::npos) << refusals()[0];

    for (const char* text : {"2232-04-18T23:47:16", "2024-02-30T12:00:00", "soon"})
        setDate(text);
    setDate("2232-04-18T23:47:15"); // taken: neither logged nor counted
    EXPECT_EQ(refusals().size(), 1u);

    sysServerMonotonicUs += 1'000'000;
    setDate("2262-04-12T00:00:00");
    ASSERT_EQ(refusals().size(), 2u);
    EXPECT_NE(refusals()[1].find("2262-04-12T00:00:00"), std::string::npos) << refusals()[1];
    EXPECT_NE(refusals()[1].find("(3 more refused since the last such line)"), std::string::npos) << refusals()[1];
}

TEST_F(SysServer_Commands, DateQueryAnswersTheLocalTimeAsXml)
{
    startServer();
    auto client = connect();
    ASSERT_GT(client->send(SYS_CMD_GET_DATE_TIME, {}), 0);
    const SysReply reply = client->receive();
    EXPECT_EQ(reply.command, 0x5500u);
    ASSERT_GE(reply.payload.size(), 8u);
    EXPECT_EQ(reply.value(), 0);
    uint32_t length = 0;
    std::memcpy(&length, reply.payload.data() + 4, sizeof length);
    ASSERT_EQ(length + 8, reply.payload.size());
    const std::string text(reinterpret_cast<const char*>(reply.payload.data() + 8), length);
    EXPECT_TRUE(std::regex_match(
        text, std::regex(R"(<\?xml version="1\.0"\?><Rsp><DateTime>\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d</DateTime></Rsp>)")))
        << text;
}

TEST_F(SysServer_Commands, WithoutAnEventSinkRequestsStillAnswer)
{
    startServer();
    server_->setEventSink(nullptr);
    auto client = connect();
    ASSERT_GT(client->send(SYS_CMD_REBOOT, {}), 0);
    EXPECT_EQ(client->receive().command, 0x52AAu);
    EXPECT_TRUE(noEventWithin(100));
}

TEST_F(SysServer_Connection, BrokenOrClosingClientsAreDisconnectedWithEventFour)
{
    startServer();
    std::vector<uint8_t> wrongDigest = framed(SYS_CMD_RESERVED, {});
    wrongDigest.back() ^= 0xFF;
    std::vector<uint8_t> oversized = framed(SYS_CMD_RESERVED, {});
    const uint32_t tooLong = QORINetSystemServer::kMaxRequestPayload + 1;
    std::memcpy(oversized.data() + 4, &tooLong, sizeof tooLong);
    const std::vector<std::vector<uint8_t>> messages = {framed(SYS_CMD_CLOSE_NOTICE, {}), wrongDigest, oversized};
    for (const std::vector<uint8_t>& message : messages) {
        auto client = connect();
        ASSERT_EQ(client->sendRaw(message), static_cast<int32_t>(message.size()));
        EXPECT_TRUE(client->closedByServer());
        EXPECT_EQ(nextEventId(), SYS_EVENT_CLIENT_CLOSED);
    }
}

TEST_F(SysServer_Connection, AClientThatStopsMidMessageIsCutOffAtTheDeadline)
{
    startServer();
    auto client = connect();
    const std::vector<uint8_t> message = framed(SYS_CMD_RESERVED, {1, 2, 3, 4});
    ASSERT_EQ(client->sendRaw({message.begin(), message.begin() + 10}), 10);
    EXPECT_TRUE(noEventWithin(300));  // still waiting for the rest
    sysServerMonotonicUs += QORINetSystemServer::kRequestDeadlineUs;
    EXPECT_EQ(nextEventId(), SYS_EVENT_CLIENT_CLOSED);
    EXPECT_TRUE(client->closedByServer());
}

TEST_F(SysServer_Connection, ASecondClientIsTurnedAwayAndTheFirstKeepsWorking)
{
    startServer();
    auto first = connectServed();
    sysServerMonotonicUs += QORINetSystemServer::kClientIdleUs - 1;
    auto second = connect();
    EXPECT_TRUE(second->closedByServer());
    ASSERT_GT(first->send(SYS_CMD_RESERVED, {}), 0);
    EXPECT_EQ(first->receive().command, 0x54CCu);
    // Its request counts anew.
    sysServerMonotonicUs += QORINetSystemServer::kClientIdleUs - 1;
    EXPECT_TRUE(connect()->closedByServer());
    ASSERT_GT(first->send(SYS_CMD_RESERVED, {}), 0);
    EXPECT_EQ(first->receive().command, 0x54CCu);
    EXPECT_TRUE(noEventWithin(100));
}

// A connection that says nothing, or only part of a message, must not keep the operator out.
TEST_F(SysServer_Connection, AClientSilentForTheIdleTimeGivesWayToTheNextOne)
{
    startServer();
    const std::vector<uint8_t> message = framed(SYS_CMD_RESERVED, {});
    for (const size_t sent : {size_t {0}, size_t {5}, size_t {8}, message.size() - 1}) {
        SCOPED_TRACE(sent);
        auto silent = connect();
        if (sent > 0) {
            ASSERT_EQ(silent->sendRaw({message.begin(), message.begin() + static_cast<ptrdiff_t>(sent)}),
                      static_cast<int32_t>(sent));
        }
        // Connections are accepted in order: one turned away shows that the first one is held.
        EXPECT_TRUE(connect()->closedByServer());
        sysServerMonotonicUs += QORINetSystemServer::kClientIdleUs;
        auto next = connect();
        ASSERT_GT(next->send(SYS_CMD_RESERVED, {}), 0);
        EXPECT_EQ(next->receive().command, 0x54CCu);
        EXPECT_EQ(nextEventId(), SYS_EVENT_CLIENT_CLOSED);
        EXPECT_EQ(silent->receive().command, uint32_t {SYS_CMD_CLOSE_NOTICE});
        EXPECT_TRUE(silent->closedByServer());
        ASSERT_GT(next->send(SYS_CMD_CLOSE_NOTICE, {}), 0);
        EXPECT_EQ(nextEventId(), SYS_EVENT_CLIENT_CLOSED);
    }
}

// Waiting for answers to its datagrams, a client sends nothing itself: it keeps its place as
// long as nobody else connects.
TEST_F(SysServer_Connection, AClientWaitingForDatagramAnswersKeepsItsPlaceAlone)
{
    startServer();
    auto client = connectServed();
    sysServerMonotonicUs += 10 * QORINetSystemServer::kClientIdleUs;
    sendDatagram(framed(SYS_CMD_RESTART_SERVER, {}));
    EXPECT_EQ(client->receive().command, 0x51AAu);
    EXPECT_EQ(nextEventId(), SYS_EVENT_RESTART_SERVER);
    EXPECT_TRUE(noEventWithin(100));
}

// A client that reads none of its answers fills its connection: the server gives it up instead
// of waiting for room for ever.
TEST_F(SysServer_Connection, AClientThatReadsNoAnswersIsGivenUp)
{
    startServer();
    const int descriptor = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_NE(descriptor, -1);
    // A small window, so that a few answers fill the connection.
    const int window = 4096;
    ::setsockopt(descriptor, SOL_SOCKET, SO_RCVBUF, &window, sizeof window);
    sockaddr_in server {};
    server.sin_family = AF_INET;
    server.sin_port = htons(acceptPort());
    server.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::connect(descriptor, reinterpret_cast<const sockaddr*>(&server), sizeof server), 0);
    const std::vector<uint8_t> request = framed(SYS_CMD_RESERVED, {});
    ASSERT_EQ(::send(descriptor, request.data(), request.size(), 0), static_cast<ssize_t>(request.size()));

    // Datagram requests answered on that connection, until the server lets it go.
    uni::UDPSocket sender(uni::SocketFlag::Sender, uni::kFamilyIpv4);
    sender.setPeerAddress("127.0.0.1", requestPort_);
    ASSERT_EQ(sender.open(), 0);
    const std::vector<uint8_t> query = framed(SYS_CMD_GET_DATE_TIME, {});
    int32_t id = 0;
    std::string payload;
    bool givenUp = false;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!givenUp && std::chrono::steady_clock::now() < end) {
        for (int i = 0; i < 100; ++i)
            sender.send(query.data(), query.size());
        givenUp = nextEvent(id, payload, 1);
    }
    ::close(descriptor);
    ASSERT_TRUE(givenUp);
    EXPECT_EQ(id, SYS_EVENT_CLIENT_CLOSED);
    // The next client is served; the queries still queued are answered to it first.
    auto next = connect();
    ASSERT_GT(next->send(SYS_CMD_RESERVED, {}), 0);
    SysReply reply = next->receive();
    while (reply.command == 0x5500u)
        reply = next->receive();
    EXPECT_EQ(reply.command, 0x54CCu);
}

// The message of a slow client is gathered across loop turns: datagrams are served meanwhile,
// and the message is answered once its last byte is in.
TEST_F(SysServer_Connection, AMessageArrivingInPartsDoesNotHoldTheLoop)
{
    startServer();
    auto slow = connect();
    const std::vector<uint8_t> message = framed(SYS_CMD_RESERVED, {1, 2, 3, 4});
    // A datagram request that answers nobody.
    const std::vector<uint8_t> setting = framed(
        SYS_CMD_IP_CONFIG,
        xmlPayload("<Cmd><IPConfig><mode>4352</mode><address>10.0.0.2</address><netmask>255.0.0.0</netmask>"
                   "</IPConfig></Cmd>"));
    for (size_t at = 0; at < message.size(); ++at) {
        ASSERT_EQ(slow->sendRaw({message[at]}), 1);
        if (at % 13 == 2) {
            sendDatagram(setting);
            ASSERT_EQ(nextEventId(), SYS_EVENT_APPLY_IP) << at;
        }
    }
    EXPECT_EQ(slow->receive().command, 0x54CCu);
    // Two messages and the start of a third in one write: two answers, the third on its rest.
    std::vector<uint8_t> burst = message;
    burst.insert(burst.end(), message.begin(), message.end());
    burst.insert(burst.end(), message.begin(), message.begin() + 3);
    ASSERT_GT(slow->sendRaw(burst), 0);
    EXPECT_EQ(slow->receive().command, 0x54CCu);
    EXPECT_EQ(slow->receive().command, 0x54CCu);
    ASSERT_GT(slow->sendRaw({message.begin() + 3, message.end()}), 0);
    EXPECT_EQ(slow->receive().command, 0x54CCu);
}

// Out of descriptors, the settings port cannot take its next connection: the server tries it
// again only once the pause is over on its monotonic clock, and serves the connection once
// descriptors are back.
TEST_F(SysServer_Connection, AConnectionBeyondTheDescriptorLimitIsTriedAgainAfterAPause)
{
    qn_testing::CapturingLogBackend log;
    const auto accepts = std::make_shared<qn_testing::StarvedAccept>();
    accepts->failing = 1'000'000;
    accept_ = qn_testing::StarvedAccept::sharedWith(accepts);
    const auto failedReach = [&accepts](int count) {
        for (int i = 0; i < 500 && accepts->failed < count; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return accepts->failed.load();
    };
    startServer();
    auto client = connect();
    ASSERT_TRUE(client->connected());
    ASSERT_EQ(failedReach(1), 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(accepts->failed, 1) << "not again while the pause lasts";
    sysServerMonotonicUs += uint64_t {ListenerRest::kPauseMs} * 1000;
    EXPECT_EQ(failedReach(2), 2);
    EXPECT_EQ(log.count("qnsys", "cannot accept a system settings connection: Too many open files; connections "
                                 "are accepted again after a pause"),
              1u);

    accepts->failing = 0;
    sysServerMonotonicUs += uint64_t {ListenerRest::kPauseMs} * 1000;
    ASSERT_GT(client->send(SYS_CMD_RESERVED, {}), 0);
    EXPECT_EQ(client->receive().command, 0x54CCu);
}

// The old connection's end and the new connection reach the server together: the client is
// answered every time, however it ended its previous connection.
TEST_F(SysServer_Connection, AClientThatReconnectsAtOnceIsAnsweredEveryTime)
{
    startServer();
    constexpr int kCycles = 20;
    for (int cycle = 0; cycle < kCycles; ++cycle) {
        SCOPED_TRACE(cycle);
        auto client = connect();
        ASSERT_TRUE(client->connected());
        ASSERT_GT(client->send(SYS_CMD_RESERVED, {}), 0);
        EXPECT_EQ(client->receive().command, 0x54CCu);
        if (cycle % 2 == 1) {
            ASSERT_GT(client->send(SYS_CMD_CLOSE_NOTICE, {}), 0);
        }
    }
    for (int closed = 0; closed < kCycles; ++closed)
        EXPECT_EQ(nextEventId(), SYS_EVENT_CLIENT_CLOSED) << closed;
    EXPECT_TRUE(noEventWithin(100));
}

TEST_F(SysServer_Connection, StopSendsTheCloseNoticeAndStartIsIdempotent)
{
    startServer();
    EXPECT_EQ(server_->start(), 0);
    auto client = connectServed();
    server_->stop();
    EXPECT_FALSE(server_->isRunning());
    const SysReply notice = client->receive();
    EXPECT_EQ(notice.command, uint32_t {SYS_CMD_CLOSE_NOTICE});
    EXPECT_TRUE(notice.payload.empty());
    EXPECT_TRUE(client->closedByServer());
}

TEST_F(SysServer_Connection, AnnouncesEveryTwoSecondsOfTheWallClock)
{
    startServer();
    server_->setVersionText("1.2.3");
    server_->setDhcp(true);
    sysServerWallUs += QORINetSystemServer::kAnnouncePeriodUs;
    ASSERT_TRUE(announcer_->waitFor(1));
    sysServerWallUs += QORINetSystemServer::kAnnouncePeriodUs - 1;
    // Set backwards: an unsigned difference, so it announces at once.
    sysServerWallUs -= 10 * QORINetSystemServer::kAnnouncePeriodUs;
    ASSERT_TRUE(announcer_->waitFor(2));
    const QORINetAnnounceInfo info = announcer_->infos().front();
    EXPECT_EQ(info.addresses, server_->getAddresses());
    EXPECT_EQ(info.ports, QORINetPorts(ctrlPort_));
    EXPECT_EQ(info.destinationPort, ctrlPort_ + 2u);
    EXPECT_EQ(info.versionText, "1.2.3");
    EXPECT_TRUE(info.dhcp);
}

TEST_F(SysServer_Addresses, ParametersGiveTheServedAddressesAndPorts)
{
    interfaces_->remove(1);
    // TEST-NET addresses: nothing on the host is bound.
    interfaces_->add("lo", 1, kInterfaceLoopbackFlag, {"192.0.2.1"});
    interfaces_->add("eth0", 2, kInterfaceBroadcastFlag, {"192.0.2.10"});
    interfaces_->add("tun0", 3, 0x10, {"192.0.2.20"});

    struct Case {
        int32_t mode;
        int32_t port;
        std::vector<std::string> served;
        QORINetPorts ports;
        uint32_t announcePort;
    };
    const Case cases[] = {
        {1, 0, {"192.0.2.1", "192.0.2.10"}, QORINetPorts(9237, 9247, 9242), 9239},
        {1, 9300, {"192.0.2.1", "192.0.2.10"}, QORINetPorts(9300, 9310, 9305), 9302},
        {0, 0, {"192.0.2.99"}, QORINetPorts(), 9239},
        {7, 0, {}, QORINetPorts(), 9239},
    };
    for (const Case& c : cases) {
        QORINetSystemServerParameters parameters;
        parameters.ipConfigMode = c.mode;
        parameters.port = c.port;
        parameters.addresses = {uni::IpAddressPair("192.0.2.99", "255.255.255.0")};
        QORINetSystemServer server(parameters, nullptr, host());
        std::vector<std::string> served;
        for (const uni::IpAddressPair& pair : server.getAddresses())
            served.push_back(pair.getAddress());
        EXPECT_EQ(served, c.served) << c.mode << " " << c.port;
        EXPECT_EQ(server.getPorts(), c.ports);
        EXPECT_EQ(server.announcePort(), c.announcePort);
        // One accept socket per address, not opened: these addresses are not the host's.
        EXPECT_EQ(server.acceptSocketStates().size(), c.served.size());
        for (const auto& [address, state] : server.acceptSocketStates())
            EXPECT_NE(state, 0) << address;
    }
}

TEST_F(SysServer_Addresses, AnEqualConfigurationChangesNothing)
{
    qn_testing::CapturingLogBackend log;
    createServer({uni::IpAddressPair("127.0.0.1", "255.0.0.0")});
    ASSERT_EQ(server_->acceptSocketStates().at("127.0.0.1"), 0);
    QORINetSystemServerParameters same;
    same.ipConfigMode = 0;
    same.port = ctrlPort_;
    same.addresses = {uni::IpAddressPair("127.0.0.1", "255.0.0.0")};
    server_->configure(same);
    EXPECT_EQ(log.count("qnsys", "doConfigureServer"), 2u);
    EXPECT_EQ(log.count("qnsys", "configureAcceptSockets"), 1u);
    EXPECT_EQ(server_->acceptSocketStates().at("127.0.0.1"), 0);
}

TEST_F(SysServer_Addresses, WithoutAddressesTheLoopEndsAtOnce)
{
    createServer({});
    ASSERT_EQ(server_->start(), 0);
    server_->stop();  // joins: returns only when the loop has ended
    EXPECT_FALSE(server_->isRunning());
    EXPECT_TRUE(server_->getAddresses().empty());
}

// A port another program holds: the server names the socket it could not bind, and without
// its listener or its request socket it refuses to start instead of serving nothing.
TEST_F(SysServer_Addresses, ATakenPortRefusesTheStartAndNamesTheSocket)
{
    const std::string inUse = std::generic_category().message(EADDRINUSE);
    for (const bool stream : {true, false}) {
        SCOPED_TRACE(stream ? "TCP" : "UDP");
        uni::TCPSocket listener(uni::SocketFlag::Listener, uni::kFamilyIpv4);
        uni::UDPSocket receiver(uni::SocketFlag::Receiver, uni::kFamilyIpv4);
        uni::Socket& holder = stream ? static_cast<uni::Socket&>(listener) : static_cast<uni::Socket&>(receiver);
        holder.setLocalAddress(stream ? "127.0.0.1" : "0.0.0.0", stream ? acceptPort() : requestPort_);
        ASSERT_EQ(holder.open(), 0);
        createServer({uni::IpAddressPair("127.0.0.1", "255.0.0.0")});
        EXPECT_EQ(server_->start(), uni::kUniSocketFailed);
        const std::string expected =
            stream ? "cannot listen on 127.0.0.1:" + std::to_string(acceptPort()) + " (TCP, system settings): " + inUse
                   : "cannot listen on 0.0.0.0:" + std::to_string(requestPort_) + " (UDP, requests): " + inUse;
        EXPECT_EQ(server_->unboundSockets(), expected);
        server_->stop();
        EXPECT_FALSE(server_->isRunning());
    }
}

TEST_F(SysServer_Addresses, OneUnboundAddressOfTwoIsNamedAndTheOtherServed)
{
    uni::TCPSocket listener(uni::SocketFlag::Listener, uni::kFamilyIpv4);
    listener.setLocalAddress("127.0.0.1", acceptPort());
    ASSERT_EQ(listener.open(), 0);
    createServer({uni::IpAddressPair("127.0.0.1", "255.0.0.0"), uni::IpAddressPair("127.0.0.2", "255.0.0.0")});
    ASSERT_EQ(server_->start(), 0);
    EXPECT_EQ(server_->unboundSockets(), "cannot listen on 127.0.0.1:" + std::to_string(acceptPort()) +
                                             " (TCP, system settings): " + std::generic_category().message(EADDRINUSE));
    connectServed("127.0.0.2");
}

// Waits up to 5 s for the served addresses to be the given ones.
bool servesExactly(QORINetSystemServer& server, const std::vector<std::string>& expected)
{
    for (int i = 0; i < 500; ++i) {
        std::vector<std::string> served;
        for (const uni::IpAddressPair& pair : server.getAddresses())
            served.push_back(pair.getAddress());
        std::sort(served.begin(), served.end());
        if (served == expected)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

TEST_F(SysServer_Addresses, AddressesFollowTheInterfacesAndDatagramsStayServed)
{
    createServer({}, 1);
    ASSERT_EQ(server_->start(), 0);
    ASSERT_TRUE(servesExactly(*server_, {"127.0.0.1"}));

    // A new interface: a socket for its address only, the connected client is not touched.
    auto kept = connectServed("127.0.0.1");
    interfaces_->add("dummy0", 5, kInterfaceBroadcastFlag, {"127.0.0.2"});
    server_->onNetIfChange(5, 1);
    ASSERT_TRUE(servesExactly(*server_, {"127.0.0.1", "127.0.0.2"}));
    ASSERT_GT(kept->send(SYS_CMD_RESERVED, {}), 0);
    EXPECT_EQ(kept->receive().command, 0x54CCu);
    kept->send(SYS_CMD_CLOSE_NOTICE, {});
    EXPECT_TRUE(kept->closedByServer());

    // The client of an address that goes away gets the close notice.
    auto lost = connectServed("127.0.0.2");
    interfaces_->remove(5);
    server_->onNetIfChange(5, 2);
    EXPECT_EQ(lost->receive().command, uint32_t {SYS_CMD_CLOSE_NOTICE});
    EXPECT_TRUE(lost->closedByServer());
    ASSERT_TRUE(servesExactly(*server_, {"127.0.0.1"}));

    // After the removal the datagram socket is still served.
    while (!noEventWithin(100)) {
    }
    sendDatagram(framed(SYS_CMD_REBOOT, {}));
    EXPECT_EQ(nextEventId(), SYS_EVENT_REBOOT);
}

TEST_F(SysServer_Addresses, ASecondAddressOnAnInterfaceLeavesTheOthersAlone)
{
    createServer({}, 1);
    ASSERT_EQ(server_->start(), 0);
    auto client = connectServed("127.0.0.1");
    interfaces_->remove(1);
    interfaces_->add("lo", 1, kInterfaceLoopbackFlag, {"127.0.0.1", "127.0.0.2"});
    server_->onNetIfChange(1, 1);
    ASSERT_TRUE(servesExactly(*server_, {"127.0.0.1", "127.0.0.2"}));

    // The kept client and the datagram socket are still in the wait set.
    ASSERT_GT(client->send(SYS_CMD_RESERVED, {}), 0);
    EXPECT_EQ(client->receive().command, 0x54CCu);
    sendDatagram(framed(SYS_CMD_RESTART_SERVER, {}));
    EXPECT_EQ(client->receive().command, 0x51AAu);
    EXPECT_EQ(nextEventId(), SYS_EVENT_RESTART_SERVER);
    EXPECT_TRUE(SysClient("127.0.0.2", acceptPort()).connected());
}

TEST_F(SysServer_Addresses, LosingTheLastAddressEndsTheLoop)
{
    createServer({}, 1);
    ASSERT_EQ(server_->start(), 0);
    auto client = connectServed();
    interfaces_->remove(1);
    server_->onNetIfChange(1, 2);
    EXPECT_EQ(client->receive().command, uint32_t {SYS_CMD_CLOSE_NOTICE});
    EXPECT_TRUE(client->closedByServer());
    for (int i = 0; i < 500 && server_->isRunning(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(server_->isRunning());
}

TEST_F(SysServer_Addresses, AReconfigurationWhileRunningMovesTheListenersAndKeepsDatagrams)
{
    startServer();
    const uint16_t newCtrl = static_cast<uint16_t>(freePort(true) - 6);
    server_->applyIpConfig({uni::IpAddressPair("127.0.0.1", "255.0.0.0")}, QORINetPorts(newCtrl));
    for (int i = 0; i < 500 && server_->getPorts().getCtrlPort() != newCtrl; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(server_->getPorts().getCtrlPort(), newCtrl);

    // The new ports are published before the accept sockets reopen on them.
    auto moved = std::make_unique<SysClient>("127.0.0.1", static_cast<uint16_t>(newCtrl + 6));
    for (int i = 0; i < 500 && !moved->connected(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        moved = std::make_unique<SysClient>("127.0.0.1", static_cast<uint16_t>(newCtrl + 6));
    }
    ASSERT_TRUE(moved->connected());
    ASSERT_GT(moved->send(SYS_CMD_RESERVED, {}), 0);
    EXPECT_EQ(moved->receive().command, 0x54CCu);
    EXPECT_FALSE(connect()->connected());

    sendDatagram(framed(SYS_CMD_RESTART_SERVER, {}));
    EXPECT_EQ(moved->receive().command, 0x51AAu);
}

} // namespace
} // namespace qorinet_api::sys_server_test::qorinet_system_server_test

namespace qorinet_api::sys_server_test::qorinet_system_server_test {
namespace {

using SysServer_Datagrams = SysServerTest;

// Sends one datagram to the group that never leaves the host (time to live 0); false when the
// host has no route for it.
bool sendToGroupLocally(const std::string& group, uint16_t port, const std::vector<uint8_t>& bytes)
{
    const int descriptor = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (descriptor == -1)
        return false;
    const int ttl = 0;
    ::setsockopt(descriptor, IPPROTO_IP, IP_MULTICAST_TTL, &ttl, sizeof ttl);
    sockaddr_in destination {};
    destination.sin_family = AF_INET;
    destination.sin_port = htons(port);
    ::inet_pton(AF_INET, group.c_str(), &destination.sin_addr);
    const ssize_t sent = ::sendto(descriptor, bytes.data(), bytes.size(), 0,
                                  reinterpret_cast<const sockaddr*>(&destination), sizeof destination);
    ::close(descriptor);
    return sent == static_cast<ssize_t>(bytes.size());
}

TEST_F(SysServer_Datagrams, RequestsToTheGroupAreServed)
{
    // Does this host deliver group datagrams to a member at all?
    const uint16_t probePort = freePort(false);
    uni::UDPSocket member(uni::SocketFlag::Receiver | uni::SocketFlag::ReuseAddress, uni::kFamilyIpv4);
    member.setPeerAddress("224.1.1.1", probePort);
    member.setLocalAddress("0.0.0.0", probePort);
    member.setReceiveTimeout(500);
    ASSERT_EQ(member.open(), 0);
    uint8_t byte = 0;
    if (!sendToGroupLocally("224.1.1.1", probePort, {1}) || member.receive(&byte, 1, false) != 1)
        GTEST_SKIP() << "no multicast delivery on this host (no route or no group membership)";

    QORINetSystemServerHost withGroup = host();
    withGroup.requestGroup = "224.1.1.1";
    QORINetSystemServerParameters parameters;
    parameters.ipConfigMode = 0;
    parameters.port = ctrlPort_;
    parameters.addresses = {uni::IpAddressPair("127.0.0.1", "255.0.0.0")};
    server_ = std::make_unique<QORINetSystemServer>(parameters, nullptr, withGroup);
    server_->setEventSink(&sink_);
    ASSERT_EQ(server_->start(), 0);
    ASSERT_TRUE(sendToGroupLocally("224.1.1.1", requestPort_, framed(SYS_CMD_REBOOT, {})));
    EXPECT_EQ(nextEventId(), SYS_EVENT_REBOOT);
}

TEST_F(SysServer_Connection, AClientThatKeepsTalkingCannotHoldUpTheStop)
{
    startServer();
    auto client = connectServed();
    std::atomic<bool> stopped {false};
    std::thread stopper([&] {
        server_->stop();
        stopped = true;
    });
    EXPECT_EQ(client->receive().command, uint32_t {SYS_CMD_CLOSE_NOTICE});
    // Never closing, always sending: only the time limit of the drain ends it.
    const std::vector<uint8_t> noise(64, 0x55);
    while (!stopped) {
        client->sendRaw(noise);
        sysServerMonotonicUs += 50'000;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    stopper.join();
    EXPECT_FALSE(server_->isRunning());
}

} // namespace
} // namespace qorinet_api::sys_server_test::qorinet_system_server_test
