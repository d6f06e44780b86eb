/*
 * Gives tests the client's side of a data connection, either by connecting out with DataClient or
 * by letting a server connect to a ClientListener, whose accept hands back a DataClient. Reading
 * is layered: read collects bytes, readPacket cuts them into packets by the size in the header,
 * and the stream functions skip clock information and check block numbers. Receive time-outs turn
 * a silent peer into a short or empty result instead of a hang.
 */
#pragma once

// The client's end of a data connection on plain sockets, for the data servers' tests.

#include "qorinet_api/common/src/qorinet_base.h"
#include "testing/free_port_block.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

namespace qn_datatest {

using namespace std::chrono_literals;
using qorinet_api::QORINetBase;
using qorinet_api::QORINetDataHeader;
using Bytes = std::vector<uint8_t>;

// The predicate runs repeatedly on the calling thread, so it has to bear repetition. It is tried
// once more after the limit, which means that a limit of 0 still tests it once.
template <class Predicate>
bool eventually(Predicate predicate, std::chrono::milliseconds limit = 10s)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (predicate())
            return true;
        std::this_thread::sleep_for(2ms);
    }
    return predicate();
}

// A port of this test process's own, where nobody listens.
inline uint16_t freePort()
{
    return qn_testing::freePortBlock(1);
}

// payload holds header.length bytes; whatever the flags add behind them is found in wire alone.
struct Packet {
    QORINetDataHeader header {};
    Bytes payload;
    Bytes wire;
};

