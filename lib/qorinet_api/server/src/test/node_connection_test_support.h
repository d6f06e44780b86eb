/*
 * Gives the connection tests a client, a parser and recording fakes. TestClient sends requests to
 * a server on the loopback address and turns what comes back into Frames, counting heartbeats
 * aside; framesIn does the same for bytes already collected. The event helpers take a server's
 * events from a queue with a time limit. The fakes stand in for the heartbeat, log, discovery and
 * data servers: the code under test calls them from its own threads while the test reads them, so
 * their shared state is either atomic or guarded by the fake's mutex.
 */
#pragma once

// Loopback clients and recording fakes for the tests of the command connection.

#include "qorinet_api/common/src/qorinet_base.h"
#include "qorinet_api/common/src/stream_read_ahead.h"
#include "qorinet_api/server/src/if_qorinet_data_server.h"
#include "qorinet_api/server/src/if_qorinet_node_servers.h"
#include "qorinet_api/server/src/message_send_queue.h"
#include "testing/free_port_block.h"
#include "uni/net/tcp_socket.h"
#include "uni/uni_thread/event_queue.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace node_connection_testing {

// A base port whose node ports (the base and the ten above it, TCP and UDP) are this test
// process's own.
inline uint16_t freeLoopbackPort()
{
    return qn_testing::freePortBlock(11);
}

// Polls until the condition holds or five seconds pass.
inline bool eventually(const std::function<bool()>& condition)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < end) {
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // One more look after the time is up, so a condition that came true during the last sleep
    // still counts.
    return condition();
}

// One received message. A result above 0 means it passed its checks; anything else is an error
// code or, from a connection that ended, 0, and the other fields then carry no meaning to rely on.
struct Frame {
    int32_t result = 0;
    uint32_t command = 0;
    std::vector<uint8_t> payload;

    // Reads in the machine's own byte order. A field that does not fit entirely gives 0: with a
    // payload of 4 bytes u32(0) is the value and u32(1) is 0. So 0 can also mean a short payload;
    // compare the size where that matters.
    uint32_t u32(size_t offset) const
    {
        uint32_t value = 0;
        if (offset + sizeof value <= payload.size())
            std::memcpy(&value, payload.data() + offset, sizeof value);
        return value;
    }
    uint64_t u64(size_t offset) const
    {
        uint64_t value = 0;
        if (offset + sizeof value <= payload.size())
            std::memcpy(&value, payload.data() + offset, sizeof value);
        return value;
    }
};

// The control messages of a byte stream, in order, each checked for its length and digest. The
// first that fails its checks, or is cut short by the end, ends the list with its error as the
// result.
inline std::vector<Frame> framesIn(const std::vector<uint8_t>& wire)
{
    std::vector<Frame> frames;
    size_t at = 0;
    while (at < wire.size()) {
        // Zeroed because it is filled only when a whole header is left; with fewer bytes the
        // length stays 0 and the check on the remaining size below ends the loop.
        qorinet_api::QORINetMessageHeader header {};
        const size_t left = wire.size() - at;
        if (left >= sizeof header)
            std::memcpy(&header, wire.data() + at, sizeof header);
        // Computed in 64 bits: a length close to the 32-bit limit would wrap once the overhead is
        // added, pass for a small message and defeat the comparison with what is left.
        const uint64_t size = uint64_t {header.length} + qorinet_api::kMessageOverhead;
        Frame frame;
        if (left < sizeof header || size > left) {
            frame.result = qorinet_api::kQnLengthMismatch;
            frames.push_back(frame);
            break;
        }
        // checkMessage gets a vector holding exactly one message, so its bytes are cut out of the
        // stream first.
        const std::vector<uint8_t> message(wire.begin() + static_cast<long>(at),
                                           wire.begin() + static_cast<long>(at + size));
        uint32_t length = 0;
        frame.result = qorinet_api::QORINetBase::checkMessage(message, static_cast<int32_t>(size), frame.command, length);
        // Header and digest are stripped, leaving the payload. It is filled in even if the check
        // failed, for a test that wants to look at it.
        frame.payload.assign(message.begin() + sizeof header, message.end() - qorinet_api::kDigestSize);
        frames.push_back(frame);
        // After a message that fails its check its length cannot be relied on to find the next
        // one, so reading on would only produce more errors.
        if (frame.result < 1)
            break;
        at += static_cast<size_t>(size);
    }
    return frames;
}

