#include "qorinet_api/server/src/test/command_server_fixture.h"

#include <gtest/gtest.h>

namespace qorinet_server_test {

using namespace command_server_testing;
using qorinet_api::QORINetServer;

using QORINetServerCoreTest = CommandServerTest;

TEST_F(QORINetServerCoreTest, ConstructionConfiguresEveryServerAndStartsNone)
{
    // The log server's ports are compared with a set built from the same base, so the base port
    // has to pass through the server unchanged.
    parameters.basePort = 10000;
    build();
    const uni::IpAddressPairVec expected {uni::IpAddressPair("127.0.0.1", "255.0.0.0")};
    EXPECT_EQ(logServer->configured, expected);
    EXPECT_EQ(logServer->ports, qorinet_api::QORINetPorts(10000));
    EXPECT_EQ(dataV1->configurations.back(), expected);
    EXPECT_EQ(dataV2->configurations.back(), expected);
    EXPECT_EQ(server->getAddresses(), expected);
    EXPECT_EQ(logServer->starts, 0);
    EXPECT_EQ(dataV1->starts, 0);
    EXPECT_EQ(discovery->starts, 0);
    EXPECT_TRUE(server->isApiLoaded());
    EXPECT_EQ(FakeLibrary::instance().initCalls, 0) << "the scan waits for the thread";
}

TEST_F(QORINetServerCoreTest, AddressModeOneServesTheInterfacesFoundWithoutAMonitor)
{
    interfaces->addInterface("lo", 1, qn_testing::FakeNetIfProvider::kLoopback)
        .addAddress(qn_testing::FakeNetIfProvider::ipv4("127.0.0.1", "255.0.0.0"));
    interfaces->addInterface("tun0", 3, qn_testing::FakeNetIfProvider::kPointToPoint)
        .addAddress(qn_testing::FakeNetIfProvider::ipv4("10.8.0.1", "255.255.255.0"));
    parameters.addressMode = 1;
    // With the configured list emptied, a served address can come from the interfaces alone.
    parameters.addresses.clear();
    buildAndStart();
    EXPECT_EQ(logServer->configured, (uni::IpAddressPairVec {uni::IpAddressPair("127.0.0.1", "255.0.0.0")}));
    // The approved client is kept in a variable so that it lives until the local address has been
    // read.
    auto approval = approved();
    EXPECT_EQ(server->getLocalAddress(), "127.0.0.1");
}

TEST_F(QORINetServerCoreTest, StartScansStartsDiscoveryAndReportsTheNode)
{
    build();
    // The queue is attached before the start, so the event the scan leads to cannot be missed.
    server->attachEventQueue(&events);
    ASSERT_EQ(server->startServer(), 0);
    uint32_t nodeId = 0;
    // The scan runs on the server's thread; this wait is what makes the counts and board answers
    // below settled.
    ASSERT_TRUE(waitForEvent(events, qorinet_api::EVENT_GOV_NODE_ADDED, &nodeId));
    EXPECT_EQ(nodeId, 1u);
    EXPECT_EQ(discovery->starts, 1);
    EXPECT_EQ(dataV1->starts, 1);
    EXPECT_EQ(dataV2->starts, 1);
    EXPECT_EQ(FakeLibrary::instance().initCalls, 1);
    // Board 1 is known and answers -1, while index 2 is past the known boards 0 and 1 and gets the
    // unknown-board code, or an empty name.
    EXPECT_EQ(server->getBoardChassis(1), -1);
    EXPECT_EQ(server->getBoardChassis(2), static_cast<int32_t>(qorinet_api::kReplyUnknownBoard));
    EXPECT_EQ(server->getBoardSlot(2), static_cast<int32_t>(qorinet_api::kReplyUnknownBoard));
    EXPECT_EQ(server->getBoardName(2), "");
    EXPECT_EQ(server->readSyncMode(), 0) << "no controller board";
    EXPECT_EQ(dataV1->priority, -1) << "no real-time support asked for";
}

TEST_F(QORINetServerCoreTest, RealTimeSupportSetsTheServersPriorities)
{
    parameters.realtime = true;
    buildAndStart();
    // The log server gets a lower number than the two data servers, 10 against 30; without the
    // real-time parameter the data server's value stays at -1.
    EXPECT_EQ(logServer->priority, 10);
    EXPECT_EQ(dataV1->priority, 30);
    EXPECT_EQ(dataV2->priority, 30);
}

TEST_F(QORINetServerCoreTest, WithoutTheLibraryNothingIsScannedAndNodeInfoIsEmpty)
{
    // Set before the server is built, since the missing library has to be noticed from the start.
    libraryPresent = false;
    buildAndStart();
    EXPECT_FALSE(server->isApiLoaded());
    EXPECT_EQ(FakeLibrary::instance().initCalls, 0);
    EXPECT_EQ(server->buildNodeInfo(2, uni::IpAddressPair("127.0.0.1")), "");
    // The destructor runs before the count is read, so a release of the driver there would show
    // up.
    server.reset();
    EXPECT_EQ(FakeLibrary::instance().deInitCalls, 0);
}

TEST_F(QORINetServerCoreTest, FailedDriverInitialisationLeavesNoBoards)
{
    // The scan calls the initialisation on the server's thread, so the failing result must be in
    // place before the start.
    FakeLibrary::instance().initResult = 100010;
    build();
    ::testing::internal::CaptureStdout();
    // Built and started in separate steps here, so that the capture begins after construction and
    // before the thread can print. The comparison is with the whole output, so one extra line
    // would fail it.
    server->attachEventQueue(&events);
    ASSERT_EQ(server->startServer(), 0);
    ASSERT_TRUE(waitForEvent(events, qorinet_api::EVENT_GOV_NODE_ADDED));
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "QORINetServer::scanDevice: KaLoDriverInit() failed with 100010 (ERROR_NOT_KNOWN)\n");
    EXPECT_EQ(server->driverInitResult(), 100010);
    // Even index 0 is unknown after the failure, although the node itself was still reported.
    EXPECT_EQ(server->getBoardChassis(0), static_cast<int32_t>(qorinet_api::kReplyUnknownBoard));
    server.reset();
    EXPECT_TRUE(FakeLibrary::instance().calls().empty()) << "nothing to release";
}

