#include "uni/netif/net_if_monitor.h"

#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <stdexcept>

#include "uni/netif/net_if_monitor_unix.h"

namespace uni {

namespace {

constexpr std::array<const char*, 4> kEventNames = {"INIT", "ADD", "DELETE", "PARAM_CHANGE"};

} // namespace

const char* netIfEventName(NetIfEvent event)
{
    const auto index = static_cast<uint32_t>(event);
    return index < kEventNames.size() ? kEventNames[index] : "UNKNOWN";
}

NetIfEvent netIfEventFromName(const std::string& name)
{
    for (size_t i = 0; i + 1 < kEventNames.size(); ++i)
        if (name == kEventNames[i])
            return static_cast<NetIfEvent>(i);
    return NetIfEvent::ParamChange;
}

int openNetlinkSocket()
{
    const int fd = ::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_ROUTE);
    if (fd < 0)
        return -1;
    sockaddr_nl address{};
    address.nl_family = AF_NETLINK;
    address.nl_pid = 0; // the kernel picks the port id
    address.nl_groups = RTMGRP_LINK | RTMGRP_IPV4_IFADDR;
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

class NetIfMonitor::NetIfMonitorImpl {
public:
    NetIfMonitorImpl(NetIfMonitor& owner, NetlinkSocketOpener opener) : monitor(owner, std::move(opener)) {}
    impl::NetIfMonitorUnix monitor;
};

NetIfMonitor::NetIfMonitor(NetlinkSocketOpener opener)
    : impl_(std::make_shared<NetIfMonitorImpl>(*this, std::move(opener)))
{
}

NetIfMonitor::~NetIfMonitor()
{
    stop();
}

void NetIfMonitor::setObserver(std::weak_ptr<IfNetIfNotifications> observer)
{
    observer_ = std::move(observer);
}

void NetIfMonitor::start()
{
    if (running_)
        return;
    try {
        if (!impl_->monitor.openSocket())
            return;
        impl_->monitor.start();
        running_ = true;
    } catch (const std::runtime_error&) {
        impl_->monitor.closeSocket();
    }
}

void NetIfMonitor::stop()
{
    if (!running_)
        return;
    try {
        impl_->monitor.stop();
        impl_->monitor.closeSocket();
        running_ = false;
    } catch (const std::runtime_error&) {
        // Called from the monitor's own thread: it still runs and keeps its socket.
    }
}

void NetIfMonitor::notify(uint32_t interfaceIndex, NetIfEvent event)
{
    if (const std::shared_ptr<IfNetIfNotifications> observer = observer_.lock())
        observer->onNetIfEvent(interfaceIndex, event);
}

} // namespace uni
