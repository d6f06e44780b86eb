#pragma once

// Drives the command server's handlers the way its thread does, one message at a time, over the
// scripted fake library, with a real client connection on the loopback address to read each
// reply from. Shared by the harnesses of the string, node and CAN/UART commands.
//
// Input: byte 0 picks the command of the harness, byte 1 what the library answers, the rest is
// the request payload.

#include "fuzz_target.h"

#include "qorinet_api/server/src/qorinet_server.h"
#include "qorinet_api/server/src/test/fake_command_library.h"
#include "qorinet_api/server/src/test/node_connection_test_support.h"
#include "uni/netif/net_if_monitor.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <span>
#include <string>

namespace fuzz_command_server {

using command_dispatch_testing::FakeCommandLibrary;
using command_dispatch_testing::script;
using node_connection_testing::Frame;

// What an earlier message left behind the request in the message buffer.
constexpr uint8_t kStale = 0xEE;

class DispatchingServer : public qorinet_api::QORINetServer {
public:
    using QORINetServer::QORINetServer;

    void takeClient(uni::TCPSocket& socket) { clientConnection().takeOver(socket); }

    // As the base server's thread: the payload at the start of the buffer, the buffer back at
    // its usual size afterwards.
    void deliver(uint32_t command, std::span<const uint8_t> payload)
    {
        std::vector<uint8_t>& buffer = messageBuffer();
        buffer.resize(std::max<size_t>({buffer.size(), payload.size(), bufferSize()}));
        std::fill(buffer.begin(), buffer.end(), kStale);
        std::copy(payload.begin(), payload.end(), buffer.begin());
        dispatchCommand(command, static_cast<uint32_t>(payload.size()), buffer.data());
        buffer.resize(bufferSize());
        buffer.shrink_to_fit();
    }
};

// The log records would pile up over a long run.
class DroppingLogServer : public node_connection_testing::RecordingLogServer {
public:
    void addLogRecord(const std::string&) override {}
};

inline int twoBoards(int* count)
{
    *count = 2;
    return 0;
}

class Session {
public:
    Session()
    {
        qorinet_api::QORINetServer::Parts parts;
        parts.logServer = std::make_shared<DroppingLogServer>();
        parts.heartbeat = std::make_shared<node_connection_testing::RecordingHeartbeat>();
        const auto data = std::make_shared<node_connection_testing::NullDataServer>();
        parts.dataServerV1 = qorinet_api::QORINetServer::DataServerParts::of(data);
        parts.dataServerV2 = qorinet_api::QORINetServer::DataServerParts::of(data);
        parts.makeDiscoveryServer = [](qorinet_api::NodeInfoCallback, qorinet_api::ServedAddressCallback) {
            return std::make_shared<node_connection_testing::RecordingDiscovery>();
        };
        parts.makeInterfaceMonitor = [] { return std::make_unique<uni::NetIfMonitor>([] { return -1; }); };
        parts.isHostReachable = [](const std::string&) { return 1; };
        parts.clock = [] { return uint64_t {0}; };
        parts.loadLibrary = [] {
            FakeCommandLibrary::bind();
            hxcorEntryPoints.KaLoDriverInit = &twoBoards;
            return 6;
        };
        parts.unloadLibrary = [] { hxcorEntryPoints = HxcorEntryPoints {}; };
        // Never started: the handlers run on the calling thread.
        qorinet_api::QORINetServer::QORINetServerParameters parameters;
        parameters.addressMode = 0;
        parameters.addresses = {uni::IpAddressPair("127.0.0.1", "255.0.0.0")};
        server_ = std::make_unique<DispatchingServer>(parameters, std::move(parts));
        server_->scanDevice();

        const uint16_t port = node_connection_testing::freeLoopbackPort();
        uni::TCPSocket listener(uni::SocketFlag::Listener | uni::SocketFlag::ReuseAddress, uni::kFamilyIpv4);
        listener.setLocalAddress("127.0.0.1", port);
        FUZZ_CHECK(listener.open() == 0);
        client_ = std::make_unique<node_connection_testing::TestClient>(port);
        FUZZ_CHECK(client_->connected());
        uni::TCPSocket accepted(uni::SocketFlag::Connected, uni::kFamilyIpv4);
        FUZZ_CHECK(accepted.accept(listener) == 0);
        server_->takeClient(accepted);
    }

    // One request and its reply, which must be exactly one message with the reply command.
    Frame ask(uint32_t command, std::span<const uint8_t> payload)
    {
        server_->deliver(command, payload);
        command_dispatch_testing::callLog().take();
        Frame reply = client_->receive();
        FUZZ_CHECK(reply.result > 0);
        FUZZ_CHECK(reply.command == (command | qorinet_api::kReplyBit));
        // No byte of the earlier message leaves the node.
        for (size_t k = payload.size(); k < reply.payload.size(); ++k)
            FUZZ_CHECK(reply.payload[k] != kStale);
        return reply;
    }

    const qorinet_api::QORINetServer& server() const { return *server_; }

private:
    std::unique_ptr<DispatchingServer> server_;
    std::unique_ptr<node_connection_testing::TestClient> client_;
};

// One for the process: kept until its end, as the harnesses run in one program.
inline Session& session()
{
    static Session* const instance = new Session;
    return *instance;
}

// Byte 1 of the input: the library's result, whether the length query fails, whether an error
// code has a text, the text's length.
inline void scriptLibrary(uint8_t behaviour)
{
    static constexpr int kResults[] = {0, -2, 5, 0};
    command_dispatch_testing::Script& s = script();
    s = command_dispatch_testing::Script {};
    s.result = kResults[behaviour & 3];
    // The first text call asks for a larger buffer.
    if ((behaviour & 3) == 3)
        s.textResults = {230001};
    s.lengthResult = (behaviour & 4) != 0 ? 7 : 0;
    const size_t length = static_cast<size_t>(behaviour >> 3) * 700;
    s.text.assign(length, static_cast<char>('a' + behaviour % 26));
    s.length = static_cast<int>(length);
    s.errorText = (behaviour & 8) != 0 ? "ERR_UNKNOWN" : nullptr;
    // Values without the stale byte in them.
    s.i32Value = behaviour & 0x7F;
    s.i64Value = (behaviour & 0x80) != 0 ? -1 : 0x0102030405060708;
    s.errorCount = behaviour & 0x7F;
}

// One request and its reply.
struct Exchange {
    uint32_t command = 0;
    std::span<const uint8_t> payload;
    Frame reply;
};

// Splits an input into command, script and payload and sends it; nothing when it is too short.
inline std::optional<Exchange> exchange(const uint8_t* data, size_t size, std::span<const uint32_t> commands)
{
    if (size < 2)
        return std::nullopt;
    Exchange e;
    e.command = commands[data[0] % commands.size()];
    scriptLibrary(data[1]);
    e.payload = std::span<const uint8_t>(data + 2, size - 2);
    e.reply = session().ask(e.command, e.payload);
    return e;
}

// Every byte of the reply from the offset on is zero.
inline bool zeroFrom(const Frame& reply, size_t offset)
{
    return std::all_of(reply.payload.begin() + static_cast<std::ptrdiff_t>(std::min(offset, reply.payload.size())),
                       reply.payload.end(), [](uint8_t b) { return b == 0; });
}

} // namespace fuzz_command_server
