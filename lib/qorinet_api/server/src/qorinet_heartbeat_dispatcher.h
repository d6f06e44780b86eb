#pragma once

// Keeps the command connection alive while a library call runs: every 500 ms a heartbeat
// (the running request's command | 0x2000, empty payload) goes out on the connection.

#include "qorinet_api/server/src/if_qorinet_node_servers.h"
#include "qorinet_api/server/src/message_send_queue.h"
#include "uni/uni_thread/event_queue.h"
#include "uni/uni_thread/semaphore.h"
#include "uni/uni_thread/thread.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace qorinet_api {

// All public operations belong to one thread (the command server's command thread). The
// dispatcher sends from its own thread through the connection's send queue, which the command
// thread's replies go through too: each heartbeat enters the stream whole, between messages.
// Registering and unregistering a command take the registrations' lock only, with no hand-off
// to the dispatcher's thread: they run around every library call of every request. A
// heartbeat is sent under that lock too, by whichever of the two threads scans. Lock order:
// the registrations' lock, then the send queue's.
class QORINetHeartbeatDispatcher : public uni::Thread, public IfQorinetHeartbeatDispatcher {
public:
    // Wall-clock microseconds (seconds * 1000000 + microseconds of the time of day).
    using WallClock = std::function<int64_t()>;

    static constexpr int64_t kIntervalUs = 500000;

    QORINetHeartbeatDispatcher();
    explicit QORINetHeartbeatDispatcher(WallClock clock);
    ~QORINetHeartbeatDispatcher() override;

    // -4 for a null queue (nothing changes). Otherwise detaches a running dispatcher and
    // starts sending through this queue.
    int attach(MessageSendQueue* connection) override;
    void detach() override;
    // Returns at once; no heartbeat is due for 500 ms.
    void addHeartbeat(int command) override;
    // Returns once no heartbeat of the command can be written any more. With no registration
    // of the command it returns after the dispatcher's next scan (at once when the dispatcher
    // does not run), so that a caller can wait for one.
    void removeHeartbeat(int command) override;

protected:
    void run() override;

private:
    enum Event : int32_t { EndLoop = 1, Scan = 3 };

    struct Registration {
        int32_t command;
        int64_t last;
    };

    bool isActive() const;
    // Under registrationsLock_, from the dispatcher's thread or, attached, the caller's.
    void sendDueHeartbeats();

    WallClock clock_;
    MessageSendQueue* connection_ = nullptr;  // not owned; written only while the thread does not run
    // Heartbeats are written under it, so that none follows the removal of its registration.
    std::mutex registrationsLock_;
    std::vector<Registration> registrations_;
    uni::EventQueue events_;
    // Posted when the loop begins: a detach right after attach must find the loop to end.
    uni::Semaphore started_ {0};
};

} // namespace qorinet_api
