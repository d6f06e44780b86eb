#include "uni/net/socket_set.h"

#include "uni/process_time.h"

#include <algorithm>
#include <cerrno>

namespace uni {
namespace {

bool selectable(const Socket* socket)
{
    return socket != nullptr && socket->getDescriptor() >= 0 && socket->getDescriptor() < FD_SETSIZE;
}

void sleepTimeout(const timeval& timeout)
{
    sleepFor({static_cast<int32_t>(timeout.tv_sec), static_cast<int32_t>(timeout.tv_usec * 1000)});
}

} // namespace

SocketSet::SocketSet()
    : SocketSet(sleepTimeout)
{
}

SocketSet::SocketSet(IdleWait idleWait)
    : idleWait_(std::move(idleWait))
{
    clear();
}

void SocketSet::clear()
{
    FD_ZERO(&memberSet_);
    FD_ZERO(&readySet_);
    descriptorLimit_ = -1;
    members_.clear();
    cursor_ = 0;
}

UniResult SocketSet::add(Socket* socket)
{
    if (!selectable(socket))
        return kUniInvalidArgument;
    const int descriptor = socket->getDescriptor();
    FD_SET(descriptor, &memberSet_);
    const bool atEnd = !hasPending();
    members_.push_back(socket);
    if (atEnd)
        cursor_ = members_.size();
    if (descriptorLimit_ == -1 || descriptorLimit_ <= descriptor)
        descriptorLimit_ = descriptor + 1;
    return kUniOk;
}

UniResult SocketSet::remove(Socket* socket)
{
    if (!selectable(socket))
        return kUniOk;
    const int descriptor = socket->getDescriptor();
    FD_CLR(descriptor, &memberSet_);
    FD_CLR(descriptor, &readySet_);
    if (hasPending() && members_[cursor_] == socket) {
        // Only this entry: the hand-out goes on with the one after it.
        members_.erase(members_.begin() + static_cast<std::ptrdiff_t>(cursor_));
    } else {
        const auto before = std::count(members_.begin(), members_.begin() + static_cast<std::ptrdiff_t>(cursor_),
                                       socket);
        std::erase(members_, socket);
        cursor_ -= static_cast<size_t>(before);
    }
    if (descriptor + 1 == descriptorLimit_) {
        descriptorLimit_ = -1;
        for (const Socket* member : members_) {
            if (member->getDescriptor() >= 0)
                descriptorLimit_ = std::max(descriptorLimit_, member->getDescriptor() + 1);
        }
    }
    return kUniOk;
}

bool SocketSet::contains(const Socket* socket) const
{
    return selectable(socket) && !members_.empty() && FD_ISSET(socket->getDescriptor(), &memberSet_);
}

bool SocketSet::isReady(const Socket* socket) const
{
    return selectable(socket) && !members_.empty() && FD_ISSET(socket->getDescriptor(), &readySet_);
}

void SocketSet::moveToBack(Socket* socket)
{
    if (members_.size() < 2)
        return;
    const auto entry = std::find(members_.begin(), members_.end(), socket);
    if (entry == members_.end())
        return;
    std::rotate(entry, entry + 1, members_.end());
    cursor_ = members_.size();
}

UniResult SocketSet::wait(const timeval* timeout)
{
    cursor_ = members_.size();
    if (members_.empty()) {
        idleWait_(timeout != nullptr ? *timeout : timeval {0, 1});
        return kUniTimeout;
    }
    // A copy: select shortens it on Linux, and after EINTR the rest is what is left to wait.
    timeval left {};
    timeval* limit = nullptr;
    if (timeout != nullptr) {
        left = *timeout;
        limit = &left;
    }
    for (;;) {
        readySet_ = memberSet_;
        const int ready = ::select(descriptorLimit_, &readySet_, nullptr, nullptr, limit);
        if (ready > 0) {
            cursor_ = 0;
            return kUniOk;
        }
        if (ready == 0)
            return kUniTimeout;
        const int error = errno;
        if (error == EINTR)
            continue;
        FD_ZERO(&readySet_);
        return error == EBADF ? kUniNotOpen : kUniSystemError;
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
        Socket* const member = members_[cursor_++];
        if (isReady(member))
            return member;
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
