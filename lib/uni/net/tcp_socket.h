#pragma once

#include "uni/net/socket.h"

#include <sys/uio.h>

namespace uni {

// Stream socket: a listener (role 0x40) or a connection made by connect or accept.
class TCPSocket : public Socket {
public:
    TCPSocket(uint32_t flags, int family);
    ~TCPSocket() override = default;

    // Creates the socket; a listener also binds its local address and listens. 0 or -16.
    UniResult open() override;
    // Non-partial: reads the whole size; 0 when the peer closed first (what came is dropped),
    // -8 after eleven time-outs in a row.
    UniResult receive(void* buffer, size_t size, bool partial) override;
    // The same as receive; the sender outputs are not touched.
    UniResult receiveFrom(void* buffer, size_t size, std::string& address, int& port, bool partial) override;
    UniResult receiveSpread(void* first, size_t firstSize, void* second, size_t secondSize) override;
    // One read of what has arrived, never waiting whatever the receive time-out: -8 when
    // nothing has, 0 when the peer closed.
    UniResult receiveAvailable(void* buffer, size_t size);
    // Sends everything; after a partial success the count sent so far.
    UniResult send(const void* data, size_t size) override;
    UniResult sendSpread(const void* first, size_t firstSize, const void* second, size_t secondSize) override;
    int waitWritable(long seconds, long microseconds) override;
    // Sends that never wait for room, whatever the send time-out: each takes what the
    // connection has room for at once, and answers -8 when it had none. A setting of this
    // object, not of its descriptor: takeOver leaves it as it was.
    void setSendWithoutWaiting(bool on) { sendWithoutWaiting_ = on; }
    // How many connections a listener keeps waiting for their accept (its listen backlog): 1
    // unless set. Takes effect at the next open.
    void setListenQueue(int connections) { listenQueue_ = connections; }

    // Takes the listener's next connection into this socket. 0 or -16.
    UniResult accept(const TCPSocket& listener);
    // Opens this socket as a connection (role 0x30) to its peer address. 0 or -16.
    UniResult connect();
    // The same without waiting for the peer: 0 when connected at once, -8 while the connection
    // is under way (connectFinished tells when it is made), -16 when it failed.
    UniResult connectStart();
    // The connection begun by connectStart, looked at without waiting: 0 made (the local address
    // recorded, transfers wait again as their time-outs say), -8 still under way, -16 failed
    // (closed).
    UniResult connectFinished();
    // Waits up to the milliseconds for the connection begun by connectStart to be made or to
    // fail, less when wakeDescriptor (-1: none) reads ready first, as an event queue's ready
    // descriptor does: a loop waits for its connect and its events at once. connectFinished
    // then tells what became of the connection.
    void awaitConnect(int32_t milliseconds, int wakeDescriptor) const;

private:
    UniResult readOnce(char* buffer, size_t size, int flags);
    UniResult connectMade();
    UniResult writeOnce(const iovec* parts, int count);

    bool sendWithoutWaiting_ = false;
    int listenQueue_ = 1;
};

} // namespace uni
