#pragma once

// Follows the kernel's routing messages and reports every IPv4 address added to or removed
// from an interface.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "uni/non_copyable.h"

namespace uni {

enum class NetIfEvent : int32_t { Init = 0, Add = 1, Delete = 2, ParamChange = 3 };

// "INIT", "ADD", "DELETE", "PARAM_CHANGE"; "UNKNOWN" for any other value.
const char* netIfEventName(NetIfEvent event);
// Exact names; every other text gives PARAM_CHANGE.
NetIfEvent netIfEventFromName(const std::string& name);

class IfNetIfNotifications {
public:
    // Called on the monitor's thread; no lock of the monitor is held.
    virtual void onNetIfEvent(uint32_t interfaceIndex, NetIfEvent event) = 0;
    virtual ~IfNetIfNotifications() = default;
};

// Opens the descriptor the monitor reads routing messages from; -1 when that fails.
using NetlinkSocketOpener = std::function<int()>;
// A routing netlink socket bound to the link and IPv4 address groups.
int openNetlinkSocket();

namespace impl {
class NetIfMonitorUnix;
}

// Start, stop, setObserver and destruction belong to the owner's thread; set the observer
// before starting.
class NetIfMonitor : private NonCopyable {
public:
    explicit NetIfMonitor(NetlinkSocketOpener opener = openNetlinkSocket);
    ~NetIfMonitor();

    // The monitor only holds a weak reference: the owner keeps the observer alive.
    void setObserver(std::weak_ptr<IfNetIfNotifications> observer);
    bool isRunning() const { return running_; }
    // Leaves the monitor stopped, without a word, when the socket or the thread cannot be had.
    void start();
    void stop();

    // Passes one event to the observer, when it still exists.
    void notify(uint32_t interfaceIndex, NetIfEvent event);

private:
    class NetIfMonitorImpl;

    std::weak_ptr<IfNetIfNotifications> observer_;
    bool running_ = false;
    std::shared_ptr<NetIfMonitorImpl> impl_;
};

} // namespace uni
