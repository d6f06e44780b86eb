/*
 * Plays both kernel sides that SocketCAN code talks to: the sockets and the netlink link control.
 * A socket can be found by channel only after bind, so deliver, sent and options need that first.
 * deliver queues a Stamp and sends the frame into the pair; recvmsg takes the frame, then the
 * oldest Stamp, and builds the control message from it. One mutex guards the socket table and is
 * released during receives and writes, which may block. FakeCanNetlink installs itself on
 * construction, while FakeSocketCanOs does not.
 */
#pragma once

#include "qorin_api/top_level_api/can/socket_can_link.h"
#include "qorin_api/top_level_api/can/socket_can_os.h"

#include <linux/can.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace qn_testing {

// The kernel of the SocketCAN access on a host without CAN. Each CAN socket is one end of a
// socketpair(AF_UNIX, SOCK_SEQPACKET), whose other end is the bus: a test delivers received
// frames there and reads what was sent. Interface "canN" has the index N + 1. recvmsg adds the
// time control messages the test gave with each frame, in the form the socket asked for
// (SO_TIMESTAMPING, else SO_TIMESTAMP). epoll and eventfd are the kernel's; the steady clock is
// the test's. Any thread may deliver and read.
class FakeSocketCanOs : public can::KernelSocketCanOs {
public:
    struct Stamp {
        timespec software {};
        timespec hardware {};
        bool withoutTime = false; // no control message
        bool echo = false;        // sent by this host (MSG_DONTROUTE)
    };

    // Closes both ends of the sockets the code under test left open. It takes no lock, so no other
    // thread may still use the object.
    ~FakeSocketCanOs() override
    {
        for (const auto& [fd, socket] : sockets_) {
            ::close(socket.bus);
            ::close(fd);
        }
    }

    static Stamp at(int64_t seconds, int64_t microseconds)
    {
        Stamp stamp;
        // at(5, 250) gives 5 s and 250000 ns. Nothing is carried into the seconds, so microseconds
        // must stay below 1000000.
        stamp.software = {seconds, microseconds * 1000};
        return stamp;
    }