// A peer of the command connection on the loopback address.
class TestClient : public qorinet_api::QORINetBase {
public:
    // Connects at once and does not fail the test by itself; ask connected() before going on. The
    // receive timeout of 200 ms is the unit in which receive() counts its attempts.
    explicit TestClient(uint16_t port, const std::string& address = "127.0.0.1")
    {
        socket_.setPeerAddress(address, port);
        socket_.setReceiveTimeout(200);
        connected_ = socket_.connect() == 0;
    }

    bool connected() const { return connected_; }

    int32_t send(uint16_t command, const std::vector<uint8_t>& payload)
    {
        // Sized for the complete message: the payload goes in at offset 8, behind the space for
        // the header, and the rest of the overhead follows it. sendMessage works on this one
        // buffer.
        std::vector<uint8_t> buffer(payload.size() + qorinet_api::kMessageOverhead);
        if (!payload.empty())
            std::memcpy(buffer.data() + 8, payload.data(), payload.size());
        return sendMessage(socket_, buffer.data(), command, static_cast<uint32_t>(payload.size()));
    }

    // A client-information document in the request layout: u32 unused, u32 length, text.
    int32_t sendClientInfo(const std::string& clientElements)
    {
        const std::string document = "<Cmd><Client>" + clientElements + "</Client></Cmd>";
        std::vector<uint8_t> payload(8 + document.size());
        // The length is that of the text alone, without the 8 bytes in front. With no client
        // elements the document has 28 characters, so the field at offset 4 says 28 and the
        // payload is 36 bytes long.
        const uint32_t length = static_cast<uint32_t>(document.size());
        std::memcpy(payload.data() + 4, &length, sizeof length);
        std::memcpy(payload.data() + 8, document.data(), document.size());
        return send(17, payload);
    }

    // The next frame other than a heartbeat; result below 1 when none came in time or the
    // connection ended.
    Frame receive(int attempts = 25)
    {
        // An attempt is one receive timeout, so the default of 25 waits about five seconds in
        // silence. Only timeouts are retried; any other error is returned at once, as is the first
        // message that is no heartbeat.
        Frame frame;
        for (int attempt = 0; attempt < attempts; ++attempt) {
            // The read-ahead buffer is a member because it has to live as long as the connection:
            // it carries over between calls, and a fresh one each time would lose bytes already
            // taken from the socket.
            frame.result = receiveStreamMessage(socket_, readAhead_, frame.payload, frame.command, length_, limits());
            if (frame.result == qorinet_api::kQnTimeout || frame.result == uni::kUniTimeout)
                continue;
            if (frame.result > 0 && (frame.command & qorinet_api::kHeartbeatBit) != 0) {
                ++heartbeats_;
                // Cancels the loop's increment, so a heartbeat does not use up an attempt and a
                // slow reply is not missed because many heartbeats came before it.
                --attempt;
                continue;
            }
            // The message's length is reported apart from the vector, so the vector is brought to
            // that size; tests can then compare payloads directly.
            frame.payload.resize(length_);
            return frame;
        }
        return frame;
    }

    // True when the server ends the connection within the time: its close notice arrives (the
    // client then closes its side, as a peer does, which ends the server's drain) or the
    // connection ends without one.
    bool closedByServer()
    {
        for (int attempt = 0; attempt < 25; ++attempt) {
            // One attempt per round keeps the total at 25. Frames other than the close notice are
            // taken and dropped here, so read the replies of interest beforehand.
            Frame frame = receive(1);
            if (frame.result > 0 && frame.command == qorinet_api::kCloseNotice) {
                close();
                return true;
            }
            // The two results of a connection that ended without a notice. Others, such as a
            // timeout, let the loop go on.
            if (frame.result == 0 || frame.result == uni::kUniSystemError)
                return true;
        }
        return false;
    }

