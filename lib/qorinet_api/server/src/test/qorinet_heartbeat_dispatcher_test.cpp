#include "qorinet_api/server/src/qorinet_heartbeat_dispatcher.h"

#include "testing/capturing_log_backend.h"
#include "uni/net/test/loopback.h"

#include <gtest/gtest.h>

#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace heartbeat_dispatcher_test {

using qorinet_api::QORINetHeartbeatDispatcher;
using qorinet_api::QORINetMessageHeader;

constexpr int64_t kStart = 1'700'000'000'000'000;

// Records every write.
class RecordingSocket : public uni::Socket {
public:
    RecordingSocket() : uni::Socket(uni::SocketFlag::Connected, uni::kFamilyIpv4) {}

    uni::UniResult open() override { return 0; }
    uni::UniResult receive(void*, size_t, bool) override { return -1; }
    uni::UniResult receiveFrom(void*, size_t, std::string&, int&, bool) override { return -1; }
    uni::UniResult send(const void* data, size_t size) override
    {
        std::lock_guard<std::mutex> guard(mutex_);
        const auto* bytes = static_cast<const uint8_t*>(data);
        writes_.emplace_back(bytes, bytes + size);
        return static_cast<uni::UniResult>(size);
    }

    std::vector<std::vector<uint8_t>> takeWrites()
    {
        std::lock_guard<std::mutex> guard(mutex_);
        return std::exchange(writes_, {});
    }

private:
    std::mutex mutex_;
    std::vector<std::vector<uint8_t>> writes_;
};

uint16_t commandOf(const std::vector<uint8_t>& message)
{
    QORINetMessageHeader header {};
    std::memcpy(&header, message.data(), sizeof header);
    return header.command;
}

class HeartbeatDispatcher_Test : public ::testing::Test {
protected:
    // Once this returns, the dispatcher has handled every earlier request and has scanned its
    // registrations with the clock as it is now.
    void settle()
    {
        dispatcher.removeHeartbeat(-1);
        dispatcher.removeHeartbeat(-1);
    }
    void advance(int64_t microseconds) { now += microseconds; }
    std::vector<uint16_t> sentCommands(RecordingSocket& socket)
    {
        std::vector<uint16_t> commands;
        for (const auto& write : socket.takeWrites()) {
            EXPECT_EQ(write.size(), 40u) << "each heartbeat is one write";
            commands.push_back(commandOf(write));
        }
        return commands;
    }

    std::atomic<int64_t> now {kStart};
    QORINetHeartbeatDispatcher dispatcher {[this] { return now.load(); }};
    RecordingSocket socket;
    qorinet_api::MessageSendQueue connection {socket};
};

TEST_F(HeartbeatDispatcher_Test, LongCallGetsHeartbeatsStrictlyAfterEachInterval)
{
    ASSERT_EQ(dispatcher.attach(&connection), 0);
    dispatcher.addHeartbeat(33);
    settle();

    advance(500000);
    settle();
    EXPECT_TRUE(sentCommands(socket).empty()) << "exactly one interval is not yet due";
    advance(1);
    settle();
    EXPECT_EQ(sentCommands(socket), std::vector<uint16_t>({0x2021}));

    // The next one counts from the time taken after the send.
    advance(500000);
    settle();
    EXPECT_TRUE(sentCommands(socket).empty());
    advance(1);
    settle();
    EXPECT_EQ(sentCommands(socket), std::vector<uint16_t>({0x2021}));

    dispatcher.removeHeartbeat(33);
    advance(10'000'000);
    settle();
    EXPECT_TRUE(sentCommands(socket).empty());
}

TEST_F(HeartbeatDispatcher_Test, ShortCallGetsNone)
{
    ASSERT_EQ(dispatcher.attach(&connection), 0);
    dispatcher.addHeartbeat(48);
    advance(400000);
    dispatcher.removeHeartbeat(48);
    advance(10'000'000);
    settle();
    EXPECT_TRUE(sentCommands(socket).empty());
}

TEST_F(HeartbeatDispatcher_Test, OneRemoveEndsEveryRegistrationOfTheCommand)
{
    ASSERT_EQ(dispatcher.attach(&connection), 0);
    dispatcher.addHeartbeat(90);
    dispatcher.addHeartbeat(90);
    dispatcher.addHeartbeat(0x10033);  // only the low 16 bits reach the wire
    settle();
    advance(500001);
    settle();
    // The scan that ends a settle can still be running when the clock moves, so the three may
    // fall due in two scans: only which heartbeats went out is fixed, not their order.
    auto sent = sentCommands(socket);
    std::sort(sent.begin(), sent.end());
    EXPECT_EQ(sent, std::vector<uint16_t>({0x2033, 0x205A, 0x205A}));

    dispatcher.removeHeartbeat(90);
    advance(500001);
    settle();
    EXPECT_EQ(sentCommands(socket), std::vector<uint16_t>({0x2033}));
}

