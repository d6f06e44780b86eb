#pragma once

#include "uni/non_copyable.h"
#include "uni/uni_result.h"

#include <sys/socket.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

namespace uni {

// The flags word a socket is built with: a role (bits 0x70) and options.
struct SocketFlag {
    static constexpr uint32_t RoleMask = 0x70;
    static constexpr uint32_t Receiver = 0x10;   // datagram: bind and receive
    static constexpr uint32_t Sender = 0x20;     // datagram: may send to the peer address
    static constexpr uint32_t Connected = 0x30;  // stream connection; both datagram roles
    static constexpr uint32_t Listener = 0x40;
    static constexpr uint32_t ReuseAddress = 0x100;
    static constexpr uint32_t Broadcast = 0x200;
    static constexpr uint32_t BindSender = 0x400;
    static constexpr uint32_t Locked = 0x800;  // receive, receiveFrom and send serialised
    static constexpr uint32_t CheckWritable = 0x1000;
};

// Address families as sockets take them.
inline constexpr int kFamilyIpv4 = 0;
inline constexpr int kFamilyIpv6 = 1;

using Ipv6Bytes = std::array<uint8_t, 16>;

// inet_addr: INADDR_NONE (255.255.255.255) for a text that is not an IPv4 address.
uint32_t inetAddr(const std::string& text);
// All zero bytes for a text that is not an IPv6 address.
Ipv6Bytes inetPton6(const std::string& text);
std::string ipv4ToText(uint32_t networkOrder);
std::string ipv6ToText(const Ipv6Bytes& bytes);
// By the address's own family; empty for a family other than IPv4 and IPv6.
std::string sockaddrToText(const sockaddr_storage& address);
uint32_t hostToNet32(uint32_t value);
uint32_t netToHost32(uint32_t value);

// A socket configured once by its flags word; every outcome is a UniResult. Moves of the
// descriptor go through takeOver only.
class Socket : private NonCopyable {
public:
    virtual ~Socket();

    virtual UniResult open() = 0;
    // Closes the descriptor when open; no shutdown, no lock.
    virtual void close();
    // Stream: size bytes, or one read when partial; datagram: one datagram.
    virtual UniResult receive(void* buffer, size_t size, bool partial) = 0;
    virtual UniResult receiveFrom(void* buffer, size_t size, std::string& address, int& port, bool partial) = 0;
    // One partial read spread over two buffers, the first filled first. Here the read goes into
    // the first buffer alone (the second when the first is empty); a stream socket fills both
    // with one call.
    virtual UniResult receiveSpread(void* first, size_t firstSize, void* second, size_t secondSize);
    virtual UniResult send(const void* data, size_t size) = 0;
    // first and then second sent as one piece of the stream, with one call where the socket
    // can (a stream socket gathers both); the count sent, as send gives it.
    virtual UniResult sendSpread(const void* first, size_t firstSize, const void* second, size_t secondSize);
    // 1 when the socket can be written within the time, else 0.
    virtual int waitWritable(long seconds, long microseconds);

    // Called on a closed socket: takes the other's descriptor and settings, the other ends closed.
    // Each keeps its own lock.
    void takeOver(Socket& other);

    void setLocalAddress(const std::string& address, uint16_t port);
    void setPeerAddress(const std::string& address, uint16_t port);
    std::string getLocalAddress() const;
    std::string getPeerAddress() const;
    uint16_t getLocalPort() const;
    uint16_t getPeerPort() const;
    // Take effect at the next open or accept.
    void setReceiveTimeout(uint32_t milliseconds) { receiveTimeoutMs_ = milliseconds; }
    void setSendTimeout(uint32_t milliseconds) { sendTimeoutMs_ = milliseconds; }
    // Stores the receive time-out and gives it to the open descriptor at once, for a connection
    // whose reads change pace after it was accepted. 0 leaves the descriptor's as it is.
    void applyReceiveTimeout(uint32_t milliseconds);
    // The same for the send time-out, for a connection whose writes change pace.
    void applySendTimeout(uint32_t milliseconds);

    int getDescriptor() const { return descriptor_; }
    // The errno of the step that failed in the last open, connect or accept; 0 after one that
    // succeeded. Tells the operator why a port could not be bound.
    int openError() const { return openError_; }
    uint32_t getFlags() const { return flags_; }
    int getFamily() const { return family_; }

protected:
    Socket(uint32_t flags, int family);

    int domain() const;
    // What every transfer call checks first: -4 for a null buffer, -1 when closed, -5 for a size
    // whose count would not fit the result; else 0.
    UniResult checkTransfer(const void* buffer, size_t size) const;
    // Held for a whole transfer call when the socket was built with SocketFlag::Locked.
    std::unique_lock<std::recursive_mutex> lockTransfer();
    // Applies a non-zero time-out to SO_SNDTIMEO or SO_RCVTIMEO.
    void applyTimeout(int option, uint32_t milliseconds) const;
    void readLocalAddress(int descriptor);
    // Ends a failed open, connect or accept: keeps the step's errno, closes, -16.
    UniResult failOpen(int error);

    int descriptor_ = -1;
    uint32_t flags_;
    int family_;
    sockaddr_storage local_ {};
    sockaddr_storage peer_ {};
    uint32_t interfaceIndex_ = 0;  // interface of a multicast join
    bool timedOut_ = false;        // the last waitWritable ended by time-out
    uint32_t receiveTimeoutMs_ = 0;
    uint32_t sendTimeoutMs_ = 0;
    int openError_ = 0;
    std::unique_ptr<std::recursive_mutex> lock_;
    const char* interfaceName_ = nullptr;  // not owned; for sockets bound to a named interface
};

} // namespace uni