    void close() { socket_.close(); }
    int heartbeats() const { return heartbeats_; }
    uni::TCPSocket& socket() { return socket_; }

private:
    static qorinet_api::ReceiveLimits limits() { return {1 << 20, 400'000, nullptr}; }

    uni::TCPSocket socket_ {uni::SocketFlag::Connected, uni::kFamilyIpv4};
    qorinet_api::StreamReadAhead readAhead_;
    bool connected_ = false;
    uint32_t length_ = 0;
    int heartbeats_ = 0;
};

// The ids of the events on a queue, taken within the wait.
inline std::vector<int32_t> takeEvents(uni::EventQueue& queue, int waitMs = 0)
{
    std::vector<int32_t> ids;
    int32_t id = 0;
    uint32_t length = 0;
    while (queue.wait(id, length, waitMs) >= 0) {
        ids.push_back(id);
        queue.complete(0);
        // The wait applies to the first event alone; after that only what is already queued is
        // taken. With a steady source of events this keeps the call from waiting anew after each
        // one.
        waitMs = 0;
    }
    return ids;
}

// Waits until an event with the id arrives; its 4-byte payload in payload when there is one.
inline bool waitForEvent(uni::EventQueue& queue, int32_t wanted, uint32_t* payload = nullptr)
{
    // Events with other ids are completed and lost while waiting. To wait for two events, ask for
    // them in the order they arrive, or the second call may run its full five seconds.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < end) {
        int32_t id = 0;
        uint32_t length = 0;
        // Short waits of 50 ms, so that the time limit above is looked at even when no event
        // comes.
        if (queue.wait(id, length, 50) < 0)
            continue;
        uint32_t value = 0;
        // Only a payload of exactly 4 bytes is read; for any other length the caller gets 0. The
        // read has to come before complete(), which finishes the event.
        if (length == sizeof value)
            queue.readData(&value, sizeof value);
        queue.complete(0);
        if (id == wanted) {
            if (payload != nullptr)
                *payload = value;
            return true;
        }
    }
    return false;
}

// Notes which connection is attached without sending anything on it, so tests see no heartbeats
// they did not ask for.
class RecordingHeartbeat : public qorinet_api::IfQorinetHeartbeatDispatcher {
public:
    int attach(qorinet_api::MessageSendQueue* connection) override
    {
        std::lock_guard<std::mutex> hold(lock_);
        ++attaches;
        attached = connection;
        // A null connection is refused with -4 but still counted as an attach, and isAttached()
        // then stays false.
        return connection == nullptr ? -4 : 0;
    }
    void detach() override
    {
        std::lock_guard<std::mutex> hold(lock_);
        ++detaches;
        attached = nullptr;
    }
    void addHeartbeat(int) override {}
    void removeHeartbeat(int) override {}