TEST_F(QORINetServerCoreTest, DestructionReleasesEveryBoardAndTheDriver)
{
    buildAndStart();
    // Clears what the start and the scan recorded, which leaves just the destructor's calls to
    // compare.
    FakeLibrary::instance().reset();
    server.reset();
    using Call = std::tuple<int, int, int>;
    // The order counts as well: both calls for board 0 come before those for board 1, and within a
    // board the 5 comes before the 2.
    EXPECT_EQ(FakeLibrary::instance().calls(), (std::vector<Call> {{0, 5, 0}, {0, 2, 0}, {1, 5, 0}, {1, 2, 0}}));
    EXPECT_EQ(FakeLibrary::instance().deInitCalls, 1);
    // The entry points are cleared along with the driver, so no pointer into the library outlives
    // the server.
    EXPECT_EQ(hxcorEntryPoints.KaLoSetParam_i32, nullptr);
}

TEST_F(QORINetServerCoreTest, DetachedQueueGetsNothing)
{
    buildAndStart();
    server->detachEventQueue();
    // A client that comes and goes gives the server something to report. Waiting for its
    // connection to close makes sure the notice was handled before the queue is found empty.
    auto approval = connect("");
    ASSERT_GT(approval.reply.result, 0);
    approval.client->send(qorinet_api::kCloseNotice, {});
    ASSERT_TRUE(approval.client->closedByServer());
    EXPECT_TRUE(takeEvents(events, 200).empty());
}

TEST_F(QORINetServerCoreTest, SettingsAndTheSoftwareVersionReachTheirReaders)
{
    // The server is built but not started: the setters and getters used here have to work without
    // its thread.
    build();
    server->setSoftwareVersion("4.2.1");
    server->setNodeTitle("rack-7");
    server->setSyncState(12);
    server->setSerialNumber("0000ABCD");
    EXPECT_EQ(logServer->version, "4.2.1");
    EXPECT_EQ(server->getNodeTitle(), "rack-7");
    EXPECT_EQ(server->getSyncState(), 12);
    EXPECT_EQ(server->getFirstEnclosureSerial(), "") << "no enclosure before the scan";
    EXPECT_FALSE(server->isRecording());
    EXPECT_EQ(server->getNodeId(), 1u);
}

TEST_F(QORINetServerCoreTest, DiscoveryStartsOnlyWhenEnabled)
{
    build();
    server->disableDiscovery();
    server->attachEventQueue(&events);
    ASSERT_EQ(server->startServer(), 0);
    // Discovery would have been started by the time the node is reported, so a count of 0 here is
    // final.
    ASSERT_TRUE(waitForEvent(events, qorinet_api::EVENT_GOV_NODE_ADDED));
    EXPECT_EQ(discovery->starts, 0);
    // The failed attempt counts as the first start and the next one as the second; the third call
    // finds discovery running and adds none, which gives 2.
    discovery->startResult = -16;
    EXPECT_EQ(server->enableDiscovery(), -16) << "a port it cannot open";
    discovery->startResult = 0;
    EXPECT_EQ(server->enableDiscovery(), 0);
    EXPECT_EQ(server->enableDiscovery(), 0);
    EXPECT_EQ(discovery->starts, 2) << "a running discovery server is not started again";
}

