/*
 * Plays the network between fake sockets of one process. Sockets register under address and port;
 * connect pairs a client with the listener found there, and accept puts the new socket in the
 * listener's place, after which peerOf answers from either end. The tables are used under the lock
 * from guard() and hold bare pointers, so a socket must be forgotten before it is destroyed.
 */
#include "uni/net/fake_socket_list.h"

#include "uni/net/socket_fake.h"
#include "uni/netif/ip_address_pair.h"

#include <algorithm>

namespace uni::net {
namespace {

// The port follows the last colon: "a:b" and 80 give "a:b:80", from which portOfKey gets "80".
std::string keyOf(const std::string& address, int port) { return address + ":" + std::to_string(port); }

// The port part of a key; the address part may itself hold colons (IPv6).
std::string portOfKey(const std::string& key) { return key.substr(key.rfind(':') + 1); }

} // namespace

void FakeSocketList::ensureInstance()
{
    // Makes the check and the creation one step, so two threads cannot both create the instance.
    static std::mutex creation;
    std::lock_guard lock(creation);
    if (!hasInstance())
        CreateInstance();
}

int FakeSocketList::registerSocket(SocketFake* socket, const std::string& address, int port)
{
    const auto lock = guard();
    // The first registration of an address and port stays; a second one gets -1.
    return registrations_.try_emplace(keyOf(address, port), socket).second ? 0 : -1;
}

void FakeSocketList::unregisterSocket(const SocketFake* socket)
{
    const auto lock = guard();
    // Removes one registration and leaves pairs alone, whereas forget removes every trace of the
    // socket.
    const auto entry = std::find_if(registrations_.begin(), registrations_.end(),
                                    [socket](const auto& registration) { return registration.second == socket; });
    if (entry != registrations_.end())
        registrations_.erase(entry);
}

int FakeSocketList::connect(SocketFake* socket, const std::string& peerAddress, int peerPort)
{
    const auto lock = guard();
    const auto listener = registrations_.find(keyOf(peerAddress, peerPort));
    if (listener == registrations_.end())
        return -1;
    // A listener holds one waiting client: another gets -1 until accept has freed the listener.
    return pairs_.insert(Pairs::value_type(socket, listener->second)).second ? 0 : -1;
}

int FakeSocketList::accept(SocketFake* newSocket, SocketFake* listener)
{
    const auto lock = guard();
    // Happens before the search, so with no client waiting the result is still 0 and the new
    // socket is open without a peer.
    newSocket->open();
    const auto pending = pairs_.right.find(listener);
    if (pending == pairs_.right.end())
        return 0;
    // Copied first, because the erase invalidates the iterator.
    SocketFake* const client = pending->second;
    pairs_.right.erase(listener);
    // Fails when the new socket was accepted into before: it then stays unpaired.
    pairs_.insert(Pairs::value_type(client, newSocket));
    return 0;
}

SocketFake* FakeSocketList::peerOf(const SocketFake* socket) const
{
    const auto lock = guard();
    // The cast serves only the lookup, as the keys are non-const pointers.
    SocketFake* const key = const_cast<SocketFake*>(socket);
    // Clients are on the left, listeners and accepted sockets on the right. Until accept, a
    // client's peer is the listener.
    if (const auto left = pairs_.left.find(key); left != pairs_.left.end())
        return left->second;
    if (const auto right = pairs_.right.find(key); right != pairs_.right.end())
        return right->second;
    return nullptr;
}

SocketFake* FakeSocketList::route(const IpAddressPair& destination, int port, bool broadcast) const
{
    const auto lock = guard();
    if (!broadcast) {
        const auto target = registrations_.find(keyOf(destination.getAddress(), port));
        return target == registrations_.end() ? nullptr : target->second;
    }
    const uint32_t broadcastAddress = destination.getBroadcast();
    const std::string portText = std::to_string(port);
    for (const auto& [key, socket] : registrations_) {
        // The sender's netmask is applied to each socket's own address; the first socket with the
        // same broadcast address and port gets the data, not all of them.
        const IpAddressPair candidate(socket->getLocalAddress(), destination.getNetmask());
        if (candidate.getBroadcast() == broadcastAddress && portOfKey(key) == portText)
            return socket;
    }
    return nullptr;
}

// Nothing to do: registration alone makes a socket reachable for connect.
int FakeSocketList::listen(SocketFake*, int) { return 0; }

void FakeSocketList::clear()
{
    const auto lock = guard();
    registrations_.clear();
    pairs_.clear();
}

void FakeSocketList::forget(const SocketFake* socket)
{
    const auto lock = guard();
    std::erase_if(registrations_, [socket](const auto& registration) { return registration.second == socket; });
    SocketFake* const key = const_cast<SocketFake*>(socket);
    // The socket may be on either side, and erasing an absent key does nothing. Its former peer
    // has no peer afterwards.
    pairs_.left.erase(key);
    pairs_.right.erase(key);
}

} // namespace uni::net