    int attachCount()
    {
        std::lock_guard<std::mutex> hold(lock_);
        return attaches;
    }
    bool isAttached()
    {
        std::lock_guard<std::mutex> hold(lock_);
        return attached != nullptr;
    }

private:
    std::mutex lock_;
    int attaches = 0;
    int detaches = 0;
    qorinet_api::MessageSendQueue* attached = nullptr;
};

// Sends a heartbeat on the attached connection every millisecond from a thread of its own, as
// the real dispatcher does every half second.
class WritingHeartbeat : public qorinet_api::IfQorinetHeartbeatDispatcher {
public:
    // A std::thread destroyed while joinable ends the process, so the worker is stopped here even
    // if nobody called detach.
    ~WritingHeartbeat() override { detach(); }
    int attach(qorinet_api::MessageSendQueue* connection) override
    {
        // Assigning to a thread that is still joinable would end the process as well, so a second
        // attach first stops the worker of the first.
        detach();
        // Set before the thread starts; otherwise the worker could find it false and leave its
        // loop at once.
        running_ = true;
        worker_ = std::thread([this, connection] {
            while (running_) {
                connection->send(nullptr, 33 | qorinet_api::kHeartbeatBit, 0);
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
        return 0;
    }
    // Returns only after the worker has finished, so no send uses the connection afterwards and
    // its owner may destroy it. Calling it again is harmless, but it must not be called from the
    // worker itself, which cannot join itself.
    void detach() override
    {
        running_ = false;
        if (worker_.joinable())
            worker_.join();
    }
    void addHeartbeat(int) override {}
    void removeHeartbeat(int) override {}

private:
    std::atomic<bool> running_ {false};
    std::thread worker_;
};

// Stores what the server tells its log server. The fields are public for the tests, which need to
// hold lock while they read those that are not atomic if the server may still be calling.
class RecordingLogServer : public qorinet_api::IfQorinetLogServer {
public:
    void setIpConfig(const uni::IpAddressPairVec& addresses, const qorinet_api::QORINetPorts& ports) override
    {
        std::lock_guard<std::mutex> hold(lock);
        configured = addresses;
        // The parameter has the same name as the member and hides it, hence the explicit this.
        this->ports = ports;
    }
    int startServer() override
    {
        std::lock_guard<std::mutex> hold(lock);
        ++starts;
        return 0;
    }
    bool listenFailed() const override { return cannotListen; }
    void addressesAdded(const uni::IpAddressPairVec& list) override
    {
        std::lock_guard<std::mutex> hold(lock);
        added.push_back(list);
    }
    void addressesRemoved(const uni::IpAddressPairVec& list) override
    {
        std::lock_guard<std::mutex> hold(lock);
        removed.push_back(list);
    }
    void addLogRecord(const std::string& record) override
    {
        std::lock_guard<std::mutex> hold(lock);
        records.push_back(record);
    }
    void setVersionText(const std::string& text) override
    {
        std::lock_guard<std::mutex> hold(lock);
        version = text;
    }
    bool setPriority(int32_t value) override
    {
        std::lock_guard<std::mutex> hold(lock);
        priority = value;
        return true;
    }
    // Keeps only the pointer, so the object behind it has to live for as long as approves() may be
    // called.
    void setApprovedClients(const qorinet_api::IfApprovedClients* clients) override
    {
        std::lock_guard<std::mutex> hold(lock);
        approved = clients;
    }
    // What the approved clients say of the address; false without any.
    bool approves(const std::string& address)
    {
        std::lock_guard<std::mutex> hold(lock);
        // Called with the lock held, which is not recursive: the clients object must not call back
        // into this fake. The null check comes first, so without a clients object nothing is
        // asked.
        return approved != nullptr && approved->isApprovedClient(address);
    }

    std::mutex lock;
    uni::IpAddressPairVec configured;
    qorinet_api::QORINetPorts ports;
    int starts = 0;
    std::vector<uni::IpAddressPairVec> added;
    std::vector<uni::IpAddressPairVec> removed;
    std::vector<std::string> records;
    std::string version;
    // Stays -1 until setPriority is called, which lets a test tell "not set" from a priority of 0.
    int32_t priority = -1;
    const qorinet_api::IfApprovedClients* approved = nullptr;
    std::atomic<bool> cannotListen {false};
};

// Set startResult before the server starts it: 0 makes isRunning() true, any other value is
// returned as the failure and leaves it false. Each attempt is counted, failed ones too.
class RecordingDiscovery : public qorinet_api::IfQorinetDiscoveryServer {
public:
    void setIpConfig(const uni::IpAddressPairVec&, const qorinet_api::QORINetPorts&) override {}
    int startServer() override
    {
        ++starts;
        running = startResult == 0;
        return startResult;
    }
    bool isRunning() const override { return running; }

    std::atomic<int> starts {0};
    std::atomic<bool> running {false};
    std::atomic<int> startResult {0};
};

// A data server that does nothing: the base of the recording fake.
class NullDataServer : public IfQorinetDataServer, public qorinet_api::IfQorinetDataServerSetup {
public:
    int32_t appendClockInfo(uni::ByteStorage&, uint32_t) override { return 0; }
    void connectionUp(int32_t, const std::string&, uint32_t) override {}
    void connectionDown() override {}
    bool isStreaming() override { return false; }
    bool isSendQueueBlocking() override { return false; }
    int32_t setBoardCount(uint32_t) override { return 0; }
    // The queries answer with a negative number, as if there were no value, while the commands
    // around them return 0. A test that needs real values has to override them.
    int32_t getAdcDelay(uint32_t) override { return -5; }
    int32_t getScanSize(uint32_t) override { return -5; }
    int32_t getBufferSize(uint32_t) override { return -5; }
    int32_t getBlockBytes(uint32_t) override { return -5; }
    int32_t getSampleRate(uint32_t) override { return -5; }
    int32_t getReservedValue(uint32_t) override { return -5; }
    int32_t configureDaq(uint32_t, uint32_t) override { return 0; }
    int32_t refreshBoardRole(uint32_t) override { return 0; }
    int32_t startRefusal(uint32_t) override { return 0; }
    int32_t setBoardOpen(uint32_t, bool) override { return 0; }
    int32_t startAcquisition(uint32_t) override { return 0; }
    int32_t stopSamplers() override { return 0; }
    int32_t stopAcquisition(uint32_t) override { return 0; }
    int32_t canStarted(uint32_t, uint32_t) override { return 0; }
    int32_t canStopped(uint32_t, uint32_t) override { return 0; }
    int32_t uartStarted(uint32_t, uint32_t) override { return 0; }
    int32_t uartStopped(uint32_t, uint32_t) override { return 0; }
    int32_t holdBusReads(uint32_t) override { return 0; }
    int32_t resumeBusReads(uint32_t) override { return 0; }
    void configure(const uni::IpAddressPairVec&, const qorinet_api::QORINetPorts&) override {}
    bool listenFailed() const override { return cannotListen; }
    int32_t start() override { return 0; }
    bool setPriority(int32_t) override { return false; }

    // Set by a test to make listenFailed() report a port that could not be opened; atomic because
    // the server may ask from another thread.
    std::atomic<bool> cannotListen {false};
};


// Overrides only what tests look at or steer; every other call keeps the do-nothing answer of the
// base. streaming and blocking are inputs the test sets, the rest are records of calls.
class RecordingDataServer : public NullDataServer {
public:
    struct Up {
        int32_t version;
        std::string address;
        uint32_t port;
    };

    void connectionUp(int32_t version, const std::string& address, uint32_t port) override
    {
        std::lock_guard<std::mutex> hold(lock);
        ups.push_back({version, address, port});
    }
    void connectionDown() override { ++downs; }
    bool isStreaming() override { return streaming; }
    bool isSendQueueBlocking() override { return blocking; }
    int32_t stopAcquisition(uint32_t board) override
    {
        std::lock_guard<std::mutex> hold(lock);
        stopped.push_back(board);
        return 0;
    }
    void configure(const uni::IpAddressPairVec& addresses, const qorinet_api::QORINetPorts&) override
    {
        std::lock_guard<std::mutex> hold(lock);
        // Keeps every configuration in order, so a test can see repeated calls as well as the
        // latest addresses; the ports are not recorded.
        configurations.push_back(addresses);
    }
    int32_t start() override
    {
        ++starts;
        return 0;
    }
    bool setPriority(int32_t value) override
    {
        priority = value;
        return true;
    }
    int32_t setBoardCount(uint32_t count) override
    {
        boards = count;
        return 0;
    }
    uint32_t boardCount() const { return boards; }

    size_t upCount()
    {
        std::lock_guard<std::mutex> hold(lock);
        return ups.size();
    }
    // Returns a copy made under the lock, so the test can walk through it while a server thread
    // adds another entry.
    std::vector<Up> upCalls()
    {
        std::lock_guard<std::mutex> hold(lock);
        return ups;
    }
    std::vector<uint32_t> stoppedBoards()
    {
        std::lock_guard<std::mutex> hold(lock);
        return stopped;
    }

    // Guards the four vectors below. The counters and switches after them are atomic and are used
    // without it.
    std::mutex lock;
    std::vector<Up> ups;
    std::vector<uint32_t> stopped;
    std::vector<uni::IpAddressPairVec> configurations;
    std::atomic<int> downs {0};
    std::atomic<int> starts {0};
    std::atomic<int32_t> priority {-1};
    std::atomic<bool> streaming {false};
    std::atomic<bool> blocking {false};
    std::atomic<uint32_t> boards {0};
};

} // namespace node_connection_testing
