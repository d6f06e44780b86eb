#pragma once

// The bytes of a stream connection read beyond the message last taken from it: one receive
// brings a small message's header, payload and digest together, and whatever followed them
// waits here for the next take. One per connection, on the thread that reads it.

#include "uni/net/socket.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace qorinet_api {

class StreamReadAhead {
public:
    // At least room for an empty message.
    explicit StreamReadAhead(size_t capacity = 8192);

    size_t capacity() const { return storage_.size(); }
    size_t held() const { return end_ - begin_; }
    const uint8_t* data() const { return storage_.data() + begin_; }
    // A whole control message (header, payload, digest) is held: it can be taken without a read.
    bool holdsMessage() const;

    void consume(size_t count);
    // For a connection that ended or was replaced.
    void clear() { begin_ = end_ = 0; }
    // One partial read into the room after the held bytes; they move to the front first when
    // wanted bytes (wanted <= capacity) would not fit behind them. The socket's result.
    uni::UniResult fill(uni::Socket& socket, size_t wanted);

private:
    std::vector<uint8_t> storage_;
    size_t begin_ = 0;
    size_t end_ = 0;
};

} // namespace qorinet_api