    int socket(int, int type, int) override
    {
        std::lock_guard lock(mutex_);
        // The failing call is counted too, so only the n-th call fails; the count starts at 1, and
        // 0 therefore never matches.
        if (++socketCalls_ == failSocketAt) {
            errno = EAFNOSUPPORT;
            return -1;
        }
        int ends[2];
        if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | (type & SOCK_NONBLOCK), 0, ends) != 0)
            return -1;
        // The non-blocking flag decides the role: a socket opened with SOCK_NONBLOCK counts as a
        // transmit socket, any other as a receive socket. The index stays -1 until bind.
        sockets_[ends[0]] = Socket {ends[1], -1, (type & SOCK_NONBLOCK) != 0, {}, {}};
        return ends[0];
    }
    int setsockopt(int fd, int level, int name, const void* value, socklen_t size) override
    {
        std::lock_guard lock(mutex_);
        auto found = sockets_.find(fd);
        if (found == sockets_.end() || refusedOptions.count(name) != 0) {
            errno = ENOPROTOOPT;
            return -1;
        }
        // Keeps the first int of the value, or -1 when the value is null or shorter than an int.
        // Nothing is set on the real socket.
        int stored = -1;
        if (value != nullptr && size >= sizeof(int))
            std::memcpy(&stored, value, sizeof stored);
        found->second.options[{level, name}] = stored;
        return 0;
    }
    int interfaceIndex(int, const char* name) override
    {
        int channel = -1;
        if (std::sscanf(name, "can%d", &channel) != 1 || missingInterfaces.count(channel) != 0) {
            errno = ENODEV;
            return -1;
        }
        // can0 gives 1, which leaves out 0, the index that means all interfaces to a SocketCAN
        // bind.
        return channel + 1;
    }
    int bind(int fd, const sockaddr* address, socklen_t size) override
    {
        std::lock_guard lock(mutex_);
        auto found = sockets_.find(fd);
        if (found == sockets_.end() || size < sizeof(sockaddr_can) || failBinds) {
            errno = EADDRNOTAVAIL;
            return -1;
        }
        // The pair is already connected, so bind only notes the index, by which socketOf finds the
        // socket.
        found->second.index = reinterpret_cast<const sockaddr_can*>(address)->can_ifindex;
        return 0;
    }
    ssize_t recvmsg(int fd, msghdr* message, int flags) override
    {
        // The caller's control buffer is kept from the kernel, which has no CAN time to put there,
        // and is given back with length 0, so that without a stamp the caller finds no control
        // message.
        void* control = message->msg_control;
        const size_t room = message->msg_controllen;
        message->msg_control = nullptr;
        message->msg_controllen = 0;
        // Runs without the lock: a receive that blocked while holding it would keep deliver from
        // ever sending the frame.
        const ssize_t received = ::recvmsg(fd, message, flags);
        message->msg_control = control;
        message->msg_controllen = 0;
        if (received < 0)
            return received;
        ++receptions;
        std::lock_guard lock(mutex_);
        auto found = sockets_.find(fd);
        if (found == sockets_.end() || found->second.stamps.empty())
            return received;
        const Stamp stamp = found->second.stamps.front();
        found->second.stamps.pop_front();
        if (stamp.echo)
            message->msg_flags |= MSG_DONTROUTE;
        if (!stamp.withoutTime)
            addTime(found->second, stamp, message, control, room);
        return received;
    }
    ssize_t write(int fd, const void* data, size_t size) override
    {
        {
            std::lock_guard lock(mutex_);
            // Only CAN sockets get the scripted error; writes to other descriptors, such as an
            // eventfd, go through.
            if (sockets_.count(fd) != 0 && writeError != 0) {
                errno = writeError;
                return -1;
            }
        }
        return ::write(fd, data, size);
    }
    int close(int fd) override
    {
        {
            std::lock_guard lock(mutex_);
            if (auto found = sockets_.find(fd); found != sockets_.end()) {
                ::close(found->second.bus);
                // Erased before the descriptor is closed, since the kernel may hand the same
                // number to a socket call on another thread at once, and a later erase would drop
                // the new entry.
                sockets_.erase(found);
            }
        }
        return ::close(fd);
    }
    int epollWait(int epoll, epoll_event* events, int maxEvents, int timeoutMs) override
    {
        ++epollWaits;
        return KernelSocketCanOs::epollWait(epoll, events, maxEvents, timeoutMs);
    }
    int64_t steadyNanoseconds() override { return nowNs.load(); }

    // Puts a frame of `size` bytes (16 or 72 are frames, anything else is not) on the bus of the
    // channel's receive socket; false when the channel has none.
    bool deliver(int channel, const canfd_frame& frame, size_t size, const Stamp& stamp)
    {
        std::lock_guard lock(mutex_);
        Socket* socket = socketOf(channel, false);
        if (socket == nullptr)
            return false;
        // Stamp and frame go in under one lock: a receiver that gets the frame at once still waits
        // for the mutex before it looks for the stamp.
        socket->stamps.push_back(stamp);
        // A full buffer answers false instead of blocking with the lock held. The size may not
        // exceed the 72 bytes of canfd_frame, from which send reads.
        return ::send(socket->bus, &frame, size, MSG_DONTWAIT) == static_cast<ssize_t>(size);
    }
    // The next frame the channel's transmit socket sent, empty when none waits.
    std::vector<uint8_t> sent(int channel)
    {
        std::lock_guard lock(mutex_);
        Socket* socket = socketOf(channel, true);
        // Has room for the 72 bytes of a CAN FD frame and is then cut to what arrived.
        std::vector<uint8_t> bytes(128);
        const ssize_t size = socket != nullptr ? ::recv(socket->bus, bytes.data(), bytes.size(), MSG_DONTWAIT) : -1;
        bytes.resize(size > 0 ? static_cast<size_t>(size) : 0);
        return bytes;
    }
    // The options set on the channel's receive (or transmit) socket; -1 for one without a value.
    std::map<std::pair<int, int>, int> options(int channel, bool transmit)
    {
        std::lock_guard lock(mutex_);
        Socket* socket = socketOf(channel, transmit);
        return socket != nullptr ? socket->options : std::map<std::pair<int, int>, int> {};
    }
    size_t openSockets()
    {
        std::lock_guard lock(mutex_);
        return sockets_.size();
    }

    // Set before the calls they change.
    int failSocketAt = 0; // the n-th socket call fails (1 the first)
    std::set<int> refusedOptions;
    // Channel numbers, not indexes: 1 makes can1 unknown.
    std::set<int> missingInterfaces;
    bool failBinds = false;
    // An errno value; each write to a CAN socket fails with it until it is 0 again.
    int writeError = 0;
    std::atomic<int64_t> nowNs {1000000000};
    std::atomic<int> epollWaits {0};
    std::atomic<int> receptions {0};

