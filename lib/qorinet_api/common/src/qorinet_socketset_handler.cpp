/*
 * Keeps one listening TCP socket per address, in a map from socket to netmask, and beside it the
 * open state per address text. A new address passes through the factory, a retry loop and the
 * caller's wait set before add() stores it. On removal the map is rebuilt from the addresses that
 * stay, and the wait set is refilled from it. The maps share ownership of the sockets, while the
 * wait set is handed plain pointers, so a socket must leave the wait set before the map lets go of
 * it.
 */
#include "qorinet_api/common/src/qorinet_socketset_handler.h"

#include "qorinet_api/common/src/fault_report.h"

#include "uni/channel_logger.h"
#include "uni/process_time.h"

#include <algorithm>

namespace qorinet_api {

namespace {

UNI_CHANNEL_LOGGER(qnsocketset)

template <class... Args>
void logDebug(fmt::format_string<Args...> format, Args&&... args)
{
    unilogger_qnsocketset().log(uni::log::UniLogSeverityLevel::DEBUG, format, std::forward<Args>(args)...);
}

// State of a socket without a descriptor, and the starting value of the retry loop before its
// first attempt.
constexpr int kNotOpened = -1;
// Result for the set as a whole, kept apart from the results of single sockets in states_.
constexpr int kNoneOpened = -9;

} // namespace

// Delegates with IPv4 sockets and a real sleep; with the other constructor both can be replaced,
// so the retry loop can run without waiting.
QORINetSocketSetHandler::QORINetSocketSetHandler()
    : QORINetSocketSetHandler([](uint32_t flags) { return std::make_shared<uni::TCPSocket>(flags, uni::kFamilyIpv4); },
                              &uni::sleepMs)
{
}

QORINetSocketSetHandler::QORINetSocketSetHandler(SocketFactory factory, Sleeper sleep)
    : factory_(std::move(factory)), sleep_(std::move(sleep))
{
}

void QORINetSocketSetHandler::clear()
{
    sockets_.clear();
    states_.clear();
}

// Adding a held socket again leaves its first netmask in place, since emplace does not overwrite,
// but refreshes its state.
void QORINetSocketSetHandler::add(const std::shared_ptr<uni::TCPSocket>& socket, uint32_t netmask)
{
    if (!socket)
        return;
    sockets_.emplace(socket, netmask);
    states_[socket->getLocalAddress()] = socket->getDescriptor() == -1 ? kNotOpened : 0;
}

int QORINetSocketSetHandler::openSockets()
{
    // Example: of two closed sockets one fails with -1 and the other opens. The result goes from
    // -9 to 0, and states_ holds -1 and 0.
    int result = sockets_.empty() ? 0 : kNoneOpened;
    states_.clear();
    for (const auto& [socket, netmask] : sockets_) {
        // A socket that already has a descriptor is not opened a second time and counts as state
        // 0.
        const int state = socket->getDescriptor() != -1 ? 0 : socket->open();
        states_[socket->getLocalAddress()] = state;
        if (state == 0)
            result = 0;
    }
    return result;
}

bool QORINetSocketSetHandler::holdsAddress(const std::string& address) const
{
    for (const auto& [socket, netmask] : sockets_) {
        if (socket->getLocalAddress() == address)
            return true;
    }
    return false;
}

uni::IpAddressPairVec QORINetSocketSetHandler::handleNewAddresses(const SocketHandlerParams& params,
                                                                  const uni::IpAddressPairVec& addresses,
                                                                  uni::SocketSet& waitSet)
{
    logDebug("handleNewAddresses");
    for (const uni::IpAddressPair& address : addresses) {
        // Tested inside the loop, so an address listed twice gets one socket once its first entry
        // has been stored.
        if (holdsAddress(address.getAddress()))
            continue;
        std::shared_ptr<uni::TCPSocket> socket = factory_(params.socketFlags);
        socket->setLocalAddress(address.getAddress(), static_cast<uint16_t>(params.port));
        logDebug("creating Socket ({}, {}, {})", address.getAddress(), address.getNetmaskText(), params.port);

        int opened = kNotOpened;
        // Blocks the calling thread. The pause follows each failed attempt, so an address that
        // stays closed takes 20 x 1000 ms = 20 s of pauses before the next one has its turn.
        for (int attempt = 0; attempt < kOpenAttempts; ++attempt) {
            opened = socket->open();
            if (opened == 0)
                break;
            sleep_(kRetryPauseMs);
        }
        if (opened != 0) {
            logDebug("    {} could not open - ignored {}", address.getAddress(), opened);
            reportListenFailure(unilogger_qnsocketset(), *socket, params.role);
            continue;
        }
        // An address that fails here or above is not stored, so the next call that lists it starts
        // over with a new socket.
        if (waitSet.add(socket.get()) != 0) {
            logDebug("    {} could not add to active set - ignored", address.getAddress());
            continue;
        }
        add(socket, address.getNetmask());
    }
    return heldAddresses();
}

std::vector<std::shared_ptr<uni::TCPSocket>> QORINetSocketSetHandler::heldSockets() const
{
    std::vector<std::shared_ptr<uni::TCPSocket>> sockets;
    sockets.reserve(sockets_.size());
    for (const auto& entry : sockets_)
        sockets.push_back(entry.first);
    return sockets;
}

// The list names the addresses that stay; an empty one drops every socket.
uni::IpAddressPairVec QORINetSocketSetHandler::handleRemoveAddresses(const uni::IpAddressPairVec& addresses,
                                                                     uni::SocketSet& waitSet)
{
    logDebug("handleRemoveAddresses");
    std::map<std::shared_ptr<uni::TCPSocket>, uint32_t> kept;
    std::map<std::string, int> states;
    for (const auto& [socket, netmask] : sockets_) {
        for (const uni::IpAddressPair& address : addresses) {
            if (socket->getLocalAddress() != address.getAddress())
                continue;
            logDebug("socket added to active set = {}", address.getAddress());
            kept.emplace(socket, netmask);
            states[socket->getLocalAddress()] = socket->getDescriptor() == -1 ? kNotOpened : 0;
        }
    }
    // The wait set must not point at a socket released below.
    waitSet.clear();
    // Sockets not in kept lose this object's ownership here; one still shared through
    // heldSockets() lives on with its other owner.
    sockets_ = std::move(kept);
    states_ = std::move(states);
    addSocketsTo(waitSet);
    return heldAddresses();
}

bool QORINetSocketSetHandler::anyOpen() const
{
    // Asks the descriptors, not states_, which still shows the result of an earlier open.
    return std::any_of(sockets_.begin(), sockets_.end(),
                       [](const auto& entry) { return entry.first->getDescriptor() != -1; });
}

// Turns a plain pointer into shared ownership by comparing identities; the argument is not
// dereferenced, and null finds nothing because add() stores no null socket.
std::shared_ptr<uni::TCPSocket> QORINetSocketSetHandler::heldSocket(const uni::Socket* socket) const
{
    for (const auto& [held, netmask] : sockets_) {
        if (held.get() == socket)
            return held;
    }
    return nullptr;
}

void QORINetSocketSetHandler::addSocketsTo(uni::SocketSet& waitSet) const
{
    for (const auto& [socket, netmask] : sockets_)
        waitSet.add(socket.get());
}

// The order follows the sockets' pointers in the map, not the list the addresses came from, so
// compare such results without regard to order.
uni::IpAddressPairVec QORINetSocketSetHandler::heldAddresses() const
{
    uni::IpAddressPairVec pairs;
    for (const auto& [socket, netmask] : sockets_)
        pairs.emplace_back(socket->getLocalAddress(), netmask);
    return pairs;
}

} // namespace qorinet_api
