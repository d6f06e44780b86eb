#pragma once

// An approved client of a command server whose library entry points are scripted fakes: each
// fake call, heartbeat bracket and data-server notice lands in one ordered log.

#include "qorinet_api/server/src/test/command_server_fixture.h"
#include "qorinet_api/server/src/test/fake_command_library.h"
#include "testing/capturing_log_backend.h"
#include "testing/peer_frames.h"

#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace command_dispatch_testing {

using namespace command_server_testing;

class BracketHeartbeat : public RecordingHeartbeat {
public:
    void addHeartbeat(int command) override { callLog().add(fmt::format("+{}", command)); }
    void removeHeartbeat(int command) override { callLog().add(fmt::format("-{}", command)); }
};

class NoticeDataServer : public RecordingDataServer {
public:
    int32_t getAdcDelay(uint32_t b) override { return static_cast<int32_t>(b * 10 + 1); }
    int32_t getScanSize(uint32_t b) override { return static_cast<int32_t>(b * 10 + 2); }
    int32_t getBufferSize(uint32_t b) override { return static_cast<int32_t>(b * 10 + 3); }
    int32_t getBlockBytes(uint32_t b) override { return static_cast<int32_t>(b * 10 + 4); }
    int32_t getSampleRate(uint32_t b) override { return static_cast<int32_t>(b * 10 + 5); }
    int32_t getReservedValue(uint32_t b) override { return static_cast<int32_t>(b * 10 + 6); }
    int32_t configureDaq(uint32_t b, uint32_t size) override { return note("configureDaq {} {}", b, size); }
    int32_t refreshBoardRole(uint32_t b) override { return note("refreshBoardRole {}", b); }
    int32_t startRefusal(uint32_t b) override
    {
        note("startRefusal {}", b);
        return refusal;
    }
    int32_t setBoardOpen(uint32_t b, bool open) override { return note("setBoardOpen {} {}", b, open); }
    int32_t startAcquisition(uint32_t b) override { return note("startAcquisition {}", b); }
    int32_t stopSamplers() override { return note("stopSamplers"); }
    int32_t stopAcquisition(uint32_t b) override { return note("stopAcquisition {}", b); }
    int32_t canStarted(uint32_t b, uint32_t c) override { return note("canStarted {} {}", b, c); }
    int32_t canStopped(uint32_t b, uint32_t c) override { return note("canStopped {} {}", b, c); }
    int32_t uartStarted(uint32_t b, uint32_t c) override { return note("uartStarted {} {}", b, c); }
    int32_t uartStopped(uint32_t b, uint32_t c) override { return note("uartStopped {} {}", b, c); }
    int32_t holdBusReads(uint32_t b) override { return note("holdBusReads {}", b); }
    int32_t resumeBusReads(uint32_t b) override { return note("resumeBusReads {}", b); }

    // What startRefusal answers.
    int32_t refusal = 0;

private:
    template <class... Args>
    int32_t note(fmt::format_string<Args...> format, Args&&... args)
    {
        callLog().add(fmt::format(format, std::forward<Args>(args)...));
        return 0;
    }
};

// Request payload builders beside those of the command server fixture.
inline std::vector<uint8_t> withTail(std::vector<uint8_t> payload, size_t bytes, uint8_t fill)
{
    payload.insert(payload.end(), bytes, fill);
    return payload;
}

inline std::vector<uint8_t> peerReply(const std::string& name)
{
    static const auto replies =
        qn_testing::readPeerFrames(QN_COMMAND_REPLIES);
    const auto found = replies.find(name);
    return found == replies.end() ? std::vector<uint8_t> {} : found->second;
}

class CommandDispatchTest : public CommandServerTest {
protected:
    void SetUp() override
    {
        CommandServerTest::SetUp();
        script() = Script {};
        callLog().take();
        heartbeat = std::make_shared<BracketHeartbeat>();
        notices = std::make_shared<NoticeDataServer>();
        dataV2 = notices;
        // The fakes are bound with the library, on the thread that loads it.
        qorinet_api::QORINetServer::Parts parts = makeParts();
        parts.loadLibrary = [load = parts.loadLibrary] {
            const int level = load();
            FakeCommandLibrary::bind();
            return level;
        };
        server = std::make_unique<qorinet_api::QORINetServer>(parameters, std::move(parts));
        server->attachEventQueue(&events);
        ASSERT_EQ(server->startServer(), 0);
        ASSERT_TRUE(waitForEvent(events, qorinet_api::EVENT_GOV_NODE_ADDED));
        session = approved();
        callLog().take();
        takeEvents(events, 20);
    }

    // One request, its reply; the reply command is checked here.
    Frame ask(uint32_t command, const std::vector<uint8_t>& payload)
    {
        { std::lock_guard<std::mutex> order(callLog().lock); }
        EXPECT_GT(session.client->send(static_cast<uint16_t>(command), payload), 0);
        Frame reply = session.client->receive();
        { std::lock_guard<std::mutex> order(callLog().lock); }
        EXPECT_GT(reply.result, 0);
        EXPECT_EQ(reply.command, command | qorinet_api::kReplyBit);
        return reply;
    }

    // The "##SRV##" lines since the last call.
    std::vector<std::string> serverLines()
    {
        std::vector<std::string> lines;
        for (const std::string& message : log.messages("qns"))
            if (message.rfind("##SRV## ", 0) == 0)
                lines.push_back(message);
        log.clear();
        return lines;
    }

    qn_testing::CapturingLogBackend log;
    std::shared_ptr<NoticeDataServer> notices;
    Approval session;
};

} // namespace command_dispatch_testing