private:
    struct Socket {
        int bus = -1;
        int index = -1;
        bool transmit = false;
        std::map<std::pair<int, int>, int> options;
        std::deque<Stamp> stamps;
    };

    // Caller holds the lock.
    Socket* socketOf(int channel, bool transmit)
    {
        // The pointer found here holds only while the lock is held, since close erases entries.
        // With several matches the lowest descriptor wins.
        for (auto& [fd, socket] : sockets_) {
            if (socket.index == channel + 1 && socket.transmit == transmit)
                return &socket;
        }
        return nullptr;
    }

    static void addTime(const Socket& socket, const Stamp& stamp, msghdr* message, void* control, size_t room)
    {
        const bool timestamping = socket.options.count({SOL_SOCKET, SO_TIMESTAMPING}) != 0;
        const size_t payload = timestamping ? 3 * sizeof(timespec) : sizeof(timeval);
        // On 64-bit Linux three timespecs are 48 bytes and need 64 with the header, while a
        // timeval needs 32. With less room the length stays 0 and the caller gets no time.
        if (CMSG_SPACE(payload) > room)
            return;
        message->msg_control = control;
        // Set before CMSG_FIRSTHDR, which answers null when the length is too small for a header.
        message->msg_controllen = CMSG_SPACE(payload);
        cmsghdr* header = CMSG_FIRSTHDR(message);
        header->cmsg_level = SOL_SOCKET;
        header->cmsg_len = CMSG_LEN(payload);
        if (timestamping) {
            header->cmsg_type = SCM_TIMESTAMPING;
            const timespec stamps[3] = {stamp.software, {}, stamp.hardware};
            std::memcpy(CMSG_DATA(header), stamps, sizeof stamps);
        } else {
            header->cmsg_type = SCM_TIMESTAMP;
            // 250000 ns become 250 microseconds; the hardware time has no place in this form.
            const timeval plain {stamp.software.tv_sec, stamp.software.tv_nsec / 1000};
            std::memcpy(CMSG_DATA(header), &plain, sizeof plain);
        }
    }

    std::mutex mutex_;
    int socketCalls_ = 0;
    std::map<int, Socket> sockets_;
};

// The kernel side of the link control while it exists; records each request as a line such as
// "start can0" or "mode can1 1/0".
class FakeCanNetlink : public can_socket_utils_proxy::IfCanNetlink {
public:
    FakeCanNetlink() : previous_(can_socket_utils_proxy::setCanNetlink(this)) {}
    ~FakeCanNetlink() override { can_socket_utils_proxy::setCanNetlink(previous_); }
    FakeCanNetlink(const FakeCanNetlink&) = delete;
    FakeCanNetlink& operator=(const FakeCanNetlink&) = delete;

    int start(const std::string& name) override { return record("start " + name); }
    int stop(const std::string& name) override { return record("stop " + name); }
    int setControlMode(const std::string& name, uint32_t mask, uint32_t flags) override
    {
        return record("mode " + name + " " + std::to_string(mask) + "/" + std::to_string(flags));
    }
    int setFdBitTimings(const std::string& name, const can_socket_utils_proxy::SocketCanBitTiming& nominal,
                        const can_socket_utils_proxy::SocketCanBitTiming& data) override
    {
        // Does not go through record, which locks the same non-recursive mutex and would deadlock
        // here.
        std::lock_guard lock(mutex_);
        timings = {nominal, data};
        calls_.push_back("timings " + name);
        return answer;
    }
    int getBitTimingConst(const std::string& name, can_socket_utils_proxy::SocketCanBitTimingConst* out) override
    {
        *out = limits;
        return record("limits " + name);
    }
    int getDataBitTimingConst(const std::string& name, can_socket_utils_proxy::SocketCanBitTimingConst* out) override
    {
        *out = dataLimits;
        return record("data limits " + name);
    }
    int getClock(const std::string& name, can_clock* clock) override
    {
        clock->freq = clockHz;
        return record("clock " + name);
    }

    std::vector<std::string> calls()
    {
        std::lock_guard lock(mutex_);
        return calls_;
    }
    void clear()
    {
        std::lock_guard lock(mutex_);
        calls_.clear();
    }

    int answer = 0;
    can_socket_utils_proxy::SocketCanBitTimingConst limits {};
    can_socket_utils_proxy::SocketCanBitTimingConst dataLimits {};
    uint32_t clockHz = 0;
    std::pair<can_socket_utils_proxy::SocketCanBitTiming, can_socket_utils_proxy::SocketCanBitTiming> timings {};

private:
    int record(std::string call)
    {
        std::lock_guard lock(mutex_);
        calls_.push_back(std::move(call));
        return answer;
    }

    std::mutex mutex_;
    std::vector<std::string> calls_;
    // Declared last, so the mutex and the list exist before the constructor installs the object.
    can_socket_utils_proxy::IfCanNetlink* previous_;
};

} // namespace qn_testing
