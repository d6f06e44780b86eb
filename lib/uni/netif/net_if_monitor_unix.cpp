#include "uni/netif/net_if_monitor_unix.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace uni::impl {

namespace {

constexpr size_t kReceiveSize = 4096;
constexpr int kPollMs = 1000;

} // namespace

NetIfMonitorUnix::NetIfMonitorUnix(NetIfMonitor& owner, NetlinkSocketOpener opener)
    : Thread("netif_monitor", true), owner_(&owner), opener_(std::move(opener)), buffer_(kReceiveSize)
{
}

NetIfMonitorUnix::~NetIfMonitorUnix()
{
    stop();
    closeSocket();
}

bool NetIfMonitorUnix::openSocket()
{
    if (socket_ >= 0)
        return true;
    socket_ = opener_ ? opener_() : -1;
    if (socket_ < 0)
        return false;
    // Without it a stop still takes effect after the current wait.
    wake_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    // A monitor may be started again after a stop.
    quit_ = false;
    return true;
}

void NetIfMonitorUnix::closeSocket()
{
    if (socket_ >= 0)
        ::close(socket_);
    if (wake_ >= 0)
        ::close(wake_);
    socket_ = -1;
    wake_ = -1;
}

void NetIfMonitorUnix::onStopRequest()
{
    quit_ = true;
    if (wake_ >= 0) {
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = ::write(wake_, &one, sizeof one);
    }
}

void NetIfMonitorUnix::pause() const
{
    pollfd wake{wake_, POLLIN, 0};
    ::poll(&wake, wake_ >= 0 ? 1 : 0, kPollMs);
}

void NetIfMonitorUnix::run()
{
    while (!quit_) {
        pollfd fds[2] = {{socket_, POLLIN, 0}, {wake_, POLLIN, 0}};
        if (::poll(fds, wake_ >= 0 ? 2 : 1, kPollMs) <= 0 || fds[0].revents == 0)
            continue;
        if ((fds[0].revents & (POLLIN | POLLERR)) == 0) {
            // Hung up or no longer valid: nothing will come, but do not spin until the stop.
            pause();
            continue;
        }
        // An error reported here (ENOBUFS after an overrun) is cleared by the receive.
        const ssize_t received = ::recv(socket_, buffer_.data(), buffer_.size(), MSG_DONTWAIT);
        if (received >= 16) {
            walkAddressMessages(buffer_.data(), static_cast<size_t>(received),
                                [this](uint32_t index, NetIfEvent event) { owner_->notify(index, event); });
        } else if (received < 0 && errno != EAGAIN && errno != EINTR && errno != ENOBUFS) {
            pause();
        }
    }
}

} // namespace uni::impl