TEST_F(HeartbeatDispatcher_Test, WallClockStepsDelayOrHastenTheNextHeartbeat)
{
    ASSERT_EQ(dispatcher.attach(&connection), 0);
    dispatcher.addHeartbeat(33);
    settle();

    now = kStart - 10'000'000;  // back by ten seconds
    settle();
    EXPECT_TRUE(sentCommands(socket).empty());
    now = kStart + 500000;
    settle();
    EXPECT_TRUE(sentCommands(socket).empty());
    now = kStart + 500001;
    settle();
    EXPECT_EQ(sentCommands(socket).size(), 1u);

    now = kStart + 3'600'000'000;  // forward by an hour: due at once
    settle();
    EXPECT_EQ(sentCommands(socket).size(), 1u);
}

TEST_F(HeartbeatDispatcher_Test, ReattachKeepsRegistrationsAndMovesToTheNewSocket)
{
    qn_testing::CapturingLogBackend log;
    RecordingSocket second;
    qorinet_api::MessageSendQueue secondConnection {second};
    ASSERT_EQ(dispatcher.attach(&connection), 0);
    dispatcher.addHeartbeat(33);
    settle();
    log.clear();

    ASSERT_EQ(dispatcher.attach(&secondConnection), 0);
    EXPECT_EQ(log.messages("qnhb"), std::vector<std::string>({"##SRVHD## attach", "##SRVHD## detach",
                                                              "##SRVHD## detach DONE", "##SRVHD## attach DONE"}));
    advance(500001);
    settle();
    EXPECT_TRUE(sentCommands(socket).empty());
    EXPECT_EQ(sentCommands(second), std::vector<uint16_t>({0x2021}));
}

TEST_F(HeartbeatDispatcher_Test, IdleOperationsReturnAtOnce)
{
    qn_testing::CapturingLogBackend log;
    qorinet_api::IfQorinetHeartbeatDispatcher& owned = dispatcher;  // as the command server holds it
    EXPECT_EQ(owned.attach(nullptr), qorinet_api::kQnNullArgument);
    EXPECT_TRUE(log.messages("qnhb").empty());

    dispatcher.detach();
    EXPECT_EQ(log.messages("qnhb"), std::vector<std::string>({"##SRVHD## detach", "##SRVHD## detach DONE"}));
    dispatcher.removeHeartbeat(33);  // would wait for ever on a queue nobody reads

    // Requests made while detached are handled after the next attach.
    dispatcher.addHeartbeat(34);
    ASSERT_EQ(dispatcher.attach(&connection), 0);
    settle();
    advance(500001);
    settle();
    EXPECT_EQ(sentCommands(socket), std::vector<uint16_t>({0x2022}));
}

TEST(HeartbeatDispatcher_Wire, HeartbeatIsAFramedEmptyMessage)
{
    std::atomic<int64_t> now {kStart};
    QORINetHeartbeatDispatcher dispatcher([&now] { return now.load(); });
    loopback::Connection connection;
    connection.client.setReceiveTimeout(2000);
    qorinet_api::MessageSendQueue replies {connection.server};
    ASSERT_EQ(dispatcher.attach(&replies), 0);
    dispatcher.addHeartbeat(33);
    dispatcher.removeHeartbeat(-1);
    now += 500001;

    qorinet_api::QORINetBase framing;
    std::vector<uint8_t> payload;
    uint32_t command = 0;
    uint32_t length = 99;
    EXPECT_EQ(framing.receiveStreamMessage(connection.client, payload, command, length,
                                           qorinet_api::ReceiveLimits::smallRequest()),
              40);
    EXPECT_EQ(command, 0x2021u);
    EXPECT_EQ(length, 0u);
    dispatcher.detach();
}

// The command thread registers and unregisters while the dispatcher writes.
TEST(HeartbeatDispatcher_Threads, CommandsRaceHeartbeats)
{
    std::atomic<int64_t> now {kStart};
    QORINetHeartbeatDispatcher dispatcher([&now] { return now.fetch_add(100000); });
    RecordingSocket socket;
    qorinet_api::MessageSendQueue connection {socket};
    ASSERT_EQ(dispatcher.attach(&connection), 0);
    for (int i = 0; i < 200; ++i) {
        dispatcher.addHeartbeat(32 + i % 4);
        if (i % 3 == 0)
            dispatcher.removeHeartbeat(32 + i % 4);
    }
    for (int command = 32; command < 36; ++command)
        dispatcher.removeHeartbeat(command);
    dispatcher.detach();
    const size_t afterDetach = socket.takeWrites().size();
    now += 10'000'000;
    EXPECT_TRUE(socket.takeWrites().empty());
    EXPECT_GT(afterDetach, 0u);
}

} // namespace heartbeat_dispatcher_test
