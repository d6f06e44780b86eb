#include "qorinet_api/common/src/listener_rest.h"

#include "qorinet_api/common/src/fault_report.h"

#include <fmt/format.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

namespace qorinet_api {

ListenerRest::ListenerRest(const uni::log::ChannelLogger& channel, std::string role)
    : channel_(channel)
    , role_(std::move(role))
{
}

int ListenerRest::accept(uni::TCPSocket& socket, const uni::TCPSocket& listener)
{
    if (socket.accept(listener) == uni::kUniOk)
        return 0;
    return socket.openError() != 0 ? socket.openError() : EIO;
}

bool ListenerRest::isShortage(int error)
{
    return error == EMFILE || error == ENFILE || error == ENOBUFS || error == ENOMEM;
}

bool ListenerRest::restAfter(int error, uni::SocketSet& set, const std::shared_ptr<uni::TCPSocket>& listener,
                             uint64_t nowUs)
{
    if (!isShortage(error))
        return false;
    tell(error, "connections are accepted again after a pause");
    set.remove(listener.get());
    const uint64_t until = nowUs + uint64_t {kPauseMs} * 1000;
    const auto known = std::find_if(resting_.begin(), resting_.end(),
                                    [&listener](const Resting& entry) { return entry.listener.lock() == listener; });
    if (known != resting_.end())
        known->untilUs = until;
    else
        resting_.push_back({listener, until});
    return true;
}

void ListenerRest::tell(int error, std::string_view outcome)
{
    if (told_)
        return;
    told_ = true;
    channel_.log(uni::log::UniLogSeverityLevel::ERROR, "cannot accept a {} connection: {}; {}", role_,
                 std::generic_category().message(error), outcome);
}

void ListenerRest::resume(uni::SocketSet& set, uint64_t nowUs)
{
    std::erase_if(resting_, [&set, nowUs](const Resting& entry) {
        if (nowUs < entry.untilUs)
            return false;
        const std::shared_ptr<uni::TCPSocket> listener = entry.listener.lock();
        if (listener && listener->getDescriptor() != -1 && !set.contains(listener.get()))
            set.add(listener.get());
        return true;
    });
}

bool ListenerRest::watchAccepted(uni::SocketSet& set, uni::Socket& accepted) const
{
    if (set.add(&accepted) == uni::kUniOk)
        return true;
    channel_.log(uni::log::UniLogSeverityLevel::ERROR, "cannot wait on a {} connection from {}; it is closed", role_,
                 accepted.getPeerAddress());
    accepted.close();
    return false;
}

bool ListenerRest::watchListener(uni::SocketSet& set, uni::Socket& listener) const
{
    if (set.add(&listener) == uni::kUniOk)
        return true;
    reportFault(channel_, fmt::format("cannot wait on {}:{} (TCP, {}) for connections", listener.getLocalAddress(),
                                      listener.getLocalPort(), role_));
    return false;
}

} // namespace qorinet_api
