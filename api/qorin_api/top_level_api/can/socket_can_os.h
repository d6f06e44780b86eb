#pragma once

#include <sys/epoll.h>
#include <sys/socket.h>
#include <sys/types.h>

#include <cstdint>
#include <memory>

namespace can {

// What the SocketCAN access asks of the kernel. Failures answer -1 with errno set, as the
// calls of the same names do; tests run the access on a fake of their own.
class IfSocketCanOs {
public:
    virtual ~IfSocketCanOs() = default;
    virtual int socket(int domain, int type, int protocol) = 0;
    virtual int setsockopt(int fd, int level, int name, const void* value, socklen_t size) = 0;
    // SIOCGIFINDEX on the socket: the index of the named interface.
    virtual int interfaceIndex(int fd, const char* name) = 0;
    virtual int bind(int fd, const sockaddr* address, socklen_t size) = 0;
    virtual ssize_t recvmsg(int fd, msghdr* message, int flags) = 0;
    virtual ssize_t write(int fd, const void* data, size_t size) = 0;
    virtual int close(int fd) = 0;
    virtual int epollCreate() = 0;
    virtual int epollControl(int epoll, int operation, int fd, epoll_event* event) = 0;
    virtual int epollWait(int epoll, epoll_event* events, int maxEvents, int timeoutMs) = 0;
    // A non-blocking event counter starting at 0; signal adds 1, clear reads it back to 0.
    virtual int eventCreate() = 0;
    virtual int eventSignal(int fd) = 0;
    virtual int eventClear(int fd) = 0;
    // The steady clock in nanoseconds.
    virtual int64_t steadyNanoseconds() = 0;
};

// The kernel itself.
class KernelSocketCanOs : public IfSocketCanOs {
public:
    int socket(int domain, int type, int protocol) override;
    int setsockopt(int fd, int level, int name, const void* value, socklen_t size) override;
    int interfaceIndex(int fd, const char* name) override;
    int bind(int fd, const sockaddr* address, socklen_t size) override;
    ssize_t recvmsg(int fd, msghdr* message, int flags) override;
    ssize_t write(int fd, const void* data, size_t size) override;
    int close(int fd) override;
    int epollCreate() override;
    int epollControl(int epoll, int operation, int fd, epoll_event* event) override;
    int epollWait(int epoll, epoll_event* events, int maxEvents, int timeoutMs) override;
    int eventCreate() override;
    int eventSignal(int fd) override;
    int eventClear(int fd) override;
    int64_t steadyNanoseconds() override;
};

} // namespace can
