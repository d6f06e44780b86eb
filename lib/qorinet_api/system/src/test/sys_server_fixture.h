#pragma once

// A system-settings server on 127.0.0.1 with free ports, fake host facilities and a client.

#include "qorinet_api/common/src/qorinet_base.h"
#include "qorinet_api/system/src/qorinet_system_codes.h"
#include "qorinet_api/system/src/qorinet_system_server.h"
#include "qorinet_api/system/src/system_event_sink.h"
#include "testing/free_port_block.h"
#include "uni/uni_thread/event_queue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>

namespace qorinet_api::sys_server_test {

// The interface list the server sees; changed by the test while the server thread reads it.
class SysServerInterfaces : public IfNetIfProvider {
public:
    uni::net::NetInterfaceList getInterfaces() override
    {
        std::lock_guard lock(mutex_);
        return interfaces_;
    }
    void add(const std::string& name, uint32_t index, uint32_t flags, const std::vector<std::string>& addresses)
    {
        uni::net::NetInterface interface(name, index, flags);
        for (const std::string& address : addresses)
            interface.addAddress({uni::net::NetInterfaceAddress::Ipv4, address, "255.0.0.0", ""});
        std::lock_guard lock(mutex_);
        interfaces_.push_back(interface);
    }
    void remove(uint32_t index)
    {
        std::lock_guard lock(mutex_);
        std::erase_if(interfaces_, [&](const uni::net::NetInterface& interface) { return interface.getIndex() == index; });
    }

private:
    std::mutex mutex_;
    uni::net::NetInterfaceList interfaces_;
};

// Takes every event the server posts, in order, for the test to wait on.
class SysServerSink : public IfSystemEventSink {
public:
    bool post(int32_t eventId, const std::string& payload) override
    {
        events.post(eventId, payload.data(), static_cast<int32_t>(payload.size()));
        return true;
    }
    uni::EventQueue events;
};

class SysServerAnnouncer : public IfSystemAnnouncer {
public:
    bool announceNode(const QORINetAnnounceInfo& info) override
    {
        std::lock_guard lock(mutex_);
        infos_.push_back(info);
        changed_.notify_all();
        return true;
    }
    // Waits up to 5 s for the given number of announces.
    bool waitFor(size_t count)
    {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(5), [&] { return infos_.size() >= count; });
    }
    std::vector<QORINetAnnounceInfo> infos()
    {
        std::lock_guard lock(mutex_);
        return infos_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<QORINetAnnounceInfo> infos_;
};

// Clocks the server reads; the test moves them.
inline std::atomic<uint64_t> sysServerWallUs {1'000'000'000};
inline std::atomic<uint64_t> sysServerMonotonicUs {1'000'000};
inline uint64_t sysServerMonotonic()
{
    return sysServerMonotonicUs.load();
}

// A port of this test process's own, free for TCP and UDP.
inline uint16_t freePort(bool /*stream*/)
{
    return qn_testing::freePortBlock(1);
}

struct SysReply {
    int32_t result = 0;  // the receive's result
    uint32_t command = 0;
    std::vector<uint8_t> payload;
    int32_t value() const
    {
        int32_t v = 0;
        if (payload.size() >= sizeof v)
            std::memcpy(&v, payload.data(), sizeof v);
        return v;
    }
};

inline std::vector<uint8_t> framed(uint16_t command, const std::vector<uint8_t>& payload)
{
    std::vector<uint8_t> message(payload.size() + kMessageOverhead);
    if (!payload.empty())
        std::memcpy(message.data() + sizeof(QORINetMessageHeader), payload.data(), payload.size());
    QORINetBase().sealMessage(message.data(), command, static_cast<uint32_t>(payload.size()));
    return message;
}

// {reserved, text length, text}
inline std::vector<uint8_t> xmlPayload(const std::string& text)
{
    std::vector<uint8_t> payload(8 + text.size(), 0);
    const auto length = static_cast<uint32_t>(text.size());
    std::memcpy(payload.data() + 4, &length, sizeof length);
    std::memcpy(payload.data() + 8, text.data(), text.size());
    return payload;
}

class SysClient : public QORINetBase {
public:
    SysClient(const std::string& address, uint16_t port) : socket_(0, uni::kFamilyIpv4)
    {
        socket_.setPeerAddress(address, port);
        socket_.setReceiveTimeout(5000);
        socket_.connect();
    }
    bool connected() const { return socket_.getDescriptor() != -1; }
    int32_t send(uint16_t command, const std::vector<uint8_t>& payload)
    {
        const std::vector<uint8_t> message = framed(command, payload);
        return socket_.send(message.data(), message.size());
    }
    int32_t sendRaw(const std::vector<uint8_t>& bytes) { return socket_.send(bytes.data(), bytes.size()); }
    // Waits up to 5 s for one message.
    SysReply receive()
    {
        SysReply reply;
        uint32_t length = 0;
        reply.result = receiveStreamMessage(socket_, reply.payload, reply.command, length,
                                            {1024 * 1024, 5'000'000, nullptr});
        reply.payload.resize(reply.result > 0 ? length : 0);
        return reply;
    }
    // True when the server ends the connection within 5 s, after anything it still sends.
    bool closedByServer()
    {
        uint8_t byte = 0;
        for (;;) {
            const int32_t got = socket_.receive(&byte, 1, true);
            // An end of stream, or a reset when the server left bytes unread.
            if (got <= 0)
                return got != uni::kUniTimeout;
        }
    }

private:
    uni::TCPSocket socket_;
};

class SysServerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        interfaces_->add("lo", 1, kInterfaceLoopbackFlag, {"127.0.0.1"});
        requestPort_ = freePort(false);
        ctrlPort_ = static_cast<uint16_t>(freePort(true) - 6);
        ASSERT_NE(requestPort_, 0);
    }
    void TearDown() override { server_.reset(); }

