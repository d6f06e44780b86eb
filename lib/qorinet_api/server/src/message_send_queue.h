#pragma once

// The control messages on their way out of one stream connection. Each message is framed and
// goes behind those before it: written at once as far as the connection has room, the rest
// kept in the queue, which later sends and writeQueued carry on. Nothing here waits for room,
// so a peer that reads slowly holds no sender; and since every message enters the stream
// whole under the queue's lock, no sender's message is ever cut by another's.
//
// Any thread may call any operation. Lock order: the queue's lock, then the socket's.

#include "qorinet_api/common/src/qorinet_base.h"
#include "uni/byte_fifo.h"
#include "uni/net/socket.h"

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

namespace qorinet_api {

class MessageSendQueue : private QORINetBase {
public:
    using Clock = uint64_t (*)();  // microseconds of a monotonic clock

    // The socket is written through this queue only. Its sends should never wait for room (a
    // TCPSocket's setSendWithoutWaiting): one that waits holds the sender as long.
    explicit MessageSendQueue(uni::Socket& socket, Clock clock = nullptr);

    // 40 + length once the message is written or queued whole; -4 for a null payload with a
    // length, -5 for one whose wire length is no 32-bit count. Once a write failed (the peer is
    // gone), nothing more is written and the queue answers that failure until reset.
    int32_t send(const uint8_t* payload, uint16_t command, uint32_t length);
    // Writes what is queued as far as the connection has room: the bytes still queued.
    size_t writeQueued();
    size_t queued() const;
    // How long the queue has held bytes that the connection took none of: 0 while it is empty.
    uint64_t stalledUs() const;
    // The socket holds a new connection, or none: nothing queued, no failure.
    void reset();

private:
    // The rest of the queue's operations hold lock_.
    void put(const uint8_t* first, size_t firstSize, const uint8_t* second = nullptr, size_t secondSize = 0);
    void keep(const uint8_t* bytes, size_t size);
    void writeFront();
    void fail(int32_t failure);

    uni::Socket& socket_;
    Clock clock_;
    mutable std::mutex lock_;
    uni::ByteFifo queued_;
    // Header, payload and digest of a short message, written with one send.
    std::vector<uint8_t> shortMessage_;
    // Since when the connection has taken none of the queued bytes.
    uint64_t stalledSinceUs_ = 0;
    int32_t failure_ = 0;
};

} // namespace qorinet_api