// The client's end of the data connection, on plain sockets.
class DataClient {
public:
    DataClient(const char* server, uint16_t port, const char* source = nullptr, int receiveBuffer = 0)
    {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        // Set before the connect, because TCP settles its window scaling during the handshake.
        if (receiveBuffer > 0)
            ::setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
        const timeval timeout {5, 0};
        ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        // The local port stays 0, so the system picks one and just the source address is fixed.
        if (source != nullptr) {
            sockaddr_in local {};
            local.sin_family = AF_INET;
            local.sin_addr.s_addr = ::inet_addr(source);
            ::bind(fd_, reinterpret_cast<sockaddr*>(&local), sizeof local);
        }
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = ::inet_addr(server);
        // A failed connection does not throw; callers have to ask connected().
        connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    // Takes an accepted connection.
    explicit DataClient(int fd) : fd_(fd), connected_(fd != -1)
    {
        const timeval timeout {5, 0};
        ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    }
    ~DataClient() { close(); }
    DataClient(const DataClient&) = delete;
    DataClient& operator=(const DataClient&) = delete;
    void close()
    {
        if (fd_ != -1)
            ::close(fd_);
        // Makes a second close harmless: the destructor would otherwise close a number the system
        // may have given to another descriptor.
        fd_ = -1;
    }
    // Ends the connection with a reset, as a client that fails does.
    void reset()
    {
        // Lingering for zero seconds makes close discard unsent data and send a reset in place of
        // the normal end.
        const linger abort {1, 0};
        ::setsockopt(fd_, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
        close();
    }
    bool connected() const { return connected_; }
    int descriptor() const { return fd_; }
    void setTimeout(std::chrono::milliseconds limit)
    {
        // 1500 ms become 1 s and 500000 µs. A limit of 0 means waiting without end, not returning
        // at once.
        const timeval timeout {static_cast<long>(limit.count() / 1000), static_cast<long>(limit.count() % 1000) * 1000};
        ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    }
    // Exactly n bytes, or fewer when the connection ended or the wait ran out.
    Bytes read(size_t n)
    {
        Bytes bytes(n);
        size_t got = 0;
        while (got < n) {
            // One recv may bring less than asked for. The time-out applies to each recv, so a peer
            // that trickles bytes can stretch the whole read beyond it.
            const ssize_t r = ::recv(fd_, bytes.data() + got, n - got, 0);
            if (r <= 0)
                break;
            got += static_cast<size_t>(r);
        }
        bytes.resize(got);
        return bytes;
    }
    std::optional<Packet> readPacket()
    {
        Packet packet;
        packet.wire = read(12);
        // Bytes of an incomplete packet are consumed and lost, so the stream cannot be read on
        // after an empty result.
        if (packet.wire.size() != 12)
            return std::nullopt;
        std::memcpy(&packet.header, packet.wire.data(), 12);
        // For a clock packet with 8 bytes of payload and flags 0x81, 52 - 12 = 40 bytes remain.
        // When nothing remains, read(0) returns without touching the socket.
        const Bytes rest = read(QORINetBase::dataPacketSize(packet.header.length, packet.header.flags) - 12);
        packet.wire.insert(packet.wire.end(), rest.begin(), rest.end());
        if (packet.wire.size() != QORINetBase::dataPacketSize(packet.header.length, packet.header.flags))
            return std::nullopt;
        packet.payload.assign(packet.wire.begin() + 12, packet.wire.begin() + 12 + packet.header.length);
        return packet;
    }
    // The next packet that is not clock information.
    std::optional<Packet> readStreamPacket()
    {
        for (;;) {
            auto packet = readPacket();
            // Both fields have to match: a packet with flags 0x81 and another value is handed to
            // the caller, as is the empty result that ends the stream.
            if (!packet || !(packet->header.flags == 0x81 && packet->header.value == 5))
                return packet;
        }
    }
    // The next count stream packets are sample blocks numbered one after the other: no gap, no
    // stream end, no end of the connection.
    ::testing::AssertionResult readsConsecutiveBlocks(int count)
    {
        // Empty until the first block, which may therefore carry any number.
        std::optional<uint32_t> last;
        for (int n = 0; n < count; ++n) {
            auto packet = readStreamPacket();
            if (!packet)
                return ::testing::AssertionFailure() << "the stream ended after " << n << " blocks";
            if (packet->header.flags != 0)
                return ::testing::AssertionFailure() << "flags 0x" << std::hex << int {packet->header.flags} << " after "
                                                     << std::dec << n << " blocks";
            // The sum is unsigned 32-bit, so block 0 is accepted after 4294967295.
            if (last && packet->header.value != *last + 1)
                return ::testing::AssertionFailure() << "block " << packet->header.value << " after " << *last;
            last = packet->header.value;
        }
        return ::testing::AssertionSuccess();
    }
    bool peerClosed()
    {
        uint8_t byte = 0;
        // True for an orderly end alone. A reset or a time-out gives -1, and waiting data gives 1
        // and loses that byte; all three count as not closed.
        return ::recv(fd_, &byte, 1, 0) == 0;
    }

private:
    int fd_ = -1;
    bool connected_ = false;
};

inline Bytes wire(uint8_t board, uint32_t value, uint8_t flags, const Bytes& payload)
{
    Bytes packet(12 + payload.size());
    std::copy(payload.begin(), payload.end(), packet.begin() + 12);
    QORINetBase().buildDataPacket(packet, board, static_cast<uint32_t>(payload.size()), value, flags, 0);
    return packet;
}

// A client's data port on 127.0.0.1 that a server connects out to.
class ClientListener {
public:
    explicit ClientListener(uint16_t port = 0)
    {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        // Allows a fixed port to be bound again while connections of an earlier listener are still
        // in their closing wait.
        const int one = 1;
        ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(fd_, 4);
        // With port 0 the system chose the port during bind, so the real number is read back here.
        socklen_t length = sizeof address;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
    }
    ~ClientListener() { ::close(fd_); }
    ClientListener(const ClientListener&) = delete;
    ClientListener& operator=(const ClientListener&) = delete;

    uint16_t port() const { return port_; }
    // The next connection within the limit, or null.
    std::unique_ptr<DataClient> accept(std::chrono::milliseconds limit = 10s)
    {
        // On a listening socket the receive time-out limits accept; a limit of 0 would wait
        // without end.
        const timeval timeout {static_cast<long>(limit.count() / 1000), static_cast<long>(limit.count() % 1000) * 1000};
        ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        const int fd = ::accept(fd_, nullptr, nullptr);
        // The new DataClient owns the descriptor and stays usable after the listener is gone.
        return fd == -1 ? nullptr : std::make_unique<DataClient>(fd);
    }

private:
    int fd_ = -1;
    uint16_t port_ = 0;
};

} // namespace qn_datatest