    QORINetSystemServerHost host()
    {
        QORINetSystemServerHost host;
        host.interfaces = interfaces_;
        host.netlinkOpener = [] { return -1; };
        host.wallClockUs = [] { return sysServerWallUs.load(); };
        host.sleepMs = [](uint32_t) { std::this_thread::yield(); };
        host.monotonicUs = sysServerMonotonic;
        host.requestPort = requestPort_;
        // No multicast join in the tests: loopback unicast reaches the same socket.
        host.requestGroup = "127.0.0.1";
        host.accept = accept_;
        return host;
    }

    void createServer(const uni::IpAddressPairVec& addresses, int32_t mode = 0)
    {
        QORINetSystemServerParameters parameters;
        parameters.ipConfigMode = mode;
        parameters.port = ctrlPort_;
        parameters.addresses = addresses;
        server_ = std::make_unique<QORINetSystemServer>(parameters, announcer_, host());
        server_->setEventSink(&sink_);
    }
    void startServer()
    {
        createServer({uni::IpAddressPair("127.0.0.1", "255.0.0.0")});
        ASSERT_EQ(server_->start(), 0);
        EXPECT_EQ(server_->unboundSockets(), "");
    }
    std::unique_ptr<SysClient> connect(const std::string& address = "127.0.0.1")
    {
        return std::make_unique<SysClient>(address, acceptPort());
    }
    void sendDatagram(const std::vector<uint8_t>& bytes)
    {
        uni::UDPSocket sender(uni::SocketFlag::Sender, uni::kFamilyIpv4);
        sender.setPeerAddress("127.0.0.1", requestPort_);
        ASSERT_EQ(sender.open(), 0);
        ASSERT_EQ(sender.send(bytes.data(), bytes.size()), static_cast<int32_t>(bytes.size()));
    }
    // Waits up to 5 s for the next event of the sink.
    bool nextEvent(int32_t& id, std::string& payload, int32_t timeoutMs = 5000)
    {
        uint32_t length = 0;
        if (sink_.events.wait(id, length, timeoutMs) < 0)
            return false;
        payload.assign(length, '\0');
        if (length > 0)
            sink_.events.readData(payload.data(), length);
        sink_.events.complete(0);
        return true;
    }
    // The id of the next event within 5 s, -1 when none comes; the payload is dropped.
    int32_t nextEventId()
    {
        int32_t id = -1;
        std::string payload;
        return nextEvent(id, payload) ? id : -1;
    }
    bool noEventWithin(int32_t milliseconds)
    {
        int32_t id = 0;
        std::string payload;
        return !nextEvent(id, payload, milliseconds);
    }
    // A client whose first request has been answered, so the server holds its connection.
    std::unique_ptr<SysClient> connectServed(const std::string& address = "127.0.0.1")
    {
        auto client = connect(address);
        EXPECT_GT(client->send(SYS_CMD_RESERVED, {}), 0);
        EXPECT_EQ(client->receive().command, 0x54CCu);
        return client;
    }
    uint16_t acceptPort() const { return static_cast<uint16_t>(ctrlPort_ + 6); }

    std::shared_ptr<SysServerInterfaces> interfaces_ = std::make_shared<SysServerInterfaces>();
    std::shared_ptr<SysServerAnnouncer> announcer_ = std::make_shared<SysServerAnnouncer>();
    SysServerSink sink_;
    uint16_t ctrlPort_ = 0;
    uint16_t requestPort_ = 0;
    std::unique_ptr<QORINetSystemServer> server_;
    ListenerRest::Accept accept_;  // empty: the kernel's
};

} // namespace qorinet_api::sys_server_test
