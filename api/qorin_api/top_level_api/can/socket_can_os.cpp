#include "qorin_api/top_level_api/can/socket_can_os.h"

#include <net/if.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <chrono>
#include <cstring>

namespace can {

int KernelSocketCanOs::socket(int domain, int type, int protocol)
{
    return ::socket(domain, type | SOCK_CLOEXEC, protocol);
}

int KernelSocketCanOs::setsockopt(int fd, int level, int name, const void* value, socklen_t size)
{
    return ::setsockopt(fd, level, name, value, size);
}

int KernelSocketCanOs::interfaceIndex(int fd, const char* name)
{
    ifreq request {};
    std::strncpy(request.ifr_name, name, sizeof request.ifr_name - 1);
    if (::ioctl(fd, SIOCGIFINDEX, &request) != 0)
        return -1;
    return request.ifr_ifindex;
}

int KernelSocketCanOs::bind(int fd, const sockaddr* address, socklen_t size)
{
    return ::bind(fd, address, size);
}

ssize_t KernelSocketCanOs::recvmsg(int fd, msghdr* message, int flags)
{
    return ::recvmsg(fd, message, flags);
}

ssize_t KernelSocketCanOs::write(int fd, const void* data, size_t size)
{
    return ::write(fd, data, size);
}

int KernelSocketCanOs::close(int fd)
{
    return ::close(fd);
}

int KernelSocketCanOs::epollCreate()
{
    return ::epoll_create1(EPOLL_CLOEXEC);
}

int KernelSocketCanOs::epollControl(int epoll, int operation, int fd, epoll_event* event)
{
    return ::epoll_ctl(epoll, operation, fd, event);
}

int KernelSocketCanOs::epollWait(int epoll, epoll_event* events, int maxEvents, int timeoutMs)
{
    return ::epoll_wait(epoll, events, maxEvents, timeoutMs);
}

int KernelSocketCanOs::eventCreate()
{
    return ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
}

int KernelSocketCanOs::eventSignal(int fd)
{
    const uint64_t one = 1;
    return ::write(fd, &one, sizeof one) == sizeof one ? 0 : -1;
}

int KernelSocketCanOs::eventClear(int fd)
{
    uint64_t count = 0;
    return ::read(fd, &count, sizeof count) == sizeof count ? 0 : -1;
}

int64_t KernelSocketCanOs::steadyNanoseconds()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace can
