/*
 * Buffers stream bytes in one block of fixed size, where begin_ and end_ bound the unread part:
 * fill() appends, holdsMessage() checks the front for a whole message, and consume() steps past
 * it.
 */
#include "qorinet_api/common/src/stream_read_ahead.h"

#include "qorinet_api/common/src/qorinet_base.h"

#include <algorithm>
#include <cstring>

namespace qorinet_api {

StreamReadAhead::StreamReadAhead(size_t capacity)
    : storage_(std::max<size_t>(capacity, kMessageOverhead))
{
}

bool StreamReadAhead::holdsMessage() const
{
    if (held() < sizeof(QORINetMessageHeader))
        return false;
    QORINetMessageHeader header;
    // Copied out, since the held bytes may start at an address not aligned for the header.
    std::memcpy(&header, data(), sizeof header);
    return uint64_t {header.length} + kMessageOverhead <= held();
}

void StreamReadAhead::consume(size_t count)
{
    begin_ += std::min(count, held());
    if (begin_ == end_)
        clear();
}

uni::UniResult StreamReadAhead::fill(uni::Socket& socket, size_t wanted)
{
    // Example: with capacity 8192, begin_ 8000 and wanted 300, 8300 does not fit, so the held
    // bytes move to the front. Pointers from data() are stale afterwards.
    if (begin_ + wanted > capacity() && begin_ > 0) {
        std::memmove(storage_.data(), storage_.data() + begin_, held());
        end_ -= begin_;
        begin_ = 0;
    }
    const uni::UniResult got = socket.receive(storage_.data() + end_, capacity() - end_, true);
    if (got > 0)
        end_ += static_cast<size_t>(got);
    return got;
}

} // namespace qorinet_api