TEST_F(QORINetServerCoreTest, APortServedNowhereStartsNothing)
{
    // The control port is taken for real; the other servers say what their ports did.
    enum Failing { Control, Log, DataV1, DataV2 };
    for (const Failing failing : {Control, Log, DataV1, DataV2}) {
        SCOPED_TRACE(failing);
        FakeLibrary::instance().reset();
        // Made anew in each round but opened only for the control case; its end at the close of
        // the round frees the port again.
        uni::TCPSocket holder(uni::SocketFlag::Listener, uni::kFamilyIpv4);
        holder.setLocalAddress("127.0.0.1", port);
        if (failing == Control) {
            ASSERT_EQ(holder.open(), 0);
        }
        // All three flags are assigned in each round, so the one raised in the round before is
        // lowered again.
        logServer->cannotListen = failing == Log;
        dataV1->cannotListen = failing == DataV1;
        dataV2->cannotListen = failing == DataV2;
        // The control port is tried during construction, so its message has to be caught around
        // build(), while the failure itself is returned by startServer().
        testing::internal::CaptureStderr();
        build();
        const std::string err = testing::internal::GetCapturedStderr();
        server->attachEventQueue(&events);
        EXPECT_EQ(server->startServer(), qorinet_api::kStartCannotListen);
        // Start counts do not go below zero, so a sum of 0 means that none of the three was
        // started.
        EXPECT_EQ(dataV1->starts + dataV2->starts + logServer->starts, 0);
        EXPECT_TRUE(takeEvents(events, 200).empty()) << "no scan, no node";
        EXPECT_EQ(FakeLibrary::instance().initCalls, 0);
        if (failing == Control) {
            EXPECT_NE(err.find("cannot listen on 127.0.0.1:" + std::to_string(port) +
                               " (TCP, control): Address already in use\n"),
                      std::string::npos)
                << err;
        }
        // The server must give up the control port before the next round builds another one on the
        // same port.
        server.reset();
    }
}

TEST_F(QORINetServerCoreTest, AddressChangesReachTheLogAndDataServersAndTheNodeServer)
{
    interfaces->addInterface("lo", 1, qn_testing::FakeNetIfProvider::kLoopback)
        .addAddress(qn_testing::FakeNetIfProvider::ipv4("127.0.0.1", "255.0.0.0"));
    parameters.addressMode = 1;
    buildAndStart();
    interfaces->addInterface("dummy0", 2, qn_testing::FakeNetIfProvider::kBroadcast)
        .addAddress(qn_testing::FakeNetIfProvider::ipv4("127.0.0.3", "255.0.0.0"));
    // Changing the fake interfaces tells the server nothing, so the event is passed in by hand,
    // with the index 2 under which dummy0 was added.
    server->notifyInterfaceEvent(2, static_cast<int32_t>(uni::NetIfEvent::Add));
    ASSERT_TRUE(waitForEvent(events, qorinet_api::EVENT_GOV_ADDRESS_ADDED));
    interfaces->removeAddress(2, "127.0.0.3");
    server->notifyInterfaceEvent(2, static_cast<int32_t>(uni::NetIfEvent::Delete));
    ASSERT_TRUE(waitForEvent(events, qorinet_api::EVENT_GOV_ADDRESS_REMOVED));

    // Destroying the server ends its work on the fakes, so their records can be read without a
    // race.
    server.reset();
    const uni::IpAddressPairVec added {uni::IpAddressPair("127.0.0.3", "255.0.0.0")};
    ASSERT_EQ(logServer->added.size(), 1u);
    EXPECT_EQ(logServer->added[0], added);
    ASSERT_EQ(logServer->removed.size(), 1u);
    EXPECT_EQ(logServer->removed[0], (uni::IpAddressPairVec {uni::IpAddressPair("127.0.0.1", "255.0.0.0")}));
    // Construction, the addition and the removal: the data servers follow the served list.
    ASSERT_EQ(dataV2->configurations.size(), 3u);
    // The served list grows from one address to two and shrinks back to one.
    EXPECT_EQ(dataV2->configurations[1].size(), 2u);
    EXPECT_EQ(dataV2->configurations[2].size(), 1u);
}

} // namespace qorinet_server_test
