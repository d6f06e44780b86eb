#include "uni/net/socket_set.h"

#include "uni/process_time.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <ctime>

namespace uni {
namespace {

// What select's read set reports: data or a connection waiting, the peer's end, an error.
constexpr short kReadable = POLLIN | POLLHUP | POLLERR;

bool isOpen(const Socket* socket)
{
    return socket != nullptr && socket->getDescriptor() >= 0;
}

void sleepTimeout(const timeval& timeout)
{
    sleepFor({static_cast<int32_t>(timeout.tv_sec), static_cast<int32_t>(timeout.tv_usec * 1000)});
}

bool isReadyEntry(const pollfd& entry)
{
    return entry.fd >= 0 && (entry.revents & kReadable) != 0;
}

timespec timespecOf(std::chrono::steady_clock::duration left)
{
    const auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
    if (nanoseconds <= 0)
        return {0, 0};
    return {static_cast<time_t>(nanoseconds / 1'000'000'000), static_cast<long>(nanoseconds % 1'000'000'000)};
}

} // namespace

SocketSet::SocketSet()
    : SocketSet(sleepTimeout)
{
}

SocketSet::SocketSet(IdleWait idleWait)
    : idleWait_(std::move(idleWait))
{
}

void SocketSet::clear()
{
    members_.clear();
    watched_.clear();
    cursor_ = 0;
}

UniResult SocketSet::add(Socket* socket)
{
    if (!isOpen(socket))
        return kUniInvalidArgument;
    // Room first, so that a failed allocation leaves the set as it was; the poll entries keep
    // room for the wake descriptor's as well.
    members_.reserve(members_.size() + 1);
    watched_.reserve(watched_.size() + 2);
    const bool atEnd = !hasPending();
    members_.push_back(socket);
    watched_.push_back({socket->getDescriptor(), POLLIN, 0});
    if (atEnd)
        cursor_ = members_.size();
    return kUniOk;
}

UniResult SocketSet::remove(Socket* socket)
{
    if (!isOpen(socket))
        return kUniOk;
    const int descriptor = socket->getDescriptor();
    const auto erase = [this](size_t index) {
        members_.erase(members_.begin() + static_cast<std::ptrdiff_t>(index));
        watched_.erase(watched_.begin() + static_cast<std::ptrdiff_t>(index));
    };
    if (hasPending() && members_[cursor_] == socket) {
        // Only this entry: the hand-out goes on with the one after it. The socket's other
        // entries stay in the list, no longer waited on.
        erase(cursor_);
        for (pollfd& entry : watched_) {
            if (entry.fd == descriptor)
                entry = {-1, 0, 0};
        }
        return kUniOk;
    }
    for (size_t index = members_.size(); index-- > 0;) {
        if (members_[index] != socket)
            continue;
        erase(index);
        if (index < cursor_)
            --cursor_;
    }
    return kUniOk;
}

bool SocketSet::contains(const Socket* socket) const
{
    return isOpen(socket) && std::any_of(watched_.begin(), watched_.end(), [socket](const pollfd& entry) {
               return entry.fd == socket->getDescriptor();
           });
}

bool SocketSet::isReady(const Socket* socket) const
{
    return isOpen(socket) && std::any_of(watched_.begin(), watched_.end(), [socket](const pollfd& entry) {
               return entry.fd == socket->getDescriptor() && isReadyEntry(entry);
           });
}

void SocketSet::moveToBack(Socket* socket)
{
    if (members_.size() < 2)
        return;
    const auto entry = std::find(members_.begin(), members_.end(), socket);
    if (entry == members_.end())
        return;
    const auto index = entry - members_.begin();
    std::rotate(entry, entry + 1, members_.end());
    std::rotate(watched_.begin() + index, watched_.begin() + index + 1, watched_.end());
    cursor_ = members_.size();
}

UniResult SocketSet::wait(const timeval* timeout)
{
    cursor_ = members_.size();
    if (members_.empty() && wake_ == -1) {
        idleWait_(timeout != nullptr ? *timeout : timeval {0, 1});
        return kUniTimeout;
    }
    // The wake descriptor is polled as the last entry, taken off again before anything else
    // reads the entries.
    watched_.push_back({wake_, POLLIN, 0});
    const UniResult polled = pollMembers(timeout);
    const bool woken = (watched_.back().revents & POLLIN) != 0;
    watched_.pop_back();
    if (polled != kUniOk)
        return polled;
    if (std::any_of(watched_.begin(), watched_.end(), [](const pollfd& entry) { return (entry.revents & POLLNVAL) != 0; })) {
        // A member closed behind the set's back fails the pass, as select fails it.
        for (pollfd& entry : watched_)
            entry.revents = 0;
        return kUniNotOpen;
    }
    if (!woken || std::any_of(watched_.begin(), watched_.end(), isReadyEntry)) {
        cursor_ = 0;
        return kUniOk;
    }
    return kUniTimeout;
}

UniResult SocketSet::pollMembers(const timeval* timeout)
{
    // After EINTR the rest of the time-out is what is left to wait.
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = timeout != nullptr
                                           ? Clock::now() + std::chrono::seconds(timeout->tv_sec)
                                                 + std::chrono::microseconds(timeout->tv_usec)
                                           : Clock::time_point::max();
    for (;;) {
        timespec left {};
        if (timeout != nullptr)
            left = timespecOf(deadline - Clock::now());
        const int ready = ::ppoll(watched_.data(), watched_.size(), timeout != nullptr ? &left : nullptr, nullptr);
        if (ready > 0)
            return kUniOk;
        if (ready == 0)
            return kUniTimeout;
        if (errno == EINTR)
            continue;
        for (pollfd& entry : watched_)
            entry.revents = 0;
        return kUniSystemError;
    }
}

UniResult SocketSet::nextReady(Socket** socket, const timeval* timeout)
{
    if (socket == nullptr)
        return kUniNullArgument;
    for (;;) {
        if (!hasPending()) {
            const UniResult waited = wait(timeout);
            if (waited != kUniOk)
                return waited;
        }
        *socket = nextPending();
        if (*socket != nullptr)
            return kUniOk;
    }
}

Socket* SocketSet::nextPending()
{
    while (cursor_ < members_.size()) {
        const size_t index = cursor_++;
        if (isReadyEntry(watched_[index]))
            return members_[index];
    }
    return nullptr;
}

std::string SocketSet::toString() const
{
    std::string text;
    for (const Socket* member : members_)
        text += member->getLocalAddress() + ":" + std::to_string(member->getLocalPort()) + "; ";
    return text;
}

} // namespace uni
