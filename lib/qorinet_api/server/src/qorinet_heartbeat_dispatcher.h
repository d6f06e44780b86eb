#pragma once

// Keeps the command connection alive while a library call runs: every 500 ms a heartbeat
// (the running request's command | 0x2000, empty payload) goes out on the connection.

#include "qorinet_api/common/src/qorinet_base.h"
#include "qorinet_api/server/src/if_qorinet_node_servers.h"
#include "uni/net/socket.h"
#include "uni/net/tcp_socket.h"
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
// dispatcher writes on the attached socket from its own thread: each heartbeat is one write
// taken under the connection's send lock, the lock the command thread holds for its replies.
// Registering and unregistering a command take the registrations' lock only, with no hand-off
// to the dispatcher's thread: they run around every library call of every request. A
// heartbeat is written under that lock too, by whichever of the two threads scans.
class QORINetHeartbeatDispatcher : public uni::Thread, public QORINetBase, public IfQorinetHeartbeatDispatcher {
public:
    // Wall-clock microseconds (seconds * 1000000 + microseconds of the time of day).
    using WallClock = std::function<int64_t()>;

    static constexpr int64_t kIntervalUs = 500000;

    QORINetHeartbeatDispatcher();
    explicit QORINetHeartbeatDispatcher(WallClock clock);
    ~QORINetHeartbeatDispatcher() override;

    // -4 for a null socket (nothing changes). Otherwise detaches a running dispatcher and
    // starts sending on this socket; sendLock, when given, is taken around each heartbeat.
    int attach(uni::Socket* socket, std::shared_ptr<std::mutex> sendLock = nullptr);
    // The command connection serialises its own writes (SocketFlag::Locked): no extra lock.
    int attach(uni::TCPSocket* connection) override { return attach(connection, nullptr); }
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
    uni::Socket* socket_ = nullptr;  // not owned; written only while the thread does not run
    std::shared_ptr<std::mutex> sendLock_;
    std::vector<uint8_t> sendBuffer_;
    // Heartbeats are written under it, so that none follows the removal of its registration.
    std::mutex registrationsLock_;
    std::vector<Registration> registrations_;
    uni::EventQueue events_;
    // Posted when the loop begins: a detach right after attach must find the loop to end.
    uni::Semaphore started_ {0};
};

} // namespace qorinet_api
