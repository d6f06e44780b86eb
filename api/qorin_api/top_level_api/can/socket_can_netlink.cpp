#include "qorin_api/top_level_api/can/socket_can_netlink.h"

#include "qorin_api/top_level_api/can/can_netlink_messages.h"

#include <libsocketcan.h>
#include <linux/netlink.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <span>
#include <vector>

namespace can_socket_utils_proxy {

namespace {

constexpr size_t kAnswerBytes = 16384;
constexpr int kAnswerReads = 8;
constexpr timeval kAnswerWait {1, 0};

std::atomic<uint32_t> nextSequence {1};

class RouteSocket {
public:
    RouteSocket() : fd_(::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_ROUTE)) {}
    ~RouteSocket()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    RouteSocket(const RouteSocket&) = delete;
    RouteSocket& operator=(const RouteSocket&) = delete;

    // The kernel's answer to `request`; a negative errno when it cannot be had. Only messages
    // from the kernel count, and an answer that does not fit is refused, not cut.
    netlink::Answer exchange(const std::vector<uint8_t>& request, uint32_t sequence)
    {
        if (request.empty())
            return refused(EINVAL);
        if (fd_ < 0 || ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &kAnswerWait, sizeof kAnswerWait) != 0)
            return refused(errno);
        sockaddr_nl kernel {};
        kernel.nl_family = AF_NETLINK;
        const ssize_t sent =
            ::sendto(fd_, request.data(), request.size(), 0, reinterpret_cast<const sockaddr*>(&kernel), sizeof kernel);
        if (sent != static_cast<ssize_t>(request.size()))
            return refused(sent < 0 ? errno : EIO);
        std::vector<uint8_t> buffer(kAnswerBytes);
        for (int read = 0; read < kAnswerReads; ++read) {
            sockaddr_nl from {};
            iovec io {buffer.data(), buffer.size()};
            msghdr message {};
            message.msg_name = &from;
            message.msg_namelen = sizeof from;
            message.msg_iov = &io;
            message.msg_iovlen = 1;
            const ssize_t received = ::recvmsg(fd_, &message, 0);
            if (received < 0)
                return refused(errno);
            if ((message.msg_flags & MSG_TRUNC) != 0)
                return refused(EMSGSIZE);
            if (from.nl_pid != 0)
                continue;
            netlink::Answer answer = netlink::readAnswer({buffer.data(), static_cast<size_t>(received)}, sequence);
            if (answer.status)
                return answer;
        }
        return refused(ETIMEDOUT);
    }

private:
    static netlink::Answer refused(int error)
    {
        netlink::Answer answer;
        answer.status = -error;
        return answer;
    }

    int fd_;
};

} // namespace

int KernelCanNetlink::start(const std::string& name)
{
    return ::can_do_start(name.c_str());
}

int KernelCanNetlink::stop(const std::string& name)
{
    return ::can_do_stop(name.c_str());
}

int KernelCanNetlink::setControlMode(const std::string& name, uint32_t mask, uint32_t flags)
{
    can_ctrlmode mode {mask, flags};
    return ::can_set_ctrlmode(name.c_str(), &mode);
}

int KernelCanNetlink::setFdBitTimings(const std::string& name, const SocketCanBitTiming& nominal,
                                      const SocketCanBitTiming& data)
{
    const uint32_t sequence = nextSequence++;
    return *RouteSocket().exchange(netlink::fdBitTimingRequest(name, sequence, nominal, data), sequence).status;
}

int KernelCanNetlink::getBitTimingConst(const std::string& name, SocketCanBitTimingConst* limits)
{
    return limits != nullptr ? ::can_get_bittiming_const(name.c_str(), limits) : -1;
}

int KernelCanNetlink::getDataBitTimingConst(const std::string& name, SocketCanBitTimingConst* limits)
{
    if (limits == nullptr)
        return -1;
    const uint32_t sequence = nextSequence++;
    const netlink::Answer answer = RouteSocket().exchange(netlink::linkQuery(name, sequence), sequence);
    if (*answer.status < 0)
        return *answer.status;
    // A controller without CAN FD reports no data phase.
    if (!answer.dataLimits)
        return -ENODATA;
    *limits = *answer.dataLimits;
    return 0;
}

int KernelCanNetlink::getClock(const std::string& name, can_clock* clock)
{
    return clock != nullptr ? ::can_get_clock(name.c_str(), clock) : -1;
}

IfCanNetlink& kernelCanNetlink()
{
    static KernelCanNetlink kernel;
    return kernel;
}

} // namespace can_socket_utils_proxy
