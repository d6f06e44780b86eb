#include "qorinet_api/server/src/test/command_server_fixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace qorinet_server_concurrency_test {

using namespace command_server_testing;

class QORINetServerConcurrencyTest : public CommandServerTest {
protected:
    std::shared_ptr<WritingHeartbeat> writer = std::make_shared<WritingHeartbeat>();
};

// Sessions come and go while the node server's and the discovery server's threads read the
// shared state and heartbeats are written on the connection between the replies: every frame
// a client reads is whole and its digest checks out.
TEST_F(QORINetServerConcurrencyTest, SessionsChangeWhileOthersReadAndHeartbeatsAreWritten)
{
    build();
    server.reset();
    // Rebuilt with the writing heartbeat in place of the recording one.
    auto parts = makeParts();
    parts.heartbeat = writer;
    server = std::make_unique<qorinet_api::QORINetServer>(parameters, parts);
    server->attachEventQueue(&events);
    ASSERT_EQ(server->startServer(), 0);

    std::atomic<bool> done {false};
    std::vector<std::thread> readers;
    readers.emplace_back([&] {
        while (!done) {
            server->buildNodeInfo(2, uni::IpAddressPair("127.0.0.1"));
            nodeInfo(2, uni::IpAddressPair("10.0.0.1"));
        }
    });
    readers.emplace_back([&] {
        while (!done) {
            server->getLocalAddress();
            server->getBoardName(0);
            server->getBoardChassis(1);
            server->isRecording();
            server->isAcquisitionActive();
            server->clientRecord();
            server->setSyncState(server->getSyncState() + 1);
        }
    });

    int heartbeats = 0;
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE(round);
        auto first = connect("");
        ASSERT_GT(first.reply.result, 0);
        ASSERT_EQ(first.reply.u32(0), 0u);
        for (int command = 0; command < 5; ++command) {
            // Room for heartbeats between the replies.
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            ASSERT_GT(first.client->send(32, {}), 0);
            const Frame answer = first.client->receive();
            ASSERT_GT(answer.result, 0) << "a torn or corrupted frame";
            EXPECT_EQ(answer.command, 32u | qorinet_api::kReplyBit);
        }
        // The same client comes back on a new connection, then disappears.
        auto again = connect("<session>" + std::to_string(first.reply.u64(4)) + "</session>");
        ASSERT_GT(again.reply.result, 0);
        ASSERT_EQ(again.reply.u32(0), 0u);
        EXPECT_TRUE(first.client->closedByServer());
        ASSERT_GT(again.client->send(32, {}), 0);
        ASSERT_GT(again.client->receive().result, 0);
        heartbeats += first.client->heartbeats() + again.client->heartbeats();
        again.client->close();
        ASSERT_TRUE(waitForEvent(events, qorinet_api::EVENT_GOV_DISCONNECTED));
    }
    done = true;
    for (auto& reader : readers)
        reader.join();
    EXPECT_GT(heartbeats, 0) << "the frames were checked with heartbeats between them";
}

} // namespace qorinet_server_concurrency_test
