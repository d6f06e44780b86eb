/*
 * Carries TCP connections and listeners over the Linux socket calls. open creates the descriptor
 * and, by the role bits in flags_, either binds and listens or just sets the time-outs; connect
 * and connectStart set the connection role and go through open, while accept fills the object from
 * a listener's queue. Transfers check their arguments, take the transfer lock and run single reads
 * or writes whose errno becomes a result code. A connection begun by connectStart stays in
 * non-blocking mode until it is found made.
 */
#include "uni/net/tcp_socket.h"

#include "uni/process_time.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>

namespace uni {
namespace {

// Counted from the last progress: with a receive time-out of 200 ms, a silent peer is given up
// after about 11 x (200 + 10) = 2310 ms.
constexpr int kStallRetries = 10;
constexpr uint32_t kStallPauseMs = 10;
// On every connection, however it was made (open, accept, takeOver): a vanished peer must
// give an error, not a SIGPIPE that ends the process.
constexpr int kSendFlags = MSG_NOSIGNAL;

void setIntOption(int descriptor, int level, int option, int value)
{
    ::setsockopt(descriptor, level, option, &value, sizeof value);
}

// A read's count, or the result its error stands for.
UniResult readResult(ssize_t got)
{
    if (got >= 0)
        return static_cast<UniResult>(got);
    if (errno == EINTR)
        return kUniInterrupted;
    if (errno == EAGAIN || errno == EWOULDBLOCK)
        return kUniTimeout;
    return kUniSystemError;
}

} // namespace

TCPSocket::TCPSocket(uint32_t flags, int family)
    : Socket(flags, family)
{
}

UniResult TCPSocket::open()
{
    close();
    openError_ = 0;
    descriptor_ = ::socket(domain(), SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (descriptor_ == -1)
        return failOpen(errno);
    // Small sends leave at once instead of waiting for earlier data to be acknowledged; on Linux
    // an accepted connection inherits this from its listener.
    setIntOption(descriptor_, IPPROTO_TCP, TCP_NODELAY, 1);

    if ((flags_ & SocketFlag::RoleMask) == SocketFlag::Listener) {
        if (flags_ & SocketFlag::ReuseAddress)
            setIntOption(descriptor_, SOL_SOCKET, SO_REUSEADDR, 1);
        // On a listener this bounds the wait in accept.
        applyTimeout(SO_RCVTIMEO, receiveTimeoutMs_);
        if (::bind(descriptor_, reinterpret_cast<const sockaddr*>(&local_), sizeof local_) != 0
            || ::listen(descriptor_, listenQueue_) != 0)
            return failOpen(errno);
    } else {
        // Set before the connect because on Linux the send time-out also bounds a blocking
        // connect, which then fails with EINPROGRESS.
        applyTimeout(SO_SNDTIMEO, sendTimeoutMs_);
        applyTimeout(SO_RCVTIMEO, receiveTimeoutMs_);
    }
    return kUniOk;
}

UniResult TCPSocket::connect()
{
    // Only the role bits change. A listener role left in place would make open bind and listen
    // instead.
    flags_ = (flags_ & ~SocketFlag::RoleMask) | SocketFlag::Connected;
    const UniResult opened = open();
    if (opened != kUniOk)
        return opened;
    if (::connect(descriptor_, reinterpret_cast<const sockaddr*>(&peer_), sizeof peer_) != 0)
        return failOpen(errno);
    readLocalAddress(descriptor_);
    return kUniOk;
}

UniResult TCPSocket::connectStart()
{
    flags_ = (flags_ & ~SocketFlag::RoleMask) | SocketFlag::Connected;
    const UniResult opened = open();
    if (opened != kUniOk)
        return opened;
    const int modes = ::fcntl(descriptor_, F_GETFL);
    if (modes == -1 || ::fcntl(descriptor_, F_SETFL, modes | O_NONBLOCK) == -1)
        return failOpen(errno);
    if (::connect(descriptor_, reinterpret_cast<const sockaddr*>(&peer_), sizeof peer_) == 0)
        return connectMade();
    return errno == EINPROGRESS ? kUniTimeout : failOpen(errno);
}

UniResult TCPSocket::connectFinished()
{
    if (descriptor_ == -1)
        return kUniNotOpen;
    // Writable means only that the attempt has ended, well or badly; SO_ERROR then tells which.
    pollfd entry {descriptor_, POLLOUT, 0};
    const int ready = ::poll(&entry, 1, 0);
    if (ready == 0 || (ready < 0 && errno == EINTR))
        return kUniTimeout;
    int error = 0;
    socklen_t length = sizeof error;
    // error is still 0 if poll or getsockopt itself failed, so their errno takes its place and the
    // attempt counts as failed.
    if (ready < 0 || ::getsockopt(descriptor_, SOL_SOCKET, SO_ERROR, &error, &length) != 0)
        error = errno;
    return error != 0 ? failOpen(error) : connectMade();
}

void TCPSocket::awaitConnect(int32_t milliseconds, int wakeDescriptor) const
{
    if (descriptor_ == -1)
        return;
    pollfd entries[2] = {{descriptor_, POLLOUT, 0}, {wakeDescriptor, POLLIN, 0}};
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(milliseconds, 0));
    for (;;) {
        // Worked out anew after each signal, so that interruptions do not lengthen the wait, and
        // rounded up, so that a last 0.4 ms is waited as 1 ms rather than cut to 0.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (::poll(entries, 2, static_cast<int>(std::max<int64_t>(left.count(), 0))) >= 0 || errno != EINTR)
            return;
    }
}

UniResult TCPSocket::connectMade()
{
    const int modes = ::fcntl(descriptor_, F_GETFL);
    // While the descriptor is non-blocking, the send and receive time-outs set in open have no
    // effect: a transfer that cannot proceed returns at once.
    if (modes == -1 || ::fcntl(descriptor_, F_SETFL, modes & ~O_NONBLOCK) == -1)
        return failOpen(errno);
    readLocalAddress(descriptor_);
    return kUniOk;
}

UniResult TCPSocket::accept(const TCPSocket& listener)
{
    close();
    openError_ = 0;
    socklen_t length = sizeof peer_;
    descriptor_ = ::accept4(listener.descriptor_, reinterpret_cast<sockaddr*>(&peer_), &length, SOCK_CLOEXEC);
    if (descriptor_ == -1)
        return failOpen(errno);
    readLocalAddress(listener.descriptor_);
    // Assigned whole, so options such as CheckWritable given to this object earlier end with the
    // accept.
    flags_ = SocketFlag::Connected;
    applyTimeout(SO_SNDTIMEO, sendTimeoutMs_);
    applyTimeout(SO_RCVTIMEO, receiveTimeoutMs_);
    return kUniOk;
}

UniResult TCPSocket::readOnce(char* buffer, size_t size, int flags)
{
    return readResult(::recv(descriptor_, buffer, size, flags));
}

UniResult TCPSocket::receive(void* buffer, size_t size, bool partial)
{
    if (const UniResult refused = checkTransfer(buffer, size); refused != kUniOk)
        return refused;
    const auto lock = lockTransfer();
    char* const bytes = static_cast<char*>(buffer);
    if (partial)
        return readOnce(bytes, size, 0);

    size_t total = 0;
    int retries = kStallRetries;
    while (total < size) {
        const UniResult got = readOnce(bytes + total, size - total, 0);
        if (got == kUniTimeout) {
            sleepMs(kStallPauseMs);
            if (retries == 0)
                return kUniTimeout;
            --retries;
            continue;
        }
        // A close, an interruption or an error ends the call at once, and the bytes already placed
        // in the buffer are not counted in the result.
        if (got <= 0)
            return got;
        total += static_cast<size_t>(got);
        // Progress restores the full allowance, so a slow peer is not given up while bytes keep
        // coming.
        retries = kStallRetries;
    }
    return static_cast<UniResult>(total);
}

UniResult TCPSocket::receiveAvailable(void* buffer, size_t size)
{
    if (const UniResult refused = checkTransfer(buffer, size); refused != kUniOk)
        return refused;
    const auto lock = lockTransfer();
    return readOnce(static_cast<char*>(buffer), size, MSG_DONTWAIT);
}

UniResult TCPSocket::receiveSpread(void* first, size_t firstSize, void* second, size_t secondSize)
{
    // An empty half goes to the base class; below, both halves are filled by a single kernel read,
    // first before second, which may stop short in either.
    if (firstSize == 0 || secondSize == 0)
        return Socket::receiveSpread(first, firstSize, second, secondSize);
    if (const UniResult refused = checkTransfer(first, firstSize); refused != kUniOk)
        return refused;
    if (const UniResult refused = checkTransfer(second, secondSize); refused != kUniOk)
        return refused;
    // Each half passed on its own, but the joint count must fit too: with a secondSize of 648 the
    // largest firstSize is 2147482999.
    if (firstSize > INT_MAX - secondSize)
        return kUniInvalidArgument;
    const auto lock = lockTransfer();
    iovec parts[2] = {{first, firstSize}, {second, secondSize}};
    msghdr message {};
    message.msg_iov = parts;
    message.msg_iovlen = 2;
    return readResult(::recvmsg(descriptor_, &message, 0));
}

UniResult TCPSocket::receiveFrom(void* buffer, size_t size, std::string&, int&, bool partial)
{
    return receive(buffer, size, partial);
}

UniResult TCPSocket::writeOnce(const iovec* parts, int count)
{
    // Polls without waiting. A full send buffer gives kUniInterrupted here, not the kUniTimeout of
    // an expired send below.
    if ((flags_ & SocketFlag::CheckWritable) && waitWritable(0, 0) == 0)
        return timedOut_ ? kUniInterrupted : kUniSocketFailed;
    msghdr message {};
    message.msg_iov = const_cast<iovec*>(parts);
    message.msg_iovlen = static_cast<size_t>(count);
    const ssize_t sent = ::sendmsg(descriptor_, &message, sendWithoutWaiting_ ? kSendFlags | MSG_DONTWAIT : kSendFlags);
    if (sent > 0)
        return static_cast<UniResult>(sent);
    if (sent == 0)
        return 0;
    return (errno == EAGAIN || errno == EWOULDBLOCK) ? kUniTimeout : kUniSystemError;
}

UniResult TCPSocket::send(const void* data, size_t size)
{
    return sendSpread(data, size, nullptr, 0);
}

UniResult TCPSocket::sendSpread(const void* first, size_t firstSize, const void* second, size_t secondSize)
{
    if (const UniResult refused = checkTransfer(first, firstSize); refused != kUniOk)
        return refused;
    if (secondSize > 0) {
        if (const UniResult refused = checkTransfer(second, secondSize); refused != kUniOk)
            return refused;
        if (firstSize > INT_MAX - secondSize)
            return kUniInvalidArgument;
    }
    const auto lock = lockTransfer();
    const auto* const head = static_cast<const char*>(first);
    const auto* const tail = static_cast<const char*>(second);
    const size_t size = firstSize + secondSize;
    size_t total = 0;
    while (total < size) {
        // Rebuilt from total after each short write. With 4 + 6 bytes, a write of 3 leaves 1 + 6;
        // another of 5 makes total 8, so the head is left out and the tail starts at 8 - 4 = 4
        // with 2 bytes to go.
        iovec parts[2];
        int count = 0;
        if (total < firstSize)
            parts[count++] = {const_cast<char*>(head + total), firstSize - total};
        if (secondSize > 0) {
            const size_t taken = total > firstSize ? total - firstSize : 0;
            parts[count++] = {const_cast<char*>(tail + taken), secondSize - taken};
        }
        const UniResult sent = writeOnce(parts, count);
        // An error after some progress is hidden behind the count; the caller sees only a result
        // smaller than size.
        if (sent <= 0)
            return total > 0 ? static_cast<UniResult>(total) : sent;
        total += static_cast<size_t>(sent);
    }
    return static_cast<UniResult>(total);
}

int TCPSocket::waitWritable(long seconds, long microseconds)
{
    if (descriptor_ == -1)
        return 0;
    pollfd entry {descriptor_, POLLOUT, 0};
    // Round up so that a short non-zero wait is not turned into a mere poll.
    const long long timeoutMs = seconds * 1000LL + (microseconds + 999) / 1000;
    // A negative time-out would make poll wait without limit, so it is raised to 0.
    const int ready = ::poll(&entry, 1, static_cast<int>(std::clamp(timeoutMs, 0LL, static_cast<long long>(INT_MAX))));
    if (ready > 0 && (entry.revents & POLLNVAL) == 0) {
        timedOut_ = false;
        return 1;
    }
    if (ready == 0)
        timedOut_ = true;
    return 0;
}

} // namespace uni
