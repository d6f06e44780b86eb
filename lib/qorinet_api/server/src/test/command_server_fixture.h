#pragma once

// A command server on a loopback port with recording fakes for every server it owns and
// in-process fakes of the library's entry points.

#include "qorinet_api/server/src/hxcor_entry_points.h"
#include "qorinet_api/server/src/qorinet_server.h"
#include "qorinet_api/server/src/test/node_connection_test_support.h"
#include "testing/fake_net_if_provider.h"
#include "uni/netif/net_if_monitor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace command_server_testing {

using namespace node_connection_testing;

// What the fake library was asked, and how many boards it has.
struct FakeLibrary {
    static FakeLibrary& instance()
    {
        static FakeLibrary library;
        return library;
    }

    std::mutex lock;
    std::vector<std::tuple<int, int, int>> setCalls;
    int boardCount = 2;
    int initResult = 0;
    int initCalls = 0;
    int deInitCalls = 0;
    // Boards the library holds closed; every other board is open.
    std::set<int> closedBoards;

    void reset()
    {
        std::lock_guard<std::mutex> hold(lock);
        setCalls.clear();
        closedBoards.clear();
        boardCount = 2;
        initResult = 0;
        initCalls = 0;
        deInitCalls = 0;
    }
    void forgetCalls()
    {
        std::lock_guard<std::mutex> hold(lock);
        setCalls.clear();
    }
    std::vector<std::tuple<int, int, int>> calls()
    {
        std::lock_guard<std::mutex> hold(lock);
        return setCalls;
    }
    // The boards that got command 5 (stop acquisition), in order.
    std::vector<int> stoppedBoards()
    {
        std::vector<int> boards;
        for (const auto& [board, command, value] : calls()) {
            if (command == qorinet_api::CMD_STOP_ACQUISITION)
                boards.push_back(board);
        }
        return boards;
    }

    static int driverInit(int* count)
    {
        FakeLibrary& l = instance();
        std::lock_guard<std::mutex> hold(l.lock);
        ++l.initCalls;
        *count = l.boardCount;
        return l.initResult;
    }
    static int driverDeInit()
    {
        FakeLibrary& l = instance();
        std::lock_guard<std::mutex> hold(l.lock);
        ++l.deInitCalls;
        return 0;
    }
    // Only the open state is asked of the fake.
    static int getParam(int board, int command, int* value)
    {
        FakeLibrary& l = instance();
        std::lock_guard<std::mutex> hold(l.lock);
        if (command != qorinet_api::CMD_OPEN_BOARD || value == nullptr)
            return 100011;
        *value = l.closedBoards.count(board) == 0 ? 1 : 0;
        return 0;
    }
    static int setParam(int board, int command, int value)
    {
        FakeLibrary& l = instance();
        std::lock_guard<std::mutex> hold(l.lock);
        l.setCalls.emplace_back(board, command, value);
        return 0;
    }
};

// Holds the command server in the approval once its reply went out (where it hands the
// connection to the heartbeats), until the test lets it go on or 5 s passed.
class HeldApprovalHeartbeat : public RecordingHeartbeat {
public:
    int attach(qorinet_api::MessageSendQueue* connection) override
    {
        std::unique_lock<std::mutex> hold(gateLock_);
        released_.wait_for(hold, std::chrono::seconds(5), [this] { return open_; });
        hold.unlock();
        return RecordingHeartbeat::attach(connection);
    }
    void release()
    {
        std::lock_guard<std::mutex> hold(gateLock_);
        open_ = true;
        released_.notify_all();
    }

private:
    std::mutex gateLock_;
    std::condition_variable released_;
    bool open_ = false;
};

// Request payload builders: words, and a document of a text command (its length word first).
inline std::vector<uint8_t> words(std::initializer_list<uint32_t> values)
{
    std::vector<uint8_t> out(values.size() * 4);
    size_t offset = 0;
    for (uint32_t v : values) {
        std::memcpy(out.data() + offset, &v, 4);
        offset += 4;
    }
    return out;
}

inline std::vector<uint8_t> document(const std::string& xml)
{
    // Sized once: GCC 12 takes the insertion into the eight bytes of the words for a copy out of
    // their bounds.
    const std::vector<uint8_t> head = words({0, static_cast<uint32_t>(xml.size())});
    std::vector<uint8_t> out(head.size() + xml.size());
    std::memcpy(out.data(), head.data(), head.size());
    std::memcpy(out.data() + head.size(), xml.data(), xml.size());
    return out;
}

class CommandServerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FakeLibrary::instance().reset();
        port = freeLoopbackPort();
        ASSERT_NE(port, 0);
        parameters.addressMode = 0;
        parameters.basePort = port;
        parameters.addresses = {uni::IpAddressPair("127.0.0.1", "255.0.0.0")};
    }

    void TearDown() override
    {
        server.reset();
        hxcorEntryPoints = HxcorEntryPoints {};
    }

    qorinet_api::QORINetServer::Parts makeParts()
    {
        qorinet_api::QORINetServer::Parts parts;
        parts.logServer = daemonLogServer ? daemonLogServer : logServer;
        parts.heartbeat = heartbeat;
        parts.dataServerV1 = qorinet_api::QORINetServer::DataServerParts::of(dataV1);
        parts.dataServerV2 = qorinet_api::QORINetServer::DataServerParts::of(dataV2);
        parts.makeDiscoveryServer = [this](qorinet_api::NodeInfoCallback callback,
                                           qorinet_api::ServedAddressCallback served) {
            nodeInfo = std::move(callback);
            servedAddress = std::move(served);
            return discovery;
        };
        parts.makeInterfaceMonitor = [] { return std::make_unique<uni::NetIfMonitor>([] { return -1; }); };
        parts.interfaces = interfaces;
        parts.isHostReachable = [this](const std::string& address) {
            std::lock_guard<std::mutex> hold(pingLock);
            pinged.push_back(address);
            return pingAnswer.load();
        };
        parts.clock = [this] { return clockUs.load(); };
        parts.loadLibrary = [this] {
            if (!libraryPresent)
                return 0;
            hxcorEntryPoints.KaLoDriverInit = &FakeLibrary::driverInit;
            hxcorEntryPoints.KaLoDriverDeInit = &FakeLibrary::driverDeInit;
            hxcorEntryPoints.KaLoSetParam_i32 = &FakeLibrary::setParam;
            hxcorEntryPoints.KaLoGetParam_i32 = &FakeLibrary::getParam;
            return 6;
        };
        parts.unloadLibrary = [] { hxcorEntryPoints = HxcorEntryPoints {}; };
        if (sessionSource != nullptr)
            parts.sessionSource = sessionSource;
        return parts;
    }

    void build() { server = std::make_unique<qorinet_api::QORINetServer>(parameters, makeParts()); }

    void buildAndStart()
    {
        build();
        server->attachEventQueue(&events);
        ASSERT_EQ(server->startServer(), 0);
        ASSERT_TRUE(waitForEvent(events, qorinet_api::EVENT_GOV_NODE_ADDED));
    }

    struct Approval {
        std::unique_ptr<TestClient> client;
        Frame reply;
    };

    Approval connect(const std::string& elements)
    {
        Approval approval;
        approval.client = std::make_unique<TestClient>(port);
        EXPECT_TRUE(approval.client->connected());
        approval.client->sendClientInfo(elements);
        approval.reply = approval.client->receive();
        return approval;
    }

    // An approved client; the events of the approval are taken off the queue.
    Approval approved(const std::string& elements = "<data_port>9300</data_port>")
    {
        Approval approval = connect(elements);
        EXPECT_GT(approval.reply.result, 0);
        EXPECT_EQ(approval.reply.u32(0), 0u);
        EXPECT_TRUE(waitForEvent(events, qorinet_api::EVENT_GOV_CONNECTED));
        return approval;
    }

    std::vector<std::string> pings()
    {
        std::lock_guard<std::mutex> hold(pingLock);
        return pinged;
    }

    qorinet_api::QORINetServer::QORINetServerParameters parameters;
    uint16_t port = 0;
    std::shared_ptr<RecordingLogServer> logServer = std::make_shared<RecordingLogServer>();
    // When set, the daemon's own log server in the recording one's place.
    std::shared_ptr<qorinet_api::IfQorinetLogServer> daemonLogServer;
    std::shared_ptr<RecordingHeartbeat> heartbeat = std::make_shared<RecordingHeartbeat>();
    std::shared_ptr<RecordingDataServer> dataV1 = std::make_shared<RecordingDataServer>();
    std::shared_ptr<RecordingDataServer> dataV2 = std::make_shared<RecordingDataServer>();
    std::shared_ptr<RecordingDiscovery> discovery = std::make_shared<RecordingDiscovery>();
    std::shared_ptr<qn_testing::FakeNetIfProvider> interfaces = std::make_shared<qn_testing::FakeNetIfProvider>();
    qorinet_api::NodeInfoCallback nodeInfo;
    qorinet_api::ServedAddressCallback servedAddress;
    std::mutex pingLock;
    std::vector<std::string> pinged;
    std::atomic<int> pingAnswer {1};
    std::atomic<uint64_t> clockUs {1'000'000'000};
    bool libraryPresent = true;
    uni::RandomGenerator::Source sessionSource = nullptr;
    uni::EventQueue events;
    std::unique_ptr<qorinet_api::QORINetServer> server;
};

} // namespace command_server_testing
